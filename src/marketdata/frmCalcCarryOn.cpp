/*
 * Resumes an indicator calculation left unfinished by an earlier run, showing three lines of
 * explanation and handing the window's stop flag to carryOnCalculation.
 */
#include "marketdata/frmCalcCarryOn.h"

frmCalcCarryOn::frmCalcCarryOn(const IndicatorCalculation &calculation, QWidget *parent)
    : StartUpCalcWindow(QStringLiteral("frmCalcCarryOn"),
                        {
                            QStringLiteral("前回の終了で中断された株価情報の計算を行っています。"),
                            QStringLiteral("対象：") + describeCalculation(calculation),
                            QStringLiteral("計算が終わるとメイン画面を表示します。"),
                        },
                        parent),
      m_calculation(calculation)
{
}

void frmCalcCarryOn::calculate(QLabel *progress)
{
    // The lambda reads m_stopRequested at every check, so a later stopJob call is seen by the next
    // check.
    carryOnCalculation(m_calculation, progress, [this] { return m_stopRequested; });
}

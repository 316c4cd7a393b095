/*
 * Start-up window that recomputes every indicator of every stored row once, behind five lines of
 * warning.
 */
#include "marketdata/frmVrCalc.h"

#include "core/modGlobal.h"
#include "marketdata/modCalc.h"

frmVrCalc::frmVrCalc(QWidget *parent)
    : StartUpCalcWindow(QStringLiteral("frmVrCalc"),
                        {
                            QStringLiteral("新たにデータの形式が変更になりました。"),
                            QStringLiteral("この処理は数分から数十分かかります。"),
                            QStringLiteral("今回一度きりの処理です"),
                            QStringLiteral("途中で処理を中断しないでください。"),
                            QStringLiteral("データが破損してしまいます。"),
                        },
                        parent)
{
}

void frmVrCalc::calculate(QLabel *progress)
{
    // continuation 0 starts each series afresh over the whole stored range, and the run is given
    // no stop callback.
    calcKabuka(0, gdtFirstKabukaDate, gdtLastKabukaDate, QString(), QString(), progress);
}

#pragma once

#include "marketdata/StartUpCalcWindow.h"
#include "marketdata/UnfinishedCalculation.h"

// The start-up's window for a recalculation that an earlier run left unfinished: it carries
// the calculation on with its periods when first shown (carryOnCalculation), shows what it
// computes and its progress, then closes itself. It has no stop of its own; the system's
// request to end the program stops it after the stock in hand and leaves the rest to the
// next start again.
class frmCalcCarryOn : public StartUpCalcWindow {
    Q_OBJECT
public:
    explicit frmCalcCarryOn(const IndicatorCalculation &calculation, QWidget *parent = nullptr);

    void stopJob() override { m_stopRequested = true; }

protected:
    void calculate(QLabel *progress) override;

private:
    IndicatorCalculation m_calculation;
    bool m_stopRequested = false;
};

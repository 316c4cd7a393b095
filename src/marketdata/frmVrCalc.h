#pragma once

#include "marketdata/StartUpCalcWindow.h"

// The one-time recalculation of every indicator of every stored row after the
// volume-ratio columns were added: runs without asking when first shown, then closes
// itself. It cannot be closed while it works, nor stopped: the columns are there already,
// so a conversion cut short would not be run again and the rows after the cut would keep
// volume ratios of 0. The system's request to end the program waits for it.
class frmVrCalc : public StartUpCalcWindow {
    Q_OBJECT
public:
    explicit frmVrCalc(QWidget *parent = nullptr);

    void stopJob() override {}

protected:
    void calculate(QLabel *progress) override;
};

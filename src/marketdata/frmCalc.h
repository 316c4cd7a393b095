#pragma once

#include "core/JobWindow.h"
#include "core/KeepsInputOnClose.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "計算設定": edits the ten indicator periods SMAS ... RCIM (VRS is not shown) and
// recomputes every stored indicator with them. Closing stores the boxes and saves every
// setting; it is refused while the recalculation runs. The system's request to end the
// program stops the recalculation after the stock in hand and leaves the rest to the next
// start (runMarkedCalculation), then closes the window as its own close does.
class frmCalc : public QDialog, public JobWindow, public KeepsInputOnClose {
    Q_OBJECT
public:
    explicit frmCalc(QWidget *parent = nullptr);

    void stopJob() override;
    bool jobRunning() const override;
    void closeOnRequest() override;

    // Every way of closing (the close box and Esc included) comes here.
    void reject() override;

private:
    void Form_Load();
    bool Form_Unload();
    void cmdCalc_Click();
    // Takes the boxes into the periods; false (with a message) when one is no valid period.
    bool takePeriods();
    // Whether takePeriods would take every box without a message.
    bool periodsValid() const;

    QLabel *lblMsg;
    QPushButton *cmdCalc;
    QPushButton *cmdClose;
    bool m_stopRequested = false;
};

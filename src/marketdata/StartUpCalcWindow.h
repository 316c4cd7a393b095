#pragma once

#include "core/JobWindow.h"

#include <QDialog>
#include <QStringList>

class QLabel;

// A recalculation the start-up runs before the main window opens, shown so the user sees
// that the program has started: a dark blue window with its lines of notice (lblMsg2,
// indexes from 0) and, below them, the calculation's progress (lblMsg). The calculation runs
// once the window is first on the screen, then the window closes itself; until then it
// cannot be closed, and the system's request to end the program waits for it.
class StartUpCalcWindow : public QDialog, public JobWindow {
    Q_OBJECT
public:
    bool jobRunning() const override { return !m_done; }

    void reject() override;

protected:
    StartUpCalcWindow(const QString &name, const QStringList &notices, QWidget *parent);

    // The calculation, writing its progress into `progress`.
    virtual void calculate(QLabel *progress) = 0;

    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void Form_Activate();

    QLabel *lblMsg;
    bool m_firstActivation = false;
    bool m_done = false;
};

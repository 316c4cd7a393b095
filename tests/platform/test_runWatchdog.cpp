// What the watchdog of a held run says of the application: here a popup over a dialog
// opened inside one of the program's yields, with the system's request to end taken and
// the hang-up ignored since before the requests were watched.
#include "platform/sys/TerminationRequests.h"
#include "platform/sys/Yield.h"
#include "support/IgnoredSignal.h"
#include "support/RunWatchdog.h"

#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(RunWatchdog, TheStateNamesTheWindowsTheLoopsAndTheRequest)
{
    QStringList state;
    {
        const IgnoredSignal nohup(SIGHUP);
        const sys::TerminationRequests requests;
        std::raise(SIGTERM);
        ASSERT_TRUE(QTest::qWaitFor([] { return sys::endRequested(); }, 5000));
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("frmHeld"));
        dialog.setWindowTitle(QStringLiteral("held"));
        QMenu menu(&dialog);
        menu.setObjectName(QStringLiteral("mnuHeld"));
        menu.addAction(QStringLiteral("item"));
        QTimer::singleShot(0, &dialog, [&] {
            menu.popup(QPoint(0, 0));
            state = runState();
            menu.close();
            dialog.reject();
        });
        const sys::YieldScope yielding;
        dialog.exec();
    }

    const QString held = QStringLiteral("QDialog \"frmHeld\" titled \"held\"");
    const QString popup = QStringLiteral("QMenu \"mnuHeld\" titled \"\"");
    const QStringList expected{
        QStringLiteral("shown top-level windows:"),
        QStringLiteral("  ") + held,
        QStringLiteral("  ") + popup,
        QStringLiteral("active modal window: ") + held,
        QStringLiteral("active popup: ") + popup,
        QStringLiteral("nested event loops: 1; the program's yields in progress: 1"),
        QStringLiteral("the system's request to end: taken; SIGTERM handled, SIGINT handled, SIGHUP ignored"),
    };
    EXPECT_EQ(state.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

} // namespace

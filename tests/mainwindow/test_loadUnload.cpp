// The main window's load and unload sequences, the automatic start, the close question and
// the daily block of the order timer.
#include "MainWindowFixture.h"

#include "core/SettingsRecords.h"
#include "core/modGlobal.h"
#include "platform/sys/Clock.h"
#include "platform/sys/TerminationRequests.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/Timer.h"
#include "support/FakePop3Server.h"
#include "support/MessageBoxRecorder.h"
#include "trading/modBroker.h"
#include "trading/modOrderDue.h"

#include <QDialog>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {

class LoadUnload : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The clock is fixed before the window loads: Thursday 2026-12-10 at 08:25, the date that
        // the lblDate checks below expect to see.
        sys::setNow(QDateTime(QDate(2026, 12, 10), QTime(8, 25)));
        // The terms are accepted; every other dialog is closed without input.
        ui::setModalHook([this](QDialog &dialog) {
            // Dialog names are kept in the order they open, so the tests can compare the whole
            // list, repeats and order included.
            dialogsShown.append(dialog.objectName());
            // Only frmDouisyo is accepted. frmConfID and frmConfPOP close without input, so their
            // settings stay missing and the load does not start the run.
            return int(dialog.objectName() == QStringLiteral("frmDouisyo") ? QDialog::Accepted : QDialog::Rejected);
        });
    }

    // The lines of `expected`, in their order, among the log's lines.
    static bool inOrder(const QStringList &lines, const QStringList &expected)
    {
        // Each expected line must come after the match of the one before it. For the log [A, B,
        // C], the list [A, C] finds A at 0 and C at 2, so it is true. The list [C, A] finds C at
        // 2, then finds no A from 3 on, so it is false.
        qsizetype at = 0;
        for (const QString &line : expected) {
            at = lines.indexOf(line, at);
            if (at < 0)
                return false;
            // Stepping past the match makes a repeated expected line need a second log line of its
            // own.
            ++at;
        }
        return true;
    }
};

TEST_F(LoadUnload, LoadRunsItsStepsInOrderAndAsksForWhatIsMissing)
{
    // show() runs the whole load before it returns, so the log can be read at once.
    window().show();
    const QStringList lines = logLines();
    EXPECT_TRUE(inOrder(
        lines, {QStringLiteral("二重起動チェック"), QStringLiteral("初期化処理"), QStringLiteral("同意書チェック"),
                QStringLiteral("同意書起動"), QStringLiteral("ID入力チェック"), QStringLiteral("メール入力チェック"),
                QStringLiteral("日次処理"), QStringLiteral("チャート初期化"), QStringLiteral("画面ヘッダ部初期化"),
                QStringLiteral("推奨銘柄検索"), QStringLiteral("注文中リスト表示"),
                QStringLiteral("起動時チャート表示処理"), QStringLiteral("自動起動開始チェック")}))
        << lines.join(u'\n').toStdString();
    // The start check is in the log, but the start itself is not, because the rejected dialogs
    // left the settings incomplete.
    EXPECT_FALSE(lines.contains(QStringLiteral("自動起動開始処理")));
    EXPECT_EQ(dialogsShown,
              (QStringList{QStringLiteral("frmDouisyo"), QStringLiteral("frmConfID"), QStringLiteral("frmConfPOP")}));
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Kestro"));
    EXPECT_EQ(label("lblRunStatus").text(), kStopped);
    EXPECT_EQ(label("lblDate").text(), QStringLiteral("2026/12/10(木)"));
    // While stopped, the order timer is off. Its interval of 60000 ms and tmrWeb's 10000 ms are
    // already set.
    EXPECT_FALSE(timer("tmrOrder").Enabled());
    EXPECT_EQ(timer("tmrOrder").Interval(), 60000);
    EXPECT_EQ(timer("tmrWeb").Interval(), 10000);
    EXPECT_TRUE(control<QWidget>("fraChartInfo").isVisibleTo(&window())) << "no order: the chart hint stays";
    EXPECT_FALSE(control<QWidget>("fraZyunbi").isVisibleTo(&window()));
}

TEST_F(LoadUnload, WhichSettingsOpenWhichDialogAndWhenTheRunStartsByItself)
{
    struct Case {
        const char *name;
        QString user;
        bool password;
        bool mailbox;
        QStringList dialogs;
        QString runStatus;
    };
    // Each case leaves one value empty or blank, or none. The dialogs it opens and the final run
    // status show how the load treats each gap.
    const Case cases[] = {
        {.name = "blank user",
         .user = QStringLiteral("  "),
         .password = true,
         .mailbox = true,
         .dialogs = {QStringLiteral("frmDouisyo")},
         .runStatus = kRunning},
        {.name = "no mailbox password",
         .user = QStringLiteral("U"),
         .password = true,
         .mailbox = false,
         .dialogs = {QStringLiteral("frmConfPOP")},
         .runStatus = kStopped},
        {.name = "no trade password",
         .user = QStringLiteral("U"),
         .password = false,
         .mailbox = true,
         .dialogs = {QStringLiteral("frmConfID")},
         .runStatus = kStopped},
        {.name = "all six",
         .user = QStringLiteral("U"),
         .password = true,
         .mailbox = true,
         .dialogs = {},
         .runStatus = kRunning},
    };
    for (const Case &c : cases) {
        // The globals are reset at the start of each case, so one case's settings and dialogs
        // never reach the next.
        dialogsShown.clear();
        sysBS = BS{};
        sysBS.SelZituKounyu = 1; // paper mode: the automatic start needs no broker
        UserID = c.user;
        Password = QStringLiteral("P");
        // An empty QString here is the missing-setting case. The mailbox password on the next
        // lines works the same way.
        Password2 = c.password ? QStringLiteral("T") : QString();
        POP3Server = QStringLiteral("127.0.0.1:1");
        POPUserID = QStringLiteral("m");
        POPPassword = c.mailbox ? QStringLiteral("p") : QString();
        // Each case builds its own frmMain on the stack, separate from the fixture's window. It is
        // destroyed at the end of the iteration.
        frmMain form;
        form.show();
        EXPECT_EQ(dialogsShown, c.dialogs) << c.name;
        EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("lblRunStatus"))->text(), c.runStatus) << c.name;
        // With tmrWeb on, close() asks the broker-step question, as the test below shows. Turning
        // it off lets the form close without a message box.
        form.findChild<ui::Timer *>(QStringLiteral("tmrWeb"))->setEnabled(false);
        form.close();
    }
}

TEST_F(LoadUnload, UnloadStopsTheTimersLeavesTheBrokerAndBacksUpBeforeTheLogCloses)
{
    sysBS.SelZituKounyu = 1;
    setLogin(QStringLiteral("127.0.0.1:1"));
    window().show();
    // One direct tick finishes the paper balance step. The order timer then runs, which the next
    // line checks.
    tmrWeb_Timer(run()); // the pseudo balance step: the order timer runs
    ASSERT_TRUE(timer("tmrOrder").Enabled());
    window().close();
    EXPECT_FALSE(timer("tmrOrder").Enabled());
    EXPECT_FALSE(timer("tmrWeb").Enabled());
    EXPECT_EQ(glngLogFileNo, 0) << "the log is closed";
    const QStringList lines = logLines();
    // The search starts from the auto-start line, so only the etrClose logged after the run began
    // counts.
    const qsizetype leave =
        lines.indexOf(QStringLiteral("etrClose実行開始"), lines.indexOf(QStringLiteral("自動起動開始処理")));
    // QStringList::indexOf with a regular expression needs the whole line to match. The pattern
    // therefore allows any text after the prefix.
    const qsizetype backup = lines.indexOf(QRegularExpression(QStringLiteral("バックアップ完了.*")));
    EXPECT_GE(leave, 0);
    EXPECT_GT(backup, leave) << lines.join(u'\n').toStdString();
    // The backup file shows that closing on this Thursday made the backup.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Nimbra5.mdb")))) << "Thursday's backup";
}

TEST_F(LoadUnload, ClosingDuringABrokerStepAsksAndNoKeepsTheWindow)
{
    UserID = QStringLiteral("U");
    window().show();
    // An enabled tmrWeb stands for a broker step in flight. That is what makes the close ask
    // first.
    timer("tmrWeb").setEnabled(true);
    window().close();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0],
              QStringLiteral("証券会社サイトで処理中です。\r\n終了すると処理の結果が反映されない場合があります。"
                             "終了してもよろしいですか?"));
    // The message has Yes and No buttons, with No as the default. With no answer queued, the
    // recorder gives the answer that keeps the window open.
    EXPECT_EQ(MessageBoxRecorder::instance().calls()[0].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
    EXPECT_TRUE(window().isVisible()) << "No keeps the window";
    EXPECT_TRUE(timer("tmrWeb").Enabled());

    // A queued Yes lets the second close go through, and the close turns off tmrWeb.
    MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
    window().close();
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(timer("tmrWeb").Enabled());
}

// The system's request to end (a logout, a shutdown) takes the close path without its
// question: a step in flight after its order went out is closed as of unknown outcome,
// then the backup and the closed log follow, as after a close.
TEST_F(LoadUnload, AnEndTheSystemAsksForClosesTheStepWithoutAsking)
{
    UserID = QStringLiteral("U");
    window().show();
    timer("tmrWeb").setEnabled(true);
    // This sets up a step whose order has already been sent. It checks how an unasked end treats a
    // step that cannot simply be retried.
    etrRequestMode = 1;
    etrRunningMode = 1;
    etrError = 0;
    broker::orderSent = true;
    // Messages from the load are cleared, so the next check sees only what the unload shows.
    MessageBoxRecorder::instance().reset();
    EXPECT_TRUE(window().unloadWithoutQuestions());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(timer("tmrWeb").Enabled());
    // Running mode 3 together with etrErrOutcomeUnknown marks the step closed with an unknown
    // outcome.
    EXPECT_EQ(etrRunningMode, 3);
    EXPECT_EQ(etrError, etrErrOutcomeUnknown) << "never sent again by itself";
    EXPECT_EQ(glngLogFileNo, 0) << "the log is closed";
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Nimbra5.mdb")))) << "Thursday's backup";
}

// Asked by the system to end while its load is still going (here while the login dialog is
// open), the window lets the load finish without what reaches out: no mailbox dialog, no
// mail read, no daily update, no run started; then it ends.
TEST_F(LoadUnload, AnEndAskedDuringTheLoadEndsItWithoutReachingOut)
{
    sysBS.SelZituKounyu = 1;
    const sys::TerminationRequests requests;
    bool refusedDuringLoad = false;
    // This replaces the fixture's hook. The code inside runs while frmConfID is open, which is
    // still in the middle of the load.
    ui::setModalHook([&](QDialog &dialog) {
        dialogsShown.append(dialog.objectName());
        if (dialog.objectName() == QStringLiteral("frmConfID")) {
            setLogin(QStringLiteral("127.0.0.1:1")); // the user fills in all six values
            std::raise(SIGTERM);
            // The test waits up to 5000 ms for sys::endRequested() to report the raised SIGTERM.
            EXPECT_TRUE(QTest::qWaitFor([] { return sys::endRequested(); }, 5000));
            // Asked during the load, the unload returns false and the load carries on.
            refusedDuringLoad = !window().unloadWithoutQuestions();
        }
        return int(dialog.objectName() == QStringLiteral("frmDouisyo") ? QDialog::Accepted : QDialog::Rejected);
    });
    window().show();
    EXPECT_TRUE(refusedDuringLoad);
    // frmConfPOP never opens, even though setLogin supplied all the values.
    EXPECT_EQ(dialogsShown, (QStringList{QStringLiteral("frmDouisyo"), QStringLiteral("frmConfID")}));
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("自動起動開始チェック"))) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("日次処理")));
    EXPECT_FALSE(lines.contains(QStringLiteral("自動起動開始処理")));
    EXPECT_EQ(label("lblRunStatus").text(), QStringLiteral("停止中"));
    // Once the load has finished, the same call ends the window.
    EXPECT_TRUE(window().unloadWithoutQuestions());
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(glngLogFileNo, 0);
}

class DailyBlock : public MainWindowFixture {
protected:
    // Each tick sets the clock first, then runs the order timer's handler once, directly.
    void tickAt(const QDateTime &moment)
    {
        sys::setNow(moment);
        tmrOrder_Timer(run());
    }
};

TEST_F(DailyBlock, RunsOnceAtTheFirstTickFromTwoOClockOfANewDate)
{
    gdtLastDailyDate = QDate(2026, 12, 9);
    // 600 is 10:00 counted in minutes from midnight. The daily block resets it to 0.
    glngStartMinute = 600;
    tickAt(QDateTime(QDate(2026, 12, 10), QTime(0, 5)));
    EXPECT_EQ(gdtLastDailyDate, QDate(2026, 12, 9)) << "00:05 is too early";
    EXPECT_EQ(glngStartMinute, 600);

    // 02:00 exactly is enough: the first tick at or after two o'clock on a new date runs the
    // block.
    tickAt(QDateTime(QDate(2026, 12, 10), QTime(2, 0)));
    EXPECT_EQ(gdtLastDailyDate, QDate(2026, 12, 10));
    EXPECT_EQ(glngStartMinute, 0) << "the pause after the start is lifted for the day";
    EXPECT_EQ(label("lblDate").text(), QStringLiteral("2026/12/10(木)"));
    EXPECT_EQ(label("lblInfo").text(), QStringLiteral("現在、推奨銘柄はありません")) << "a trading day screens";

    // Both values are set to something the block would change. A second run on the same date would
    // show up in either one.
    glngStartMinute = 130;
    label("lblInfo").clear();
    tickAt(QDateTime(QDate(2026, 12, 10), QTime(2, 1)));
    EXPECT_EQ(glngStartMinute, 130) << "once a day";
    EXPECT_EQ(label("lblInfo").text(), QString());
}

// The system's request to end comes while the night's processing reads the mailbox: the
// read is cut, and no further part begins, neither the update nor a second mail read.
TEST_F(DailyBlock, ARequestDuringItsMailReadBeginsNoFurtherPart)
{
    const QTemporaryDir maildrop;
    FakePop3Server mailbox(maildrop.path(), QStringLiteral("mailuser"), QStringLiteral("mailpass"));
    // The 200 ms delay on each answer keeps the mail read going across many of the 5 ms checks
    // below.
    mailbox.setAnswerDelayMs(200);
    ASSERT_GT(mailbox.start(), 0);
    setLogin(mailbox.address());
    initTimer(run());
    gdtLastDailyDate = QDate(2026, 12, 9);
    const sys::TerminationRequests requests;
    QTimer asker;
    QObject::connect(&asker, &QTimer::timeout, [&] {
        // SIGTERM is raised only after the server has logged its first command, so the request
        // arrives during the read.
        if (!mailbox.commands().isEmpty()) {
            asker.stop();
            std::raise(SIGTERM);
        }
    });
    asker.start(5);

    tickAt(QDateTime(QDate(2026, 12, 10), QTime(2, 0)));

    EXPECT_TRUE(sys::endRequested());
    EXPECT_EQ(mailbox.commands().count(QStringLiteral("USER mailuser")), 1) << "one mail read, cut";
    EXPECT_FALSE(mailbox.commands().contains(QStringLiteral("QUIT")));
    // The daily date stays on the 9th, so the block counts as not done for the 10th.
    EXPECT_EQ(gdtLastDailyDate, QDate(2026, 12, 9)) << "the day's processing ends where the request found it";
    EXPECT_FALSE(timer("tmrOrder").Enabled());
}

TEST_F(DailyBlock, AHolidayReadsMailAndUpdatesDataButScreensNothing)
{
    initTimer(run());
    gdtLastDailyDate = QDate(2026, 12, 11);
    // On a Saturday the block still updates the date and lifts the start pause, but leaves lblInfo
    // empty.
    tickAt(QDateTime(QDate(2026, 12, 12), QTime(2, 30))); // a Saturday
    EXPECT_EQ(gdtLastDailyDate, QDate(2026, 12, 12));
    EXPECT_EQ(label("lblInfo").text(), QString()) << "no screening, so no verdict on candidates";
    EXPECT_EQ(label("lblDate").text(), QStringLiteral("2026/12/12(土)"));
    EXPECT_EQ(glngStartMinute, 0);
}

} // namespace

// The program's whole run (runProgram, as the executable runs it) asked by the system to
// end while a person has something under way that only a person starts: the stock-master
// rebuild, the recalculation of the indicator-period window, or a print dialog or a popup
// menu opened while the start-up reads a slow mailbox. The request stops the rebuild or
// the recalculation by its own stop, cuts the mail read and closes what is on top; the run
// then ends in order, exit code 0, backup whole, locks given back, nothing new begun. What
// a stopped recalculation left is finished by the next start.
#include "app/NimbraApplication.h"
#include "app/RunProgram.h"
#include "core/modGlobal.h"
#include "core/modRegistry.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/settings/SettingsStore.h"
#include "platform/sys/InstanceLock.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Printer.h"
#include "platform/ui/TopLevelWindow.h"
#include "support/FakePop3Server.h"
#include "support/FakeQuoteSite.h"
#include "support/MessageBoxRecorder.h"
#include "support/ProgramDirFixture.h"
#include "support/RunWatchdog.h"
#include "support/SettingsTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Case {
    std::string name;
    int signal;
};

std::string caseName(const testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

class EndInsideWork : public ProgramDirFixture, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        ProgramDirFixture::SetUp();
        site.start();
        layOutForSite(site);
    }
    void TearDown() override
    {
        ui::setModalHook([](QDialog &) { return int(QDialog::Rejected); });
        ProgramDirFixture::TearDown();
    }

    // Once `ready` holds, `act` runs, once; each step polls on its own timer, so one that
    // waits inside a window does not hold up the others.
    void when(std::function<bool()> ready, std::function<void()> act)
    {
        auto timer = std::make_unique<QTimer>();
        QTimer *polling = timer.get();
        QObject::connect(polling, &QTimer::timeout, [polling, ready = std::move(ready), act = std::move(act)] {
            if (!ready())
                return;
            polling->stop();
            act();
        });
        polling->start(20);
        steps.push_back(std::move(timer));
    }
    bool loaded() const
    {
        return ui::topLevelWindow(QStringLiteral("frmMain")) &&
               logLines().contains(QStringLiteral("自動起動開始チェック"));
    }
    static void trigger(const char *menuItem)
    {
        ui::topLevelWindow(QStringLiteral("frmMain"))->findChild<QAction *>(QString::fromLatin1(menuItem))->trigger();
    }
    void requestEnd()
    {
        requestsAtTheEnd = site.requestCount();
        ending.start();
        requestSent = GetParam().signal;
        std::raise(GetParam().signal);
    }
    // Runs the program to its end; its exit code. The steps end with it.
    int run()
    {
        // A run that never ends would hold the whole test program: it fails it instead,
        // saying where the run stood.
        requestSent = 0;
        int exitCode = 0;
        {
            const RunWatchdog watchdog(QStringLiteral("the program's run did not end within two minutes"), 120s,
                                       [this] { return watchdogNotes(); });
            exitCode = runProgram(static_cast<NimbraApplication &>(*QCoreApplication::instance()));
        }
        steps.clear();
        takePendingQuit();
        return exitCode;
    }
    // A quit that the end posted after the program's loop had returned would, delivered in
    // a later test's wait, stop every loop that test opens until the application's loop
    // runs again: one pass of that loop takes it now and leaves no quit behind.
    static void takePendingQuit()
    {
        QTimer pass;
        pass.setSingleShot(true);
        QObject::connect(&pass, &QTimer::timeout, QCoreApplication::instance(), &QCoreApplication::quit);
        pass.start(0);
        QCoreApplication::exec();
    }

    void expectOrderlyEnd(int exitCode) const
    {
        EXPECT_EQ(exitCode, 0);
        EXPECT_LT(ending.elapsed(), 15000) << "the stop waits for the page in hand only";
        EXPECT_LE(site.requestCount() - requestsAtTheEnd, 1) << "no download after the request";
        EXPECT_FALSE(QFile::exists(sys::programInstanceLockPath()));
        EXPECT_FALSE(QFile::exists(settings::fileForKey(HKEY_LOCAL_MACHINE + u'\\' + settingsSubKey()) +
                                   QStringLiteral(".lock")));
        ASSERT_EQ(backups().size(), 1);
        EXPECT_TRUE(isWholeDatabase(path(backups().first())));
        const QStringList lines = logLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().startsWith(QStringLiteral("バックアップ完了("))) << lines.join(u'\n').toStdString();
        EXPECT_FALSE(lines.contains(QStringLiteral("運転開始")));
    }

    // The held test, the request it sent and the log's last lines; read on the watchdog's
    // thread too.
    QStringList watchdogNotes() const
    {
        const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
        const int sent = requestSent;
        QStringList notes{
            QStringLiteral("the test: %1.%2").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name())),
            QStringLiteral("the test's request to end: ") +
                (sent == 0 ? QStringLiteral("not sent")
                           : QStringLiteral("sent, SIG") + QLatin1String(sigabbrev_np(sent))),
            QStringLiteral("the log's last lines:")};
        const QStringList lines = logLines();
        for (const QString &line : lines.mid(std::max<qsizetype>(0, lines.size() - 12)))
            notes << QStringLiteral("  ") + line;
        return notes;
    }

    FakeQuoteSite site{{.seed = 3, .stocks = 3, .days = 10, .lastDay = {}}};
    std::vector<std::unique_ptr<QTimer>> steps;
    std::atomic<int> requestSent = 0;
    int requestsAtTheEnd = 0;
    QElapsedTimer ending;
};

std::vector<Case> everySignal(const char *moment)
{
    std::vector<Case> cases;
    for (const auto &[signal, name] : {std::pair{SIGTERM, "Term"}, {SIGINT, "Int"}, {SIGHUP, "Hup"}})
        cases.push_back({std::string(moment) + name, signal});
    return cases;
}

class MasterRebuild : public EndInsideWork {};

TEST_P(MasterRebuild, StopsAfterTheCodeInHandAndEndsInOrder)
{
    // Stopped: the login and mailbox dialogs are closed without input, so the maintenance
    // menu is open to the user.
    storeSettings({{QStringLiteral("UserID"), QStringLiteral("U")}});
    ui::setModalHook([](QDialog &dialog) {
        return dialog.objectName() == QStringLiteral("frmGetBrandMst") ? dialog.exec() : int(QDialog::Rejected);
    });
    when([this] { return loaded(); },
         [this] {
             site.setTimeoutDelay(300ms); // every page comes late from here on
             site.setFailure(FakeQuoteSite::Failure::Timeout);
             trigger("mnuGetMst01");
         });
    int requestsAtStart = 0;
    when(
        [] {
            return QApplication::activeModalWidget() &&
                   QApplication::activeModalWidget()->objectName() == QStringLiteral("frmGetBrandMst");
        },
        [this, &requestsAtStart] {
            requestsAtStart = site.requestCount();
            MessageBoxRecorder::instance().queueAnswer(ui::vbYes); // "銘柄マスタを再取得します。…"
            MessageBoxRecorder::instance().queueAnswer(ui::vbYes); // "銘柄コード情報を再構築します。…"
            QApplication::activeModalWidget()->findChild<QAbstractButton *>(QStringLiteral("cmdSelect"))->click();
        });
    when([this, &requestsAtStart] { return requestsAtStart > 0 && site.requestCount() >= requestsAtStart + 3; },
         [this] { requestEnd(); });

    const int exitCode = run();

    expectOrderlyEnd(exitCode);
    EXPECT_TRUE(logLines().contains(QStringLiteral("銘柄マスタの再構築の中止が指示されました")));
}

INSTANTIATE_TEST_SUITE_P(EachSignal, MasterRebuild, testing::ValuesIn(everySignal("MasterRebuild")), caseName);

// What the user opens while the start-up reads the mailbox: the print dialog of the trade
// history, or the order list's popup menu.
class OpenedDuringMailRead : public EndInsideWork {
protected:
    bool popup() const { return GetParam().name.starts_with("Popup"); }
    void open() const
    {
        if (popup())
            ui::topLevelWindow(QStringLiteral("frmMain"))->findChild<QMenu *>(QStringLiteral("mnuSelect3"))->exec();
        else
            trigger("mnuPrintTradeHistory");
    }
    bool isOpen() const
    {
        return popup() ? QApplication::activePopupWidget() != nullptr
                       : qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()) != nullptr;
    }
};

TEST_P(OpenedDuringMailRead, ClosesWhatIsOpenCutsTheReadAndBeginsNoUpdate)
{
    const QTemporaryDir maildrop;
    FakePop3Server mailbox(maildrop.path(), QStringLiteral("u"), QStringLiteral("p"));
    mailbox.setAnswerDelayMs(300); // a slow mailbox
    QFile mail(QDir(maildrop.path()).filePath(QStringLiteral("notice")));
    ASSERT_TRUE(mail.open(QIODevice::WriteOnly));
    mail.write("Subject: hello\r\n\r\nhello\r\n");
    mail.close();
    ASSERT_GT(mailbox.start(), 0);
    storeSettings({{QStringLiteral("UserID"), QStringLiteral("U")},
                   {QStringLiteral("Password"), QStringLiteral("P")},
                   {QStringLiteral("Password2"), QStringLiteral("T")},
                   {QStringLiteral("POP3Server"), mailbox.address()},
                   {QStringLiteral("POPUserID"), QStringLiteral("u")},
                   {QStringLiteral("POPPassword"), QStringLiteral("p")},
                   {QStringLiteral("SelZituKounyu"), QStringLiteral("1")}});
    ui::PrintDialog::setHook({}); // the real print dialog
    bool closed = false;
    when([&] { return ui::topLevelWindow(QStringLiteral("frmMain")) && !mailbox.commands().isEmpty(); },
         [&] {
             open(); // returns once it is closed
             closed = true;
         });
    when([this] { return isOpen(); }, [this] { requestEnd(); });

    const int exitCode = run();

    EXPECT_TRUE(closed);
    expectOrderlyEnd(exitCode);
    const QStringList lines = logLines();
    EXPECT_FALSE(lines.contains(QStringLiteral("日次処理"))) << "no daily update after the request";
    EXPECT_FALSE(mailbox.commands().contains(QStringLiteral("QUIT"))) << "the mail read in hand is cut";
    EXPECT_EQ(mailbox.maildrop(), QStringList{QStringLiteral("notice")}) << "the server keeps the mail";
}

std::vector<Case> bothOpenedAndEverySignal()
{
    std::vector<Case> cases = everySignal("PrintDialog");
    const std::vector<Case> popups = everySignal("Popup");
    cases.insert(cases.end(), popups.begin(), popups.end());
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachSignal, OpenedDuringMailRead, testing::ValuesIn(bothOpenedAndEverySignal()), caseName);

// "計算設定" opened from the back-test window: its recalculation of every stock with a
// changed short average, and the program's end at a moment of it, then a second start.
// Whatever the moment, every stock stands on one set of periods after the second start,
// and the periods the window's own close would store are stored. A cut recalculation is
// carried on by the second start in a window of its own that shows its progress.
class CalcSettings : public EndInsideWork {
protected:
    static constexpr int kStocks = 1500;
    static constexpr int kDays = 60;
    static constexpr int kOldShort = 5;
    static constexpr int kNewShort = 10;

    // A price database of kStocks stocks over the kDays weekdays up to the site's last day,
    // the reference stock among them, so that the start-up fetches nothing; each stock's
    // short average stored for kOldShort days. Prices rise by 10 a day: the averages of
    // kOldShort and kNewShort days differ by 25.
    void fillPriceDatabase()
    {
        std::vector<QDate> days;
        for (QDate day = site.market().lastDay(); int(days.size()) < kDays; day = day.addDays(-1)) {
            if (day.dayOfWeek() <= 5)
                days.insert(days.begin(), day);
        }
        openDatabases();
        db::Transaction fill(gcnDB);
        db::Statement insert = gcnDB.prepare(
            QStringLiteral("insert into ttstocks (銘柄コード, 市場コード, 日付, 終値, 調整終値, 出来高, 短期SMA)"
                           " values (?, 't1', ?, ?, ?, 1000, ?)"));
        for (int s = 0; s < kStocks; ++s) {
            const QString code = s == 0 ? QStringLiteral("7203") : QString::number(2000 + s);
            for (int d = 0; d < kDays; ++d) {
                const int n = std::min(d + 1, kOldShort);
                insert.reset();
                insert.bindAll(code, days[std::size_t(d)], price(s, d), price(s, d), price(s, d) - 5.0 * (n - 1));
                insert.run();
            }
        }
        fill.commit();
        gcnDB.close();
    }
    static int price(int stock, int day) { return 1000 + stock + 10 * day; }

    // How many stocks stand on each short period: the newest day's stored short average
    // against the mean of the last kOldShort or kNewShort prices.
    std::map<int, int> stocksByShortPeriod() const
    {
        db::Connection prices;
        prices.open(path(QStringLiteral("Nimbra_mst.mdb")));
        db::Statement newest = prices.prepare(
            QStringLiteral("select 短期SMA, 調整終値 from ttstocks a where 日付 = (select max(日付) from ttstocks b"
                           " where b.銘柄コード = a.銘柄コード and b.市場コード = a.市場コード)"));
        std::map<int, int> counts;
        while (newest.step()) {
            const double gap = newest.real(1) - newest.real(0); // 5 (n - 1) for n days
            ++counts[std::abs(gap - 5.0 * (kOldShort - 1)) < 0.05   ? kOldShort
                     : std::abs(gap - 5.0 * (kNewShort - 1)) < 0.05 ? kNewShort
                                                                    : 0];
        }
        return counts;
    }

    static QDialog *activeModal(const char *name)
    {
        QWidget *modal = QApplication::activeModalWidget();
        return modal && modal->objectName() == QLatin1String(name) ? qobject_cast<QDialog *>(modal) : nullptr;
    }
    static QString calcMessage()
    {
        const QDialog *calc = activeModal("frmCalc");
        return calc ? calc->findChild<QLabel *>(QStringLiteral("lblMsg"))->text() : QString();
    }
    // The recalculation has ended and the window can be closed again.
    static bool calcDone()
    {
        const QDialog *calc = activeModal("frmCalc");
        return calcMessage() == QStringLiteral("処理を完了しました。") &&
               calc->findChild<QAbstractButton *>(QStringLiteral("cmdClose"))->isEnabled();
    }
    int loadsFinished() const { return int(logLines().count(QStringLiteral("自動起動開始チェック"))); }

    // The first run: 計算設定 opened from the back-test window, kNewShort days typed for the
    // short average and 7 for the short RCI, 再計算 answered Yes; `endTheRun` ends the run.
    int runRecalculation(const std::function<void()> &endTheRun)
    {
        ui::setModalHook([](QDialog &dialog) {
            return dialog.objectName() == QStringLiteral("frmSimu") ? dialog.exec() : int(QDialog::Rejected);
        });
        when([this] { return loadsFinished() == 1; }, [] { trigger("mnuSimulation"); });
        when([] { return activeModal("frmSimu") != nullptr; },
             [] { activeModal("frmSimu")->findChild<QAction *>(QStringLiteral("mnuCalc"))->trigger(); });
        when([] { return activeModal("frmCalc") != nullptr; },
             [] {
                 QDialog *calc = activeModal("frmCalc");
                 calc->findChild<QLineEdit *>(QStringLiteral("txtSMAS"))->setText(QString::number(kNewShort));
                 calc->findChild<QLineEdit *>(QStringLiteral("txtRCIS"))->setText(QStringLiteral("7"));
                 MessageBoxRecorder::instance().queueAnswer(ui::vbYes); // "再計算を行います。よろしいですか?"
                 calc->findChild<QAbstractButton *>(QStringLiteral("cmdCalc"))->click();
             });
        endTheRun();
        return run();
    }
    // The second start, closed idle by the main window's own close.
    int runSecondStart()
    {
        const int loadsBefore = loadsFinished();
        when([this, loadsBefore] { return loadsFinished() > loadsBefore; },
             [] { ui::topLevelWindow(QStringLiteral("frmMain"))->close(); });
        return run();
    }
};

TEST_P(CalcSettings, EveryStockStandsOnOneShortPeriodAfterTheNextStart)
{
    fillPriceDatabase();
    storeSettings({{QStringLiteral("UserID"), QStringLiteral("U")}}); // stopped: the menus are open
    const bool cut = GetParam().name.starts_with("Cut");
    int closed = 0; // windows the user has closed

    const int firstExit = runRecalculation([this, cut, &closed] {
        if (cut) // at the recalculation's first yield, stocks still to come
            when([] { return calcMessage().endsWith(QStringLiteral("を計算中です")); }, [this] { requestEnd(); });
        else if (GetParam().signal != 0)
            when(calcDone, [this] { requestEnd(); });
        else { // the user closes the window, then the back-test window, then the main window
            when(calcDone, [&closed] {
                activeModal("frmCalc")->findChild<QAbstractButton *>(QStringLiteral("cmdClose"))->click();
                closed = 1;
            });
            when([&closed] { return closed == 1 && activeModal("frmSimu"); },
                 [&closed] {
                     activeModal("frmSimu")->close();
                     closed = 2;
                 });
            when([&closed] { return closed == 2 && !QApplication::activeModalWidget(); },
                 [] { ui::topLevelWindow(QStringLiteral("frmMain"))->close(); });
        }
    });
    if (GetParam().signal != 0) {
        expectOrderlyEnd(firstExit);
    } else {
        EXPECT_EQ(firstExit, 0);
    }
    if (cut) {
        EXPECT_GT(stocksByShortPeriod()[kOldShort], 0) << "the request came with stocks still to compute";
    } else {
        EXPECT_EQ(storedSettings().value(QStringLiteral("SMAS")), QString::number(kNewShort))
            << "stored as the window's own close stores it";
    }

    // The carry-on is on the screen with its progress while it runs, its mark still set.
    bool carryOnShown = false;
    when(
        [] {
            const QDialog *carryOn = activeModal("frmCalcCarryOn");
            return carryOn && carryOn->findChild<QLabel *>(QStringLiteral("lblMsg"))
                                  ->text()
                                  .endsWith(QStringLiteral("を計算中です"));
        },
        [&carryOnShown] { carryOnShown = !storedSettings().value(QStringLiteral("UnfinishedCalc")).isEmpty(); });
    ASSERT_EQ(runSecondStart(), 0);

    EXPECT_EQ(carryOnShown, cut);
    EXPECT_EQ(storedSettings().value(QStringLiteral("UnfinishedCalc")), QString()) << "the mark is cleared";
    EXPECT_EQ(stocksByShortPeriod(), (std::map<int, int>{{kNewShort, kStocks}}));
    EXPECT_EQ(storedSettings().value(QStringLiteral("RCIS")), QStringLiteral("7")) << "a period the start keeps";
    EXPECT_EQ(logLines().contains(QStringLiteral("中断された株価情報の計算を終えました")), cut);
}

INSTANTIATE_TEST_SUITE_P(EachMoment, CalcSettings,
                         testing::Values(Case{"CutTerm", SIGTERM}, Case{"CutHup", SIGHUP}, Case{"FinishedInt", SIGINT},
                                         Case{"ClosedByTheUser", 0}),
                         caseName);

} // namespace

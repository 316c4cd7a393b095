/*
 * Tests three download windows against the fake quote site and databases of ImportFixture. They
 * cover frmGetDataMN's re-download of a range, frmGetBrandMst's rebuild of the stock master, and
 * frmGetData's start-up update. The clock is fixed at an evening on the fixture's last day.
 * whenDuring runs a step mid-job once its condition holds, such as closing the window, stopping
 * the job or breaking the site. Results are read from the site's request counts, the rows in
 * ttstocks, the recorded message boxes, the log, and the record of an unfinished calculation that
 * a later start carries on.
 */
#include "ImportFixture.h"

#include "core/modGlobal.h"
#include "marketdata/UnfinishedCalculation.h"
#include "marketdata/frmGetBrandMst.h"
#include "marketdata/frmGetData.h"
#include "marketdata/frmGetDataMN.h"
#include "marketdata/modKabuka.h"
#include "platform/net/Inet.h"
#include "platform/sys/Clock.h"
#include "platform/sys/TerminationRequests.h"
#include "platform/ui/MsgBox.h"
#include "support/MessageBoxRecorder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <csignal>

namespace {

// Shown by each close tried while a job runs.
const QString kRefusal = QStringLiteral("処理中に画面を閉じることはできません。");
const QString kCodeMessage = QStringLiteral("銘柄コードは4桁の数字で入力してください。");
// The re-download window's first question; the recalculation question follows only after prices
// are stored.
const QString kRedownload = QStringLiteral("指定範囲の株価情報を再取得します。よろしいですか?");
const QString kRecalc = QStringLiteral("再計算を行います。よろしいですか?");

class ImportWindowsTest : public ImportFixture {
protected:
    // A seed, 12 stocks and 30 days of prices ending 2007-03-30 for the fixture's fake market.
    ImportWindowsTest() : ImportFixture({.seed = 7, .stocks = 12, .days = 30, .lastDay = QDate(2007, 3, 30)}) {}

    void SetUp() override
    {
        ImportFixture::SetUp();
        // The clock reads 19:00 on the fixture's last day, so the start-up update fetches through
        // the day before, as StartUpWindowRunsEveryStepOnceAndClosesItself checks.
        sys::setNow(QDateTime(QDate(2007, 3, 30), QTime(19, 0)));
    }

    template <typename T>
    static T *child(QWidget &window, const char *name)
    {
        // A missing control is reported by name, but null is still returned and the caller goes on
        // with it.
        T *found = window.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Reads a label's or a button's text; a missing control yields a marker string, so a
    // comparison fails and names the control.
    static QString text(QWidget &window, const char *name)
    {
        if (auto *label = window.findChild<QLabel *>(QString::fromLatin1(name)))
            return label->text();
        if (auto *button = window.findChild<QPushButton *>(QString::fromLatin1(name)))
            return button->text();
        return QStringLiteral("(no control %1)").arg(QString::fromLatin1(name));
    }

    // The picker's QDateTimeEdit is reached through its named host widget.
    static QDateTimeEdit *picker(QWidget &window, const char *host)
    {
        return child<QWidget>(window, host)->findChild<QDateTimeEdit *>();
    }

    static void click(QWidget &window, const char *name)
    {
        QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton);
    }

    static QStringList messages() { return MessageBoxRecorder::instance().texts(); }

    // A row counts as computed once its short SMA is positive; uncalculated rows are expected to
    // hold no positive value there.
    static int calculatedRows()
    {
        db::Statement st = gcnDB.prepare(QStringLiteral("select count(*) from ttstocks where 短期SMA > 0"));
        st.step();
        return int(st.int64(0));
    }
};

TEST_F(ImportWindowsTest, RedownloadWindowShowsItsControlsAndRefusesABadCode)
{
    // Both pickers and the label take this stored last date when the window loads.
    gdtLastKabukaDate = QDate(2007, 3, 28);
    frmGetDataMN window;
    window.show();

    EXPECT_EQ(window.windowTitle(), QStringLiteral("株価取得"));
    EXPECT_EQ(text(window, "lblMaxDate"), QStringLiteral("最終データ：2007/03/28"));
    EXPECT_EQ(text(window, "Label6"), QStringLiteral("銘柄コード"));
    EXPECT_EQ(text(window, "Label10"), QStringLiteral("対象日付"));
    EXPECT_EQ(text(window, "Label11"), QStringLiteral("-"));
    EXPECT_EQ(text(window, "cmdSelect"), QStringLiteral("再取得"));
    EXPECT_EQ(text(window, "cmdClose"), QStringLiteral("閉じる"));
    EXPECT_EQ(picker(window, "picDateST")->date(), QDate(2007, 3, 28));
    EXPECT_EQ(picker(window, "picDateED")->date(), QDate(2007, 3, 28));
    auto *markets = child<QComboBox>(window, "cmbSizyouCode");
    EXPECT_EQ(markets->itemText(0), QString());
    EXPECT_EQ(markets->itemText(1), QStringLiteral("東1"));

    // Each refused code breaks the four-ASCII-digit rule in one way: a letter, three digits,
    // full-width digits, a space, a sign.
    for (const char16_t *code : {u"72a3", u"720", u"７２０３", u"72 3", u"-720"}) {
        MessageBoxRecorder::instance().reset();
        child<QLineEdit>(window, "txtBrandCode")->setText(QString::fromUtf16(code));
        click(window, "cmdSelect");
        EXPECT_EQ(messages(), QStringList{kCodeMessage});
    }
    // No refused code reaches the site.
    EXPECT_EQ(site().requestCount(), 0);
}

TEST_F(ImportWindowsTest, RedownloadOfOneStockSaysWhatItLeftUncalculated)
{
    // The main window's own date label follows the run.
    QWidget mainWindow;
    mainWindow.setObjectName(QStringLiteral("frmMain"));
    auto *mainMaxDate = new QLabel(&mainWindow);
    mainMaxDate->setObjectName(QStringLiteral("lblMaxDate"));

    frmGetDataMN window;
    window.show();
    picker(window, "picDateST")->setDate(QDate(2007, 3, 27));
    picker(window, "picDateED")->setDate(QDate(2007, 3, 28));
    child<QLineEdit>(window, "txtBrandCode")->setText(QStringLiteral("7203"));
    child<QComboBox>(window, "cmbSizyouCode")->setCurrentText(QStringLiteral("東1"));

    // Yes to the re-download, then No to the recalculation question.
    MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
    MessageBoxRecorder::instance().queueAnswer(ui::vbNo);
    click(window, "cmdSelect");

    // One stock on two days: two rows and two history pages.
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(historyRequests(), 2);
    // The stored last date advances to the end of the range fetched.
    EXPECT_EQ(gdtLastKabukaDate, QDate(2007, 3, 28));
    EXPECT_EQ(mainMaxDate->text(), QStringLiteral("最終データ：2007/03/28"));
    EXPECT_EQ(text(window, "lblMaxDate"), QStringLiteral("最終データ：2000/01/01")) << "as it was loaded";
    // The notice splits the rows between new and replaced; on this first run both were new.
    const QString notice =
        QStringLiteral("2007/03/27～2007/03/28に登録した株価2件(新規2件、置き換え0件)は指標が計算されていません。"
                       "「株価情報再計算」でこの期間を計算してください。");
    EXPECT_EQ(messages(), QStringList({kRedownload, kRecalc, notice}));
    EXPECT_TRUE(logLines().contains(notice));
    EXPECT_EQ(calculatedRows(), 0);
    EXPECT_EQ(text(window, "lblMsg"), QStringLiteral("処理が完了しました。"));
    EXPECT_TRUE(child<QPushButton>(window, "cmdSelect")->isVisible());
    EXPECT_TRUE(child<QPushButton>(window, "cmdClose")->isEnabled());

    // Again, agreeing to the recalculation: every replaced row is calculated, no notice.
    MessageBoxRecorder::instance().reset();
    // Both questions answered Yes: the two rows are replaced and then computed.
    MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
    MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
    click(window, "cmdSelect");
    EXPECT_EQ(messages(), QStringList({kRedownload, kRecalc}));
    EXPECT_EQ(calculatedRows(), 2);

    // Declined once more: the replaced rows keep the indicators of their old prices, and the
    // notice says which range that is.
    MessageBoxRecorder::instance().reset();
    MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
    MessageBoxRecorder::instance().queueAnswer(ui::vbNo);
    click(window, "cmdSelect");
    EXPECT_EQ(messages(),
              QStringList({kRedownload, kRecalc,
                           QStringLiteral("2007/03/27～2007/03/28に登録した株価2件(新規0件、置き換え2件)は指標が"
                                          "計算されていません。「株価情報再計算」でこの期間を計算してください。")}));
}

TEST_F(ImportWindowsTest, RedownloadWindowRefusesToCloseWhileItRuns)
{
    frmGetDataMN window;
    window.show();
    picker(window, "picDateST")->setDate(QDate(2007, 3, 26));
    picker(window, "picDateED")->setDate(QDate(2007, 3, 28));
    bool visibleAfterClose = false;
    bool buttonsOff = false;
    // Acts after the third history page, while the run is still going: it records whether the
    // buttons were hidden and disabled, then tries to close.
    whenDuring([&] { return historyRequests() > 3; },
               [&] {
                   buttonsOff = !child<QPushButton>(window, "cmdSelect")->isVisible() &&
                                !child<QPushButton>(window, "cmdClose")->isEnabled();
                   window.close();
                   visibleAfterClose = window.isVisible();
               });
    MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
    click(window, "cmdSelect");

    EXPECT_TRUE(buttonsOff);
    EXPECT_TRUE(visibleAfterClose);
    // The refusal falls between the two questions, so the close was tried during the download.
    EXPECT_EQ(messages().mid(0, 3), QStringList({kRedownload, kRefusal, kRecalc}));
    // Three days for every stock, so the refused close did not shorten the run.
    EXPECT_EQ(rowCount(), 3 * qint64(market().stocks().size())) << "the run went on to its end";
    window.close();
    EXPECT_FALSE(window.isVisible());
}

// A re-download that stops at a dead site says so, and offers no recalculation of days it
// did not fetch; the rows it stored before the stop are named as left uncalculated.
TEST_F(ImportWindowsTest, RedownloadStoppedAtADeadSiteSaysSoAndOffersNoRecalculation)
{
    frmGetDataMN window;
    window.show();
    picker(window, "picDateST")->setDate(QDate(2007, 3, 28));
    picker(window, "picDateED")->setDate(QDate(2007, 3, 28));
    // After two good pages every request fails, until the window gives up on the site.
    whenDuring([&] { return historyRequests() >= 2; }, [&] { site().setFailure(FakeQuoteSite::Failure::Http500); });
    MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
    click(window, "cmdSelect");

    EXPECT_EQ(rowCount(), 2);
    const QString deadSite = QStringLiteral("株価サイト(127.0.0.1)から5銘柄続けて株価情報を取得できなかったため、"
                                            "株価情報の取得を中止しました。登録済みの株価はそのままです。");
    const QString notice =
        QStringLiteral("2007/03/28～2007/03/28に登録した株価2件(新規2件、置き換え0件)は指標が計算されていません。"
                       "「株価情報再計算」でこの期間を計算してください。");
    // No recalculation question: the dead-site message and the notice of the two rows stored
    // before the stop are all that follow the first question.
    EXPECT_EQ(messages(), QStringList({kRedownload, deadSite, notice}));
    EXPECT_EQ(text(window, "lblMsg"), QStringLiteral("処理を中止しました。"));
    EXPECT_EQ(calculatedRows(), 0);
    EXPECT_TRUE(child<QPushButton>(window, "cmdSelect")->isVisible());
    EXPECT_TRUE(child<QPushButton>(window, "cmdClose")->isEnabled());
}

// Its stop (the system's request to end the program) ends a re-download after the
// stock-day in hand: no split pass, no caution list, no recalculation offered.
TEST_F(ImportWindowsTest, RedownloadStopsAfterTheStockDayInHand)
{
    frmGetDataMN window;
    window.show();
    picker(window, "picDateST")->setDate(QDate(2007, 3, 26));
    picker(window, "picDateED")->setDate(QDate(2007, 3, 28));
    int requestsAtStop = 0;
    // Stops the job once two history pages have come back, recording the request count at that
    // moment.
    whenDuring([&] { return historyRequests() >= 2; },
               [&] {
                   requestsAtStop = site().requestCount();
                   window.stopJob();
               });
    MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
    click(window, "cmdSelect");

    EXPECT_GT(requestsAtStop, 0);
    // At most one request follows the stop: the page already in hand.
    EXPECT_LE(site().requestCount() - requestsAtStop, 1) << "only the page in hand";
    EXPECT_EQ(text(window, "lblMsg"), QStringLiteral("処理を中止しました。"));
    EXPECT_FALSE(messages().contains(kRecalc));
    EXPECT_TRUE(logLines().contains(QStringLiteral("株価情報の再取得の中止が指示されました")));
    EXPECT_TRUE(child<QPushButton>(window, "cmdClose")->isEnabled());

    // No box waits for no one: the rows it stored are computed by the next start.
    EXPECT_EQ(messages(), QStringList({kRedownload}));
    const std::optional<IndicatorCalculation> left = unfinishedCalculation();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->continuation, 1);
    EXPECT_EQ(left->firstDay, QDate(2007, 3, 26));
    EXPECT_EQ(left->lastDay, QDate(2007, 3, 28));
    ASSERT_GT(rowCount(), 0);
    EXPECT_EQ(calculatedRows(), 0);
    // Carries on the recorded range with a callback that always returns false, and every stored
    // row ends up computed.
    carryOnCalculation(*left, nullptr, [] { return false; });
    EXPECT_EQ(calculatedRows(), rowCount());
}

TEST_F(ImportWindowsTest, MasterWindowAsksTwiceBeforeItTouchesTheMaster)
{
    frmGetBrandMst window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("銘柄マスタ取得"));
    EXPECT_EQ(text(window, "cmdSelect"), QStringLiteral("再取得"));
    const qint64 stocks = qint64(market().stocks().size());

    // With nothing queued the window's own question is answered No, and the job does not start.
    click(window, "cmdSelect"); // No to the window's question
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("銘柄マスタを再取得します。この処理は大変時間がかかります。よろしいですか?")});
    EXPECT_EQ(text(window, "lblMsg"), QString());

    MessageBoxRecorder::instance().reset();
    // Past the window's question, the rebuild asks its own and, with nothing queued, is declined.
    MessageBoxRecorder::instance().queueAnswer(ui::vbYes); // then No to the rebuild's own
    click(window, "cmdSelect");
    EXPECT_EQ(messages().size(), 2);
    // Declining the rebuild sends no request, and the master keeps one row for each stock.
    EXPECT_EQ(site().requestCount(), 0);
    db::Statement st = gcnDB.prepare(QStringLiteral("select count(*) from tmbond"));
    st.step();
    EXPECT_EQ(st.int64(0), stocks);
    EXPECT_EQ(text(window, "lblMsg"), QStringLiteral("処理が完了しました。"));
}

// While the rebuild runs the close box asks; No goes on, Yes stops it after the code in
// hand, and the old master stays.
TEST_F(ImportWindowsTest, MasterWindowStopsOnRequestAndKeepsTheOldMaster)
{
    // Marks every master row so that any row the rebuild rewrote would show up as a changed count.
    gcnDB.execute(QStringLiteral("update tmbond set 会社名 = '旧名'"));
    const auto master = [] {
        // The count of t1 rows and how many still carry the mark; both must be unchanged after the
        // stop.
        db::Statement st =
            gcnDB.prepare(QStringLiteral("select count(*), sum(会社名 = '旧名') from tmbond where 市場コード = 't1'"));
        st.step();
        return std::pair{st.int64(0), st.int64(1)};
    };
    const auto before = master();
    frmGetBrandMst window;
    window.show();
    child<QComboBox>(window, "cmbSizyouCode")->setCurrentText(QStringLiteral("東1"));
    bool visibleAfterNo = false;
    // At the third request, the first close is answered No and the window stays open; the second
    // close is answered Yes, which stops the rebuild.
    whenDuring([&] { return site().requestCount() >= 3; },
               [&] {
                   MessageBoxRecorder::instance().queueAnswer(ui::vbNo);
                   window.close();
                   visibleAfterNo = window.isVisible();
                   MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
                   window.close();
               });
    // Yes to the window's question and to the rebuild's own, so the rebuild runs.
    MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
    MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
    click(window, "cmdSelect");

    const QString question = QStringLiteral("銘柄マスタの再構築を中止しますか?\n"
                                            "処理中の銘柄コードの後で中止し、登録済みの銘柄マスタはそのまま残します。");
    EXPECT_TRUE(visibleAfterNo);
    // The first two messages are the start questions; the two close questions follow them.
    EXPECT_EQ(messages().mid(2), QStringList({question, question}));
    EXPECT_EQ(site().requestCount(), 3) << "the code in hand was the last";
    EXPECT_EQ(master(), before);
    EXPECT_TRUE(logLines().contains(QStringLiteral("銘柄マスタの再構築の中止が指示されました")));
    EXPECT_TRUE(
        logLines().contains(QStringLiteral("銘柄マスタの再構築を中止しました。登録済みの銘柄マスタはそのままです。")));
    EXPECT_EQ(text(window, "lblMsg"), QStringLiteral("処理を中止しました。"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(child<QPushButton>(window, "cmdClose")->isEnabled());

    // No job runs now, so no third close question is shown; the message count stays at four.
    window.close(); // no job: the window closes without asking
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(messages().size(), 4);
}

// On a silent site each code costs up to ten attempts; a stop asked meanwhile ends them
// instead of waiting for the rest.
TEST_F(ImportWindowsTest, MasterWindowStopAsksNoFurtherAttemptOfTheCodeInHand)
{
    // Every request now times out.
    site().setFailure(FakeQuoteSite::Failure::Timeout);
    frmGetBrandMst window;
    // Shortens Inet1's two timeouts so that the one attempt made ends quickly.
    child<net::Inet>(window, "Inet1")->setTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(300));
    window.show();
    child<QComboBox>(window, "cmbSizyouCode")->setCurrentText(QStringLiteral("東1"));
    whenDuring([&] { return site().requestCount() >= 1; },
               [&] {
                   MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
                   window.close();
               });
    // Yes to both start questions; the Yes queued in the close handler answers the stop question.
    MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
    MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
    click(window, "cmdSelect");

    // Although a silent code could take up to ten attempts, none follows the stop.
    EXPECT_EQ(site().requestCount(), 1) << "no attempt after the stop";
    EXPECT_EQ(text(window, "lblMsg"), QStringLiteral("処理を中止しました。"));
    EXPECT_TRUE(
        logLines().contains(QStringLiteral("銘柄マスタの再構築を中止しました。登録済みの銘柄マスタはそのままです。")));
}

TEST_F(ImportWindowsTest, StartUpWindowRunsEveryStepOnceAndClosesItself)
{
    gdtLastKabukaDate = QDate(2007, 3, 27);
    frmGetData window;
    // Sends two activations mid-run; the log below shows each step once, so activation does not
    // restart the update.
    whenDuring([&] { return historyRequests() > 0; },
               [&] {
                   QEvent activate(QEvent::WindowActivate);
                   QCoreApplication::sendEvent(&window, &activate);
                   QCoreApplication::sendEvent(&window, &activate);
               });
    // The window runs its update on its own and closes when done.
    window.exec();

    EXPECT_FALSE(window.isVisible());
    const QStringList steps{
        QStringLiteral("●株価情報取得開始"),     QStringLiteral("●株価情報取得終了"),
        QStringLiteral("●最大最小日付取得開始"), QStringLiteral("●最大最小日付取得終了"),
        QStringLiteral("●計算処理開始"),         QStringLiteral("●計算処理終了"),
        QStringLiteral("●分割銘柄情報取得開始"), QStringLiteral("●分割銘柄情報取得終了"),
        QStringLiteral("●注意銘柄情報取得開始"), QStringLiteral("●注意銘柄情報取得終了"),
    };
    QStringList logged = logLines();
    // Keeps only the step lines, which begin with ●, so other log lines do not disturb the order
    // check.
    logged.removeIf([](const QString &line) { return !line.startsWith(u'●'); });
    EXPECT_EQ(logged, steps);
    // Thursday and Friday up to yesterday: two pages per stock, the rows computed.
    EXPECT_EQ(historyRequests(), 2 * int(market().stocks().size()));
    // The stored last date reaches the day before the clock's date.
    EXPECT_EQ(gdtLastKabukaDate, QDate(2007, 3, 29));
    EXPECT_EQ(calculatedRows(), 2 * int(market().stocks().size()));
}

TEST_F(ImportWindowsTest, StartUpWindowWithYesterdayStoredFetchesNoPrices)
{
    gdtLastKabukaDate = QDate(2007, 3, 29);
    // The day before the clock's date is already stored, so no history page is asked for, yet the
    // run still goes through to its last step.
    frmGetData().exec();
    EXPECT_EQ(historyRequests(), 0);
    EXPECT_TRUE(logLines().contains(QStringLiteral("●注意銘柄情報取得終了")));
}

// The close box asks; a stop ends the import after the stock in hand, and the next showing
// completes the same update from there.
TEST_F(ImportWindowsTest, StartUpWindowStopsOnRequestAndTheNextShowingCompletesTheUpdate)
{
    gdtLastKabukaDate = QDate(2007, 3, 27);
    const int stocks = int(market().stocks().size());
    {
        frmGetData window;
        // At the third history page the close question is answered Yes, stopping the update after
        // the stock in hand.
        whenDuring([&] { return historyRequests() >= 3; },
                   [&] {
                       MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
                       window.close();
                   });
        // A stopped update ends the dialog as Rejected.
        EXPECT_EQ(window.exec(), QDialog::Rejected);
    }
    EXPECT_EQ(historyRequests(), 3);
    EXPECT_EQ(rowCount(), 3);
    ASSERT_EQ(MessageBoxRecorder::instance().texts().size(), 1);
    EXPECT_TRUE(MessageBoxRecorder::instance().texts()[0].startsWith(QStringLiteral("株価情報の取得を中止しますか?")));
    // The stop came before the calculation step, which never started.
    EXPECT_FALSE(logLines().contains(QStringLiteral("●計算処理開始")));

    // The next showing logs the unfinished range and completes it.
    EXPECT_EQ(frmGetData().exec(), QDialog::Accepted);
    EXPECT_TRUE(
        logLines().contains(QStringLiteral("前回中断された最新データの更新(2007/03/28～2007/03/29)を完了します")));
    // The total over both showings is one page for each stock and day, so the three fetched before
    // the stop are not asked again.
    EXPECT_EQ(historyRequests(), 2 * stocks) << "every stock-day once";
    EXPECT_EQ(rowCount(), 2 * stocks);
    EXPECT_EQ(calculatedRows(), 2 * stocks);
}

// The system's request to end the program cuts the caution pages in hand: the flags stay as
// they were and the update stays open, so the next showing refreshes them.
TEST_F(ImportWindowsTest, StartUpWindowCutAtTheCautionPagesRefreshesThemAtTheNextShowing)
{
    gdtLastKabukaDate = QDate(2007, 3, 29);
    const QString cautionPage = QStringLiteral("/net_trade/margin_trade/chuui/post.html");
    // Requests now hang for 60 seconds, so the caution page stays in hand until it is cut.
    site().setTimeoutDelay(std::chrono::seconds(60));
    site().setFailure(FakeQuoteSite::Failure::Timeout);
    {
        // Held for the window's lifetime, around the SIGTERM raised below.
        const sys::TerminationRequests requests;
        frmGetData window;
        // Once the caution page has been requested, the update is ended both by the signal and by
        // stopping the job.
        whenDuring([&] { return site().requests().contains(cautionPage); },
                   [&] {
                       std::raise(SIGTERM);
                       window.stopJob(); // as the orderly end stops every job
                   });
        EXPECT_EQ(window.exec(), QDialog::Rejected);
    }
    // The cut page was requested only once before the window ended.
    EXPECT_EQ(site().requests().count(cautionPage), 1);

    site().setFailure(FakeQuoteSite::Failure::None);
    EXPECT_EQ(frmGetData().exec(), QDialog::Accepted);
    // The recorded range starts after the last stored day, so no prices are fetched and only the
    // later steps run.
    EXPECT_TRUE(
        logLines().contains(QStringLiteral("前回中断された最新データの更新(2007/03/30～2007/03/29)を完了します")))
        << logLines().join(u'\n').toStdString();
    EXPECT_EQ(site().requests().count(cautionPage), 3) << "the cut page, then both sections afresh";
}

// A site that fails every attempt for several stocks in a row ends the update with a
// message naming its host; what is stored stays, and the rest is left for the next start.
TEST_F(ImportWindowsTest, StartUpWindowStopsAtADeadSite)
{
    gdtLastKabukaDate = QDate(2007, 3, 27);
    // Two good pages, then HTTP 500 for every request after them.
    whenDuring([&] { return historyRequests() >= 2; }, [&] { site().setFailure(FakeQuoteSite::Failure::Http500); });
    EXPECT_EQ(frmGetData().exec(), QDialog::Rejected);
    const int attempts = 10;
    // Each failing stock costs ten attempts, for kDeadSiteStocks stocks in a row, before the
    // update stops.
    EXPECT_EQ(historyRequests(), 2 + kDeadSiteStocks * attempts);
    EXPECT_EQ(rowCount(), 2);
    const QString notice = QStringLiteral("株価サイト(127.0.0.1)から5銘柄続けて株価情報を取得できなかったため、"
                                          "株価情報の取得を中止しました。登録済みの株価はそのままです。");
    // Only the dead-site message is shown, and it is logged too.
    EXPECT_EQ(MessageBoxRecorder::instance().texts(), QStringList{notice});
    EXPECT_TRUE(logLines().contains(notice));
    EXPECT_FALSE(logLines().contains(QStringLiteral("●計算処理開始")));

    // The next day the site answers again: the stopped update goes on with the day since.
    site().setFailure(FakeQuoteSite::Failure::None);
    // A day later, so the range to complete grows by a day.
    sys::setNow(QDateTime(QDate(2007, 3, 31), QTime(9, 0)));
    EXPECT_EQ(frmGetData().exec(), QDialog::Accepted);
    EXPECT_TRUE(
        logLines().contains(QStringLiteral("前回中断された最新データの更新(2007/03/28～2007/03/30)を完了します")));
    const int stocks = int(market().stocks().size());
    // Three days for every stock: the two stored before the failure are kept, and the rest are
    // filled in and computed.
    EXPECT_EQ(rowCount(), 3 * stocks);
    EXPECT_EQ(calculatedRows(), 3 * stocks);
    EXPECT_EQ(gdtLastKabukaDate, QDate(2007, 3, 30));
}

} // namespace

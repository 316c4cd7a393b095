/*
 * Drives the broker step functions (etrOpen, etrLogin, etrAction, etrClose) against a
 * FakeBrokerSite served on a loopback port, with a browser::Browser whose DocumentComplete signal
 * feeds the current page URL back into each etrAction call. Each test sets a Behaviour on the
 * site, runs one or more steps through runStep, and then checks the code etrClose returns, the
 * globals the driver fills, the reservation row in the database, the requests and orders the site
 * recorded, and the lines written to the log. Every step shares the fixture's reservation store,
 * log and browser, so later steps in a test see what earlier steps left behind, such as a site
 * that is still logged in or log lines that keep accumulating. SetUp has to pin the clock, open
 * the databases and the log, and write the site file before any step opens.
 */
#include "core/SettingsRecords.h"
#include "core/modGlobal.h"
#include "core/modLog.h"
#include "platform/browser/Browser.h"
#include "platform/db/Error.h"
#include "platform/sys/Clock.h"
#include "platform/text/Cp932.h"
#include "support/FakeBrokerPages.h"
#include "support/FakeBrokerSite.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProgramDirFixture.h"
#include "support/ReservationRows.h"
#include "trading/modBroker.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <atomic>

#include <gtest/gtest.h>

namespace {

using Behaviour = FakeBrokerSite::Behaviour;

// Marker lines the driver writes to the log around its login and main menu stages; the tests find
// them by exact match to check the order of stages and whether the login stage was skipped.
const QString kLoginStart = QStringLiteral("■■■ログイン画面S■■■");
const QString kLoginEnd = QStringLiteral("■■■ログイン画面E■■■");
// Logged in place of the login stage when the site is still logged in from an earlier step; the
// second step of the first test expects the menu start marker on the very next log line.
const QString kLoginSkipped = QStringLiteral("■■■ログイン画面E(ログイン済なので抜かして次の処理へ)■■■");
const QString kMenuStart = QStringLiteral("■■■メインメニューS■■■");
const QString kMenuEnd = QStringLiteral("■■■メインメニューE■■■");

// Builds the exact log line for the given retry count, so a test can look for the first, second
// and third retry separately.
QString retryLine(int count)
{
    return QStringLiteral("証券会社アクセスリトライ処理(%1回目)").arg(count);
}

// A server that is not the broker, on this machine under `host`, counting what reaches it.
struct OtherServer {
    // Serves any GET or POST path on a loopback port under the given host name, so a test can
    // later assert that nothing the driver did ever reached it.
    explicit OtherServer(const QString &host)
    {
        // One handler counts every request and answers with a small page, so that a request which
        // did arrive still completes normally in the browser.
        const auto count = [this](const httplib::Request &, httplib::Response &response) {
            ++reached;
            response.set_content("<html><body>ok</body></html>", "text/html");
        };
        // The ".*" pattern matches every path, so no request can slip past the counter by using an
        // unexpected path.
        http.server().Post(".*", count);
        http.server().Get(".*", count);
        // start() returns the bound port; base is the URL a Behaviour uses as the foreign form
        // action or redirect target, and the tests also search the log for it.
        base = QStringLiteral("http://%1:%2/").arg(host).arg(http.start());
    }

    LoopbackHttpServer http;
    // Atomic because httplib runs its handlers on the server's own threads while the test thread
    // reads the count.
    std::atomic<int> reached{0};
    QString base;
};

// The driver against the fake broker, with a stand-in for the web timer: one etrAction per
// tick, a tick coming when a page has completed or when the tick's deadline has passed.
class BrokerDriver : public ProgramDirFixture {
protected:
    // The order matters here. The program directory and databases come first, then the clock is
    // pinned so that stored update times and mail dates are predictable. The log is opened before
    // any step writes to it, and the site is started and its address written to the site file
    // before etrOpen reads it.
    void SetUp() override
    {
        ProgramDirFixture::SetUp();
        createDatabases();
        openDatabases();
        // Every timestamp the tests compare, such as the reservation's 更新日付 and the mail's 約定日時,
        // is taken from this fixed moment.
        sys::setNow(QDateTime(QDate(2026, 12, 10), QTime(10, 15)));
        glngLogFileNo = openLog();
        broker.start();
        broker.writeSiteFile(dir());
        // Keeps mstrPageURL in step with the last completed page; runStep passes it to etrAction,
        // which decides what to do based on that URL.
        QObject::connect(&webOrder, &browser::Browser::DocumentComplete,
                         [this](const QString &url) { mstrPageURL = url; });
        // These credentials must match the ones FakeBrokerSite is built with below, otherwise
        // every login is refused. Both passwords contain "secret", and several tests search the
        // log for that word to show that no password was written.
        etrUserID = QStringLiteral("U");
        etrPassword = QStringLiteral("login-secret");
        etrPassword2 = QStringLiteral("trade-secret");
        // Reservation 1 is the row etrOrder refers to by default; stored(1) reads it back after
        // each order step.
        addReservation(1);
        // Fields in this order: reservation number, 取引 kind (1 cash, 2 margin), 売買 (1 buy, 2
        // sell), stock code, market code, 100 shares, 指成 (1 limit, 2 market) and price 1000. The
        // mapping is the one TypesEachKindOfOrderIntoTheForm checks.
        etrOrder = {1, 1, 1, QStringLiteral("7203"), QStringLiteral("t1"), 100, 1, 1000};
    }

    void TearDown() override
    {
        // The site is stopped before the base teardown removes the program directory it writes
        // into.
        broker.stop();
        ProgramDirFixture::TearDown();
    }

    // A reservation waiting for its order, as the order cycle finds it.
    void addReservation(int number)
    {
        ::addReservation({.予約番号 = number,
                          .銘柄コード = QStringLiteral("7203"),
                          .株数 = 100,
                          .処理区分 = 0,
                          .エラーコード = 0,
                          .更新日付 = QStringLiteral("2026-12-01 09:00:00"),
                          .市場コード = QStringLiteral("t1")});
    }

    // エラーコード and 更新日付 of a reservation.
    std::pair<int, QString> stored(int number)
    {
        // An invalid value means there is no row with that number, which the test reports instead
        // of comparing a default 0.
        const QVariant code = reservationValue(number, QStringLiteral("エラーコード"));
        EXPECT_TRUE(code.isValid()) << "no reservation " << number;
        return {code.toInt(), reservationValue(number, QStringLiteral("更新日付")).toString()};
    }

    // Opens a step as the order cycle and the run control do and ticks it to its end;
    // returns etrClose's result.
    int runStep(int requestMode, std::chrono::milliseconds tickDeadline = std::chrono::milliseconds(400))
    {
        // Makes the same calls in the same order as the order cycle: open with 1 for an order or 2
        // for a balance read, log in, then set the running mode to 1 so that etrAction acts.
        etrOpen(webOrder, requestMode);
        etrLogin(webOrder);
        etrRunningMode = 1;
        // At most 30 ticks. With the default 400 ms deadline a step that never ends fails after
        // about 12 seconds, not by hanging. Mode 3 means the step has finished.
        for (int tick = 0; tick < 30 && etrRunningMode != 3; ++tick) {
            waitForTick(tickDeadline);
            // etrAction is only called while the mode is 1; a tick in any other mode just waits,
            // leaving the driver's own handling of that mode in place.
            if (etrRunningMode == 1)
                etrAction(webOrder, mstrPageURL);
        }
        // The step is closed even after a failure here, so that the next step in the same test
        // starts from a closed state.
        EXPECT_EQ(etrRunningMode, 3) << "the step did not end";
        return etrClose();
    }

    void waitForTick(std::chrono::milliseconds deadline)
    {
        // A fresh spy on each tick, so a completion from an earlier tick cannot end this wait
        // early. wait() returns at the first completion or when the deadline expires, whichever
        // comes first.
        QSignalSpy completed(&webOrder, &browser::Browser::DocumentComplete);
        completed.wait(int(deadline.count()));
    }

    int postsTo(const char *path) const
    {
        // The site records each request as "METHOD path", so this counts exact POSTs to one path.
        // For example, two logins would give 2 for "/ETGate/login".
        const QString prefix = QStringLiteral("POST ") + QString::fromUtf8(path);
        return int(std::count_if(broker.requests().cbegin(), broker.requests().cend(),
                                 [&prefix](const QString &r) { return r == prefix; }));
    }

    // Login user and the two passwords the site accepts, matching what SetUp puts into etrUserID,
    // etrPassword and etrPassword2.
    FakeBrokerSite broker{{QStringLiteral("U"), QStringLiteral("login-secret"), QStringLiteral("trade-secret")}};
    browser::Browser webOrder;
    QString mstrPageURL;
};

TEST_F(BrokerDriver, PlacesAnOrderLoggedOutThenAnotherStillLoggedIn)
{
    // The first step starts logged out, so it runs the login, the menu and the order. The site
    // numbers accepted orders from 100001.
    EXPECT_EQ(runStep(1), 0);
    EXPECT_EQ(etrOrderNo, QStringLiteral("100001"));
    EXPECT_TRUE(broker::orderSent);
    // The store heard of the order before it left; the completion writes the result.
    EXPECT_EQ(stored(1), std::make_pair(90, QStringLiteral("2026-12-10 10:15:00")));
    ASSERT_EQ(broker.orders().size(), 1);
    const QMap<QString, QString> sent = broker.orders().front().fields;
    EXPECT_EQ(sent.value(QStringLiteral("stock_sec_code")), QStringLiteral("7203"));
    // Market code t1 is sent as the exchange TKY.
    EXPECT_EQ(sent.value(QStringLiteral("input_market")), QStringLiteral("TKY"));
    EXPECT_EQ(sent.value(QStringLiteral("input_quantity")), QStringLiteral("100"));
    EXPECT_EQ(sent.value(QStringLiteral("trade_kbn")), QStringLiteral("1"));
    EXPECT_EQ(sent.value(QStringLiteral("in_sasinari_kbn")), QStringLiteral("1"));
    EXPECT_EQ(sent.value(QStringLiteral("input_price")), QStringLiteral("1000"));
    EXPECT_EQ(sent.value(QStringLiteral("trade_pwd")), QStringLiteral("trade-secret"));
    // The order is submitted without the estimate page, using the ACT_place button checked below.
    EXPECT_EQ(sent.value(QStringLiteral("skip_estimate")), QStringLiteral("1"));
    EXPECT_TRUE(sent.contains(QStringLiteral("ACT_place")));

    QStringList log = logLines();
    const QStringList first = {kLoginStart, kLoginEnd, kMenuStart, kMenuEnd};
    // Each marker is searched for from where the previous one was found, so the four must appear
    // in this order.
    for (qsizetype i = 0, at = 0; i < first.size(); ++i) {
        at = log.indexOf(first[i], at);
        EXPECT_GE(at, 0) << first[i].toStdString();
    }
    for (const QString &line :
         {QStringLiteral("etrAction■■■処理終了!!■■■"), QStringLiteral("エラーコード:0"),
          QStringLiteral("注文番号:100001"), QStringLiteral("etrClose実行開始"), QStringLiteral("etrClose実行終了")})
        EXPECT_TRUE(log.contains(line)) << line.toStdString();
    // Both passwords contain "secret", so a single substring search over the whole log covers them
    // both.
    EXPECT_FALSE(log.join(u'\n').contains(QStringLiteral("secret"))) << "no password in the log";

    // Second step: the site is still logged in, so login and menu are one call.
    addReservation(2);
    etrOrder.予約番号 = 2;
    EXPECT_EQ(runStep(1), 0);
    EXPECT_EQ(etrOrderNo, QStringLiteral("100002"));
    log = logLines();
    const qsizetype skipped = log.indexOf(kLoginSkipped);
    ASSERT_GE(skipped, 0);
    // The skipped login must be followed directly by the menu start, with no login stage between
    // them.
    EXPECT_EQ(log.value(skipped + 1), kMenuStart);
    // One login POST across both steps proves that the second step reused the session.
    EXPECT_EQ(postsTo("/ETGate/login"), 1);
    EXPECT_EQ(broker.acceptedOrderCount(), 2);
}

TEST_F(BrokerDriver, TypesEachKindOfOrderIntoTheForm)
{
    // Each row gives etrOrder's 取引, 売買 and 指成 plus a market code, together with the form values
    // the site must receive: trade_kbn, in_sasinari_kbn, input_price and input_market.
    const struct {
        int torihiki, baibai, sasinari;
        const char *market;
        const char *tradeKbn, *sasinariKbn, *price, *exchange;
    } cases[] = {
        {1, 2, 1, "t1", "2", "1", "1000", "TKY"},  // cash sell: position 1
        {2, 1, 1, "hc2", "3", "1", "1000", "NDJ"}, // margin buy: position 2
        {2, 2, 2, "js", "4", "2", "", "OTC"},      // margin sell at market: price left as the page had it
        {1, 1, 2, "o1", "1", "2", "", "OSK"},
    };
    // Reservation numbers start at 10 so they do not collide with reservation 1 from SetUp.
    int number = 10;
    for (const auto &c : cases) {
        addReservation(number);
        etrOrder = {number, c.torihiki, c.baibai, QStringLiteral("7203"), QString::fromUtf8(c.market),
                    100,    c.sasinari, 1000};
        ++number;
        EXPECT_EQ(runStep(1), 0) << c.market;
        // The last recorded order is the one this step just sent, because each step sends exactly
        // one.
        const QMap<QString, QString> sent = broker.orders().last().fields;
        EXPECT_EQ(sent.value(QStringLiteral("trade_kbn")), QString::fromUtf8(c.tradeKbn)) << c.market;
        EXPECT_EQ(sent.value(QStringLiteral("in_sasinari_kbn")), QString::fromUtf8(c.sasinariKbn)) << c.market;
        // A market order (指成 2) leaves the price empty even though etrOrder carries 1000.
        EXPECT_EQ(sent.value(QStringLiteral("input_price")), QString::fromUtf8(c.price)) << c.market;
        EXPECT_EQ(sent.value(QStringLiteral("input_market")), QString::fromUtf8(c.exchange)) << c.market;
    }
    EXPECT_EQ(broker.orders().size(), std::size(cases));
}

TEST_F(BrokerDriver, ReadsTheBalanceAndHoldingsThenLeavesTheSite)
{
    Behaviour b;
    // 12,345,678,901 is above 2,147,483,647, so reading it correctly needs a 64-bit value. The
    // commas are removed when the figure is read.
    b.cash = QStringLiteral("12,345,678,901");
    b.holdings = {{QStringLiteral("7203"), QStringLiteral("1,000"), QStringLiteral("1,234")},
                  {QStringLiteral("6758"), QStringLiteral("200"), QStringLiteral("5,678")}};
    broker.setBehaviour(b);
    EXPECT_EQ(runStep(2), 0);
    // The holdings table is read in page order; index 1 is the second row, 6758, and "5,678" is
    // read as 5678.
    EXPECT_EQ(etrGenkinZandaka, 12345678901) << "cash beyond 32 bits";
    ASSERT_EQ(etrHoyuuCount, 2);
    EXPECT_EQ(etrHoyuuMeigara[1].銘柄コード, QStringLiteral("6758"));
    EXPECT_EQ(etrHoyuuMeigara[1].株数, 200);
    EXPECT_EQ(etrHoyuuMeigara[1].単価, 5678);
    const QStringList log = logLines();
    // The log line for the first holding anchors the check; the next six lines must follow it
    // exactly, ending with the close of the account page and the end of the balance read.
    const qsizetype at = log.indexOf(QStringLiteral("保有銘柄コード:7203　市場:　株数:1000　単価:1234"));
    ASSERT_GE(at, 0);
    const QStringList tail = {QStringLiteral("保有銘柄コード:6758　市場:　株数:200　単価:5678"),
                              QStringLiteral("保有銘柄数:2"),
                              QStringLiteral("現金残高:12345678901"),
                              QStringLiteral("エラーコード:0"),
                              QStringLiteral("■■■口座管理画面E■■■"),
                              QStringLiteral("■■■残高取得処理終了!!■■■")};
    EXPECT_EQ(log.mid(at + 1, tail.size()), tail);
    EXPECT_TRUE(broker.orders().isEmpty());
    // Wait for the browser to finish the navigation that ends the step before checking that it was
    // left on about:blank.
    QSignalSpy(&webOrder, &browser::Browser::DocumentComplete).wait(200);
    EXPECT_EQ(webOrder.locationURL(), QStringLiteral("about:blank"));

    // The same balance read with no holdings must report a count of zero and log it.
    b.holdings.clear();
    broker.setBehaviour(b);
    EXPECT_EQ(runStep(2), 0);
    EXPECT_EQ(etrHoyuuCount, 0);
    EXPECT_TRUE(logLines().contains(QStringLiteral("保有銘柄数:0")));
}

TEST_F(BrokerDriver, RefusalsEndTheStepWithTheirCodeAnUnknownOneStaysMarkedUnknown)
{
    const struct {
        int refusal;
        int code;
    } cases[] = {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {1, 90}};
    for (const auto &c : cases) {
        Behaviour b;
        b.refusal = c.refusal;
        broker.setBehaviour(b);
        // A sentinel order number; if it is still "99" after the step, the refusal did not
        // overwrite it.
        etrOrderNo = QStringLiteral("99");
        EXPECT_EQ(runStep(1), c.code) << c.refusal;
        EXPECT_EQ(etrOrderNo, QStringLiteral("99")) << "a refusal keeps the previous number";
        // Reservation 1 is reused in every case, and every case ends with 90 in its row.
        EXPECT_EQ(stored(1).first, 90) << "the completion writes the refusal code over the mark";
        // Every refusal writes at least one ★エラーHTML line for its page.
        EXPECT_TRUE(logLines().filter(QStringLiteral("★エラーHTML:")).size() > 0);
    }
    EXPECT_EQ(broker.orders().size(), std::size(cases)) << "one order per step";
    // Every case sent an order, but the site accepted none of them.
    EXPECT_EQ(broker.acceptedOrderCount(), 0);
}

// The answer is read from what the page shows: an acceptance text and table in markup a
// browser never shows (a page's message templates in a comment, a script string, a
// <template> or a display:none block) count for nothing, nor does a refusal text in a hidden
// error block; a page that shows both an acceptance and a refusal leaves the outcome unknown.
TEST_F(BrokerDriver, OnlyThePagesContentAcceptsOrRefusesAnOrder)
{
    using Templates = Behaviour::Templates;
    const struct {
        const char *name;
        Templates templates;
        int refusal;
        bool hiddenRefusal;
        int code;
        const char *orderNo;
    } cases[] = {
        {"refusal with templates in a comment and a script", Templates::CommentAndScript, 2, false, 2, "99"},
        {"a second one alike", Templates::CommentAndScript, 2, false, 2, "99"},
        {"acceptance with templates in a comment and a script", Templates::CommentAndScript, 0, false, 0, "100001"},
        {"plain refusal with templates in a <template>", Templates::TemplateElement, 1, false, 90, "99"},
        {"refusal with templates in a <template>", Templates::TemplateElement, 2, false, 2, "99"},
        {"plain refusal with templates in a display:none block", Templates::DisplayNone, 1, false, 90, "99"},
        {"refusal with templates in a display:none block", Templates::DisplayNone, 3, false, 3, "99"},
        {"acceptance with templates in a display:none block", Templates::DisplayNone, 0, false, 0, "100002"},
        {"acceptance with a hidden error block", Templates::None, 0, true, 0, "100003"},
        {"refusal that also shows an acceptance", Templates::Shown, 2, false, 90, "99"},
        {"acceptance that also shows a refusal", Templates::Shown, 5, false, 90, "99"},
    };
    // A fresh Behaviour for each case, so a setting from an earlier case cannot carry over.
    for (const auto &c : cases) {
        Behaviour b;
        b.templates = c.templates;
        b.refusal = c.refusal;
        b.hiddenRefusal = c.hiddenRefusal;
        broker.setBehaviour(b);
        etrOrderNo = QStringLiteral("99");
        EXPECT_EQ(runStep(1), c.code) << c.name;
        EXPECT_EQ(etrOrderNo, QString::fromUtf8(c.orderNo)) << c.name;
    }
    // Only the two Templates::Shown cases show both an acceptance and a refusal, so the
    // both-phrases log line appears exactly twice.
    EXPECT_EQ(logLines().count(QStringLiteral("★注文受付と注文エラーの両方の文言があるため結果不明")), 2);
    EXPECT_EQ(broker.orders().size(), std::size(cases));
}

// Each way of writing a page as `from` replaced by `to`.
std::function<QString(const QString &)> replacing(const QString &from, const QString &to)
{
    // html is taken by value, so the lambda returns a changed copy. QString::replace changes every
    // occurrence of from, not only the first.
    return [from, to](QString html) { return html.replace(from, to); };
}

// The login heading or the login button may carry the text a browser shows: the login is
// made as on the plain page.
TEST_F(BrokerDriver, TheLoginIsMadeWhereTheHeadingIsAnImageOrTheLabelIsOnTheButton)
{
    // The plain page's heading and login button, written exactly as the site serves them, so that
    // replace finds them.
    const QString heading = QStringLiteral("<h1>お客様サイトへログイン</h1>");
    const QString button = QStringLiteral("<input type=\"submit\" name=\"ACT_login\" value=\"ログイン\">");
    const struct {
        const char *name;
        std::function<QString(const QString &)> rewrite;
    } cases[] = {
        {"the plain page", {}},
        {"the heading as an image",
         replacing(heading, QStringLiteral("<h1><img src=\"login.gif\" alt=\"お客様サイトへログイン\"></h1>"))},
        {"the label on the button",
         [&](QString html) {
             return html.replace(heading, QString())
                 .replace(button,
                          QStringLiteral("<input type=\"submit\" name=\"ACT_login\" value=\"サイトへログイン\">"));
         }},
        {"an image button",
         [&](QString html) {
             return html.replace(heading, QString())
                 .replace(button, QStringLiteral("<input type=\"image\" name=\"ACT_login\" src=\"b.gif\" "
                                                 "alt=\"お客様サイトへログイン\">"));
         }},
    };
    for (const auto &c : cases) {
        Behaviour b;
        b.rewrite = c.rewrite;
        broker.setBehaviour(b);
        // Ending the site's sessions makes every case start logged out, so each one has to make
        // its own login.
        broker.endSessions();
        const int loginsBefore = postsTo("/ETGate/login");
        EXPECT_EQ(runStep(2), 0) << c.name;
        // Exactly one new login POST per case: the login is made once and is not retried.
        EXPECT_EQ(postsTo("/ETGate/login"), loginsBefore + 1) << c.name;
    }
}

// An acceptance a browser shows as an image's text or in a read-only field is accepted, and
// so is one beside a message of an error, as the page shows the acceptance and its summary.
// A refusal whose page hides the acceptance by its own style sheet stores no order, and a
// page that nests deeper than a browser keeps its tree leaves the outcome unknown: no order
// number is taken from either.
TEST_F(BrokerDriver, AnAcceptanceIsReadAsABrowserShowsIt)
{
    using Templates = Behaviour::Templates;
    const QString ok = QStringLiteral("<p class=\"ok\">ご注文を受け付けました。</p>");
    const QString refusal = QStringLiteral("ただいまご注文を受け付けできませんでした。");
    const QString generic = QStringLiteral("ご注文を承ることができませんでした。");
    // Builds a rewrite that adds the given style sheet to the head and swaps the specific refusal
    // text for a generic one, so that only the hidden acceptance block could suggest an
    // acceptance.
    const auto refusedWithSheet = [&](const QString &sheet) {
        return [=](QString html) {
            return html
                .replace(QStringLiteral("</head>"),
                         QStringLiteral("<style>") + sheet + QStringLiteral("</style></head>"))
                .replace(refusal, generic);
        };
    };
    // The answer to the order, its content inside `depth` blocks.
    const auto wrapped = [](int depth) {
        return [depth](QString html) {
            // Only the answer page containing the acceptance is wrapped; every other page of the
            // step is left as it is.
            if (!html.contains(QStringLiteral("ご注文を受け付けました")))
                return html;
            // depth opening divs go after <body> and depth closing divs before </body>. For
            // example, depth 2 gives <body><div><div> … </div></div></body>.
            return html
                .replace(QStringLiteral("<body>"), QStringLiteral("<body>") + QStringLiteral("<div>").repeated(depth))
                .replace(QStringLiteral("</body>"),
                         QStringLiteral("</div>").repeated(depth) + QStringLiteral("</body>"));
        };
    };
    const struct {
        const char *name;
        int refusal;
        Templates templates;
        std::function<QString(const QString &)> rewrite;
        int code;
    } cases[] = {
        {"the plain acceptance", 0, Templates::None, {}, 0},
        {"the acceptance as an image", 0, Templates::None,
         replacing(ok, QStringLiteral("<p class=\"ok\"><img src=\"ok.gif\" alt=\"ご注文を受け付けました。\"></p>")), 0},
        {"the acceptance in a read-only field", 0, Templates::None,
         replacing(ok, QStringLiteral(
                           "<p><input type=\"text\" size=\"40\" readonly value=\"ご注文を受け付けました。\"></p>")),
         0},
        {"the acceptance in 100 blocks", 0, Templates::None, wrapped(100), 0},
        {"an acceptance beside a generic error", 0, Templates::None,
         replacing(ok, ok + QStringLiteral("<p>システムエラーが発生しました。</p>")), 0},
        {"an acceptance in 15,000 blocks", 0, Templates::None, wrapped(15000), 90},
        {"a generic refusal, the acceptance hidden by a class rule", 1, Templates::Shown,
         refusedWithSheet(QStringLiteral(".template { display: none }")), 90},
        {"a generic refusal, the acceptance hidden by a child rule", 1, Templates::Shown,
         refusedWithSheet(QStringLiteral("body > div.template:first-child { display: none }")), 90},
        {"a generic refusal, the acceptance hidden inline with a comment", 1, Templates::Shown,
         [&](QString html) {
             // The comment inside the inline display value must still be taken as display:none.
             return html
                 .replace(QStringLiteral("<div class=\"template\">"),
                          QStringLiteral("<div class=\"template\" style=\"display:/**/none\">"))
                 .replace(refusal, generic);
         },
         90},
        {"a generic refusal, the acceptance in a canvas", 1, Templates::Shown,
         [&](QString html) {
             // Content inside a canvas counts as not shown.
             return html.replace(QStringLiteral("<div class=\"template\">"), QStringLiteral("<canvas><div>"))
                 .replace(refusal, generic);
         },
         90},
    };
    for (const auto &c : cases) {
        Behaviour b;
        b.refusal = c.refusal;
        b.templates = c.templates;
        b.rewrite = c.rewrite;
        broker.setBehaviour(b);
        etrOrderNo = QStringLiteral("99");
        EXPECT_EQ(runStep(1), c.code) << c.name;
        // On success, the order number must be the one the site gave the order this case sent.
        if (c.code == 0) {
            EXPECT_EQ(etrOrderNo, broker.orders().last().orderNumber) << c.name;
        } else {
            // In each case that does not succeed, the sentinel stays and the reservation holds
            // code 90.
            EXPECT_EQ(etrOrderNo, QStringLiteral("99")) << c.name << ": no number taken from the page";
            EXPECT_EQ(stored(1).first, 90) << c.name;
        }
    }
    EXPECT_EQ(broker.orders().size(), std::size(cases)) << "one order per step, none sent again";
}

// Each way of writing a page with `piece` added before the end of its head or its body.
std::function<QString(const QString &)> inHead(const QString &piece)
{
    // The piece goes directly before </head>, after whatever the page already has in its head.
    return replacing(QStringLiteral("</head>"), piece + QStringLiteral("</head>"));
}
std::function<QString(const QString &)> inBody(const QString &piece)
{
    // The piece goes directly before </body>, so it follows all of the page's own content.
    return replacing(QStringLiteral("</body>"), piece + QStringLiteral("</body>"));
}

// A site's own style and script in the head of every page, with the login form, the order
// summary and the cash table each put inside `open` ... `close`, and the body's content
// inside `bodyOpen` ... `bodyClose`.
struct SiteStyle {
    // Markup added at the end of the head on every page, usually a style block and sometimes a
    // script.
    QString head;
    // Wrapped around each block that styled() looks for; when left empty, nothing is wrapped.
    QString open;
    QString close;
    QString bodyOpen = QStringLiteral("<body>");
    QString bodyClose = QStringLiteral("</body>");
    // Replaces the opening "<html" so a class such as "no-js" can be put on the root element.
    QString htmlTag = QStringLiteral("<html");
};
std::function<QString(const QString &)> styled(const SiteStyle &style)
{
    return [style](QString html) {
        // The document-level replacements come first; the block wrapping below then searches in
        // the changed page.
        html.replace(QStringLiteral("<html"), style.htmlTag)
            .replace(QStringLiteral("</head>"), style.head + QStringLiteral("</head>"))
            .replace(QStringLiteral("<body>"), style.bodyOpen)
            .replace(QStringLiteral("</body>"), style.bodyClose);
        // Three blocks, each given as start text and end text: the login heading through the end
        // of its form, the order summary table, and the cash table.
        const QString blocks[][2] = {
            {QStringLiteral("<h1>お客様サイトへログイン</h1>"), QStringLiteral("</form>")},
            {QStringLiteral("<table class=\"summary\">"), QStringLiteral("</table>")},
            {QStringLiteral("<table class=\"cash\">"), QStringLiteral("</table>")},
        };
        for (const auto &[start, end] : blocks) {
            const qsizetype from = html.indexOf(start);
            // A page without this block, such as a login page without the summary table, is left
            // unchanged for that block.
            if (from < 0)
                continue;
            // The closing wrapper is inserted first because inserting the opening one at from
            // would shift the offset of the end. The end is searched for from the start, so it is
            // the end of this block.
            html.insert(html.indexOf(end, from) + end.size(), style.close);
            html.insert(from, style.open);
        }
        return html;
    };
}

// The ordinary ways a site's own style hides a block from one reader and shows it to a
// desktop browser: a mobile-first rule shown again from 768 pixels on, an accordion whose
// open item shows, a class "no-js" or "is-loading" that the page's script lifts, and a hidden
// error box whose selector list holds a selector the reader does not read, or whose style
// block is for "only screen".
std::vector<std::pair<const char *, SiteStyle>> ordinarySiteStyles()
{
    // A shown error message that a style rule hides; the two error-box styles below check that
    // this rule is handled correctly.
    const QString errorBox = QStringLiteral("<div class=\"err\" role=\"alert\">買付余力が不足しております｡</div>\n");
    // Each entry gives a name used in failure messages and a SiteStyle for styled(); fields left
    // out keep their defaults.
    return {
        {"mobile-first style shown again on a wide screen",
         {QStringLiteral("<style type=\"text/css\">\n#main .pc-only { display: none; }\n"
                         "@media (min-width: 768px) {\n  #main .pc-only { display: block; }\n}\n</style>\n"),
          QStringLiteral("<div class=\"pc-only\">"), QStringLiteral("</div>"),
          QStringLiteral("<body>\n<div id=\"main\">"), QStringLiteral("</div>\n</body>")}},
        {"an accordion written in style only",
         {QStringLiteral("<style>\n.acc dd { display: none; }\n.acc dt.open + dd { display: block; }\n</style>\n"),
          QStringLiteral("<dl class=\"acc\"><dt class=\"open\">ご注文内容</dt><dd>"), QStringLiteral("</dd></dl>")}},
        {"a no-js class the page's script switches",
         {QStringLiteral("<style>.no-js .js-only { display: none; }</style>\n<script>document.documentElement."
                         "className = document.documentElement.className.replace('no-js', 'js');</script>\n"),
          QStringLiteral("<div class=\"js-only\">"), QStringLiteral("</div>"), QStringLiteral("<body>"),
          QStringLiteral("</body>"), QStringLiteral("<html class=\"no-js\"")}},
        {"a loading screen the page's script lifts",
         {QStringLiteral("<style>body.is-loading #main { visibility: hidden; }\n.loader { display: none; }\n"
                         "body.is-loading .loader { display: block; }</style>\n<script>window.onload = function () "
                         "{ document.body.classList.remove('is-loading'); };</script>\n"),
          QString(), QString(),
          QStringLiteral("<body class=\"is-loading\">\n<div class=\"loader\">読み込み中…</div>\n<div id=\"main\">"),
          QStringLiteral("</div>\n</body>")}},
        {"an error box hidden by a selector list holding an attribute selector",
         {QStringLiteral("<style>.err, [role=\"dialog\"] { display: none; }</style>\n"), QString(), QString(),
          QStringLiteral("<body>\n") + errorBox}},
        {"an error box hidden by a style block for only screen",
         {QStringLiteral("<style type=\"text/css\" media=\"only screen\">.err { display: none; }</style>\n"), QString(),
          QString(), QStringLiteral("<body>\n") + errorBox}},
    };
}

// Pages as a real site writes them, one ordinary shape at a time and all of them at once,
// are read through every step: the login is made, the balance read, and a limit and a market
// order are accepted with their numbers. Notes, links, help boxes, attributes and scripts
// say nothing of the order; a frame guard hides nothing; unclosed links cap nothing; what
// the site's own style shows a desktop browser is shown.
TEST_F(BrokerDriver, OrdinaryPagesOfARealSiteAreReadThroughEveryStep)
{
    // A linked sheet the site does not serve; the shapes that use it have help and dialog boxes
    // the linked sheet alone would hide.
    const QString sheet = QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"/css/common.css\">\n");
    struct Shape {
        std::string name;
        std::function<QString(const QString &)> rewrite;
        bool fullSite;
    };
    // Each shape is one ordinary addition to every page. The last shape turns on the whole-site
    // pages with no rewrite, and the site styles are appended below, each applied to the whole
    // site.
    std::vector<Shape> shapes = {
        {"a note that nothing can be corrected after execution",
         inBody(QStringLiteral("<p class=\"note\">※約定後の訂正・取消はできません。</p>")), false},
        {"a note that this order takes no correction",
         inBody(QStringLiteral("<p class=\"note\">※この注文は訂正・取消を受け付けられません。</p>")), false},
        {"a footer linking the inquiries on errors", inBody(fakebroker::siteFooter(true)), false},
        {"a help box on errors hidden by a linked sheet",
         [&](const QString &html) { return inBody(fakebroker::siteHelpBox())(inHead(sheet)(html)); }, false},
        {"a logo falling back by onerror", inBody(fakebroker::siteLogo()), false},
        {"a search box with aria attributes", inBody(fakebroker::siteSearchBox()), false},
        {"a frame guard", inHead(fakebroker::frameGuard()), false},
        {"13 notes headed by anchors", inBody(fakebroker::siteNotes()), false},
        {"a menu of 13 unclosed links", inBody(fakebroker::siteMenu()), false},
        {"a notice bar on an outage that is over", inBody(fakebroker::siteNoticeBar()), false},
        {"news of faults that came up", inBody(fakebroker::siteNews()), false},
        {"an apology for orders not taken", inBody(fakebroker::siteApology()), false},
        {"questions on order errors and a quoted message", inBody(fakebroker::siteFaq()), false},
        {"dialogs on a communication error hidden by style sheets",
         [&](const QString &html) { return inBody(fakebroker::siteDialogs())(inHead(sheet)(html)); }, false},
        {"an alert that a notice mail failed", inBody(fakebroker::sitePersonalAlert()), false},
        {"the whole site", {}, true},
    };
    for (const auto &[name, style] : ordinarySiteStyles())
        shapes.push_back({std::string("the whole site with ") + name, styled(style), true});
    // Counts orders across all shapes; it gives each order a new reservation number from 101 and
    // the total the site must have accepted.
    int orders = 0;
    for (const auto &[name, rewrite, fullSite] : shapes) {
        Behaviour b;
        b.rewrite = rewrite;
        b.fullSite = fullSite;
        b.cash = QStringLiteral("2,345,678");
        broker.setBehaviour(b);
        // Sessions are ended so that each shape has to show that its login page is read.
        broker.endSessions();
        const int loginsBefore = postsTo("/ETGate/login");
        // Reset so that a figure left over from the previous shape cannot pass the check below.
        etrGenkinZandaka = 0;
        EXPECT_EQ(runStep(2), 0) << name;
        EXPECT_EQ(postsTo("/ETGate/login"), loginsBefore + 1) << name << ": the login was made";
        EXPECT_EQ(etrGenkinZandaka, 2345678) << name;
        // The default Behaviour has one holding.
        EXPECT_EQ(etrHoyuuCount, 1) << name;
        for (const int sasinari : {1, 2}) {
            const char *kind = sasinari == 1 ? ": limit order" : ": market order";
            ++orders;
            addReservation(orders + 100);
            etrOrder = {orders + 100, 1, 1, QStringLiteral("7203"), QStringLiteral("t1"), 100, sasinari, 1000};
            // Cleared so that an empty number after the step shows nothing was read.
            etrOrderNo.clear();
            const qsizetype sentBefore = broker.orders().size();
            EXPECT_EQ(runStep(1), 0) << name << kind;
            const QList<FakeBrokerSite::Order> sent = broker.orders();
            EXPECT_EQ(sent.size(), sentBefore + 1) << name << kind;
            EXPECT_FALSE(etrOrderNo.isEmpty()) << name << kind;
            // When no order was recorded, comparing against an empty string avoids taking last()
            // from an earlier shape's order.
            EXPECT_EQ(etrOrderNo, sent.size() > sentBefore ? sent.last().orderNumber : QString()) << name << kind;
        }
    }
    EXPECT_EQ(broker.acceptedOrderCount(), orders);
    // No page of any shape may leave an outcome unknown.
    EXPECT_TRUE(logLines().filter(QStringLiteral("結果不明")).isEmpty());
    // Checked on whatever page the browser was left on after the last step.
    EXPECT_TRUE(webOrder.document().bodyShownText().contains(QStringLiteral("8:00～15:00")))
        << "the characters CP932 has beyond Shift_JIS come through";
}

// Beside the site's ordinary pages, what the hostile pages hide or show still decides: a
// refusal whose page hides an acceptance stores no order, an acceptance beside a refusal the
// broker names stays unknown. A page that shows the acceptance with its summary beside any
// other message is an acceptance of the order its summary names.
TEST_F(BrokerDriver, HostileAnswersInsideARealSitesPagesStillHold)
{
    using Templates = Behaviour::Templates;
    const struct {
        const char *name;
        int refusal;
        Templates templates;
        std::function<QString(const QString &)> rewrite;
        int code;
        const char *orderNo;
    } cases[] = {
        {"a plain refusal, the acceptance hidden", 1, Templates::DisplayNone, {}, 90, "99"},
        {"a plain refusal, the acceptance hidden by a descendant rule", 1, Templates::Shown,
         inHead(QStringLiteral("<style>#contents div.template { display: none }</style>")), 90, "99"},
        {"a plain refusal, the acceptance hidden by a rule for every screen", 1, Templates::Shown,
         inHead(QStringLiteral("<style>@media screen { #contents div.template { display: none } }</style>")), 90, "99"},
        {"a plain refusal in a styled page, the acceptance hidden by a rule nothing shows again", 1, Templates::Shown,
         [](const QString &html) {
             // Combines three rules that show things again on a desktop browser with one that
             // hides div.template and that nothing shows again, so the acceptance stays hidden.
             return replacing(QStringLiteral("<html"), QStringLiteral("<html class=\"no-js\""))(
                 inHead(QStringLiteral("<style>.no-js .js-only { display: none } div.template { display: none }"
                                       " @media (min-width: 768px) { #contents .pc-only { display: block } }"
                                       " .tabs > div.active { display: block }</style>"))(html));
         },
         90, "99"},
        {"a refusal, the acceptance in a template", 2, Templates::TemplateElement, {}, 2, "99"},
        {"a refusal, the acceptance in a comment and a script", 3, Templates::CommentAndScript, {}, 3, "99"},
        {"a refusal beside a shown acceptance", 4, Templates::Shown, {}, 90, "99"},
        {"a plain refusal beside a shown acceptance", 1, Templates::Shown, {}, 0, "777777"},
    };
    for (const auto &c : cases) {
        Behaviour b;
        b.fullSite = true;
        b.refusal = c.refusal;
        b.templates = c.templates;
        b.rewrite = c.rewrite;
        broker.setBehaviour(b);
        etrOrderNo = QStringLiteral("99");
        EXPECT_EQ(runStep(1), c.code) << c.name;
        EXPECT_EQ(etrOrderNo, QString::fromUtf8(c.orderNo)) << c.name;
    }
    EXPECT_EQ(broker.orders().size(), std::size(cases)) << "one order per step, none sent again";
    // The site accepted none of these orders, including the one the page showed as accepted.
    EXPECT_EQ(broker.acceptedOrderCount(), 0);
}

// A login page a frame guard hides until its script runs is a login page; a page that shows
// nothing at all is not read yet, never a site that is still logged in.
TEST_F(BrokerDriver, ALoginPageIsNeverTakenForALoggedInSiteWhenItShowsNothing)
{
    Behaviour guarded;
    // The frame guard hides the page until its script runs; the login must still be made, once,
    // and the default cash figure read.
    guarded.rewrite = inHead(fakebroker::frameGuard());
    broker.setBehaviour(guarded);
    EXPECT_EQ(runStep(2), 0);
    EXPECT_EQ(postsTo("/ETGate/login"), 1);
    EXPECT_EQ(etrGenkinZandaka, 1234567);

    // Two login pages that show nothing: one whose body is hidden by its own style, and one whose
    // body holds only a script.
    const struct {
        const char *name;
        std::function<QString(const QString &)> rewrite;
    } blank[] = {
        {"a body hidden by its own style",
         replacing(QStringLiteral("<body>"), QStringLiteral("<body style=\"display:none\">"))},
        {"a body of scripts only",
         [](QString html) {
             // 6 is the length of "<body>", so from is the first character after the opening tag.
             // Everything up to </body> is replaced with the script.
             const qsizetype from = html.indexOf(QStringLiteral("<body>")) + 6;
             return html.replace(from, html.indexOf(QStringLiteral("</body>")) - from,
                                 QStringLiteral("<script>location.replace('/ETGate/');</script>"));
         }},
    };
    // Each case starts logged out. The step ends with 91 and no new login POST, so the total stays
    // at the one from the guarded case.
    for (const auto &c : blank) {
        Behaviour b;
        b.rewrite = c.rewrite;
        broker.setBehaviour(b);
        broker.endSessions();
        // Only the log lines this case writes are checked, counted from the size before the step.
        const qsizetype before = logLines().size();
        // A shorter tick deadline shortens the retries a blank page goes through.
        EXPECT_EQ(runStep(2, std::chrono::milliseconds(250)), 91) << c.name;
        EXPECT_EQ(postsTo("/ETGate/login"), 1) << c.name;
        const QStringList log = logLines().mid(before);
        EXPECT_FALSE(log.contains(kLoginSkipped)) << c.name;
        EXPECT_FALSE(log.contains(kMenuStart)) << c.name;
        // The nothing-shown failure appears four times for the one step.
        EXPECT_EQ(log.count(QStringLiteral("証券会社画面の処理失敗:画面に何も表示されていません")), 4) << c.name;
    }
}

TEST_F(BrokerDriver, EachAcceptedOrderLeavesANoticeMailInTheReadersLayout)
{
    // The site writes its notice mails into the program directory, where the test reads them.
    broker.setMailDirectory(dir());
    Behaviour b;
    // The pages declare their encoding only in <meta>; the accepted order still produces a mail.
    b.metaOnly = true; // and the pages declare their code in <meta> only
    b.fillPrice = 1234;
    broker.setBehaviour(b);
    EXPECT_EQ(runStep(1), 0);
    QFile file(path(QStringLiteral("notice-100001.eml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray mail = file.readAll();
    // The blank CRLF line separates the headers from the body; the charset must be declared in the
    // headers.
    const qsizetype bodyAt = mail.indexOf("\r\n\r\n");
    ASSERT_GT(bodyAt, 0);
    EXPECT_TRUE(mail.left(bodyAt).contains("charset=ISO-2022-JP"));
    // The body is decoded as ISO-2022-JP and split into CRLF lines; each value is then found at a
    // fixed offset from the 約定日時 heading.
    const QStringList lines = text::decodeCharset(mail.mid(bodyAt + 4), "ISO-2022-JP").split(QStringLiteral("\r\n"));
    const qsizetype i = lines.indexOf(QStringLiteral("約定日時"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(lines.value(i + 1), QStringLiteral("2026-12-10 10:15"));
    EXPECT_EQ(lines.value(i + 3), QStringLiteral("100001"));
    EXPECT_EQ(lines.value(i + 4), QStringLiteral("現物買"));
    EXPECT_EQ(lines.value(i + 6), QStringLiteral("7203"));
    EXPECT_EQ(lines.value(i + 9), QStringLiteral("約定株数:100"));
    // The fill price 1234 is written with a thousands comma.
    EXPECT_EQ(lines.value(i + 10), QStringLiteral("約定単価:1,234"));

    b.refusal = 2;
    broker.setBehaviour(b);
    // A refused order writes no mail, so the directory still holds only the first one.
    runStep(1);
    EXPECT_EQ(QDir(dir()).entryList({QStringLiteral("*.eml")}).size(), 1) << "no mail for a refused order";
}

TEST_F(BrokerDriver, ServiceStoppedEndsTheStepAtOnce)
{
    Behaviour b;
    b.maintenance = true;
    broker.setBehaviour(b);
    // A stopped service ends both an order step and a balance step with 1001.
    EXPECT_EQ(runStep(1), 1001);
    EXPECT_EQ(runStep(2), 1001);
    EXPECT_TRUE(broker.orders().isEmpty());
    // Nothing was sent, so the reservation keeps its starting code 0 and is not marked.
    EXPECT_EQ(stored(1).first, 0) << "nothing was sent";

    // Once the order has left, a stopped service says nothing of its fate.
    Behaviour stoppedAtOrder;
    stoppedAtOrder.stoppedAtOrder = true;
    broker.setBehaviour(stoppedAtOrder);
    // When the stop appears only after the order has left, the outcome is unknown (90), and the
    // order was recorded once.
    EXPECT_EQ(runStep(1), 90);
    EXPECT_EQ(stored(1).first, 90);
    EXPECT_EQ(broker.orders().size(), 1);
}

TEST_F(BrokerDriver, ThreeRetriesThenCode91WithoutAnOrder)
{
    Behaviour missingButton;
    missingButton.menuWithoutReserved = true;
    Behaviour missingElement;
    missingElement.missingFormElement = QStringLiteral("trade_pwd");
    Behaviour noSendButton;
    noSendButton.missingFormElement = QStringLiteral("ACT_place");
    Behaviour noMarket;
    noMarket.markets = {QStringLiteral("TKY")};
    Behaviour wrongLogin;
    wrongLogin.wrongLogin = true;
    Behaviour serverError;
    serverError.http500 = true;
    // Each case breaks one thing a step needs. failedActionMode is the etrActionMode expected in
    // the error log line after the last retry.
    const struct {
        const char *name;
        Behaviour behaviour;
        const char *marketCode;
        int failedActionMode;
    } cases[] = {
        {"login refused", wrongLogin, "t1", 5}, // first: the others leave the site logged in
        {"menu without Reserved.", missingButton, "t1", 3},
        {"form element missing", missingElement, "t1", 5},
        {"no send button: nothing marked as sent", noSendButton, "t1", 5},
        {"no option for the market", noMarket, "o1", 5},
        {"HTTP 500", serverError, "t1", 3},
    };
    for (const auto &c : cases) {
        broker.setBehaviour(c.behaviour);
        // The no-market case asks for o1, which is sent as OSK, while the site offers only TKY.
        etrOrder.市場コード = QString::fromUtf8(c.marketCode);
        EXPECT_EQ(runStep(1, std::chrono::milliseconds(250)), 91) << c.name;
        const QStringList log = logLines();
        // The log grows across cases, so the search starts from this case's last first-retry line.
        const qsizetype first = log.lastIndexOf(retryLine(1));
        ASSERT_GE(first, 0) << c.name;
        // Retries 2 and 3 must follow that first retry.
        EXPECT_EQ(log.indexOf(retryLine(2), first) > first && log.indexOf(retryLine(3), first) > first, true) << c.name;
        EXPECT_TRUE(log.contains(QStringLiteral("証券会社アクセスエラー(etrError=91/etrRunningMode=2/etrActionMode=%1)")
                                     .arg(c.failedActionMode)))
            << c.name;
        EXPECT_TRUE(broker.orders().isEmpty()) << c.name;
        // No failure here may mark the reservation or send an order; even a missing send button
        // leaves the row at 0.
        EXPECT_EQ(stored(1).first, 0) << c.name;
        EXPECT_FALSE(broker::orderSent) << c.name;
    }
    const QStringList log = logLines();
    // The failure names the exchange and the market code it came from.
    EXPECT_TRUE(log.filter(QStringLiteral("OSK(市場コード:o1)")).size() > 0) << "the market is named";
    EXPECT_TRUE(log.contains(QStringLiteral("証券会社画面の処理失敗:画面に名前が「trade_pwd」の要素がありません")))
        << "the missing element is named";
}

TEST_F(BrokerDriver, AnUnreadableAnswerAfterTheOrderLeftStaysUnknown)
{
    Behaviour missingRow;
    missingRow.missingAcceptanceRow = true;
    Behaviour dropped;
    dropped.dropAfterOrder = true;
    // Both the missing acceptance row and the dropped connection happen after the order has left,
    // so each must end as unknown (90) with no order number.
    for (const Behaviour &b : {missingRow, dropped}) {
        broker.setBehaviour(b);
        EXPECT_EQ(runStep(1, std::chrono::milliseconds(250)), 90);
        EXPECT_EQ(stored(1).first, 90);
        EXPECT_TRUE(etrOrderNo.isEmpty()) << "no number read from a partial page";
    }
    // The site took both orders, and the driver did not send either one again.
    EXPECT_EQ(broker.acceptedOrderCount(), 2) << "the broker took both orders: neither may be sent again";
    EXPECT_EQ(broker.orders().size(), 2);
}

TEST_F(BrokerDriver, ASlowAcceptancePageIsReadWhenItCompletesNotAsARefusal)
{
    Behaviour slow;
    // 700 ms is longer than runStep's 400 ms deadline, so a tick comes before the answer completes
    // and one retry is logged.
    slow.slowAnswer = std::chrono::milliseconds(700);
    broker.setBehaviour(slow);
    EXPECT_EQ(runStep(1), 0);
    EXPECT_EQ(etrOrderNo, QStringLiteral("100001"));
    const QStringList log = logLines();
    EXPECT_TRUE(log.contains(retryLine(1)));
    // The late page is read as an acceptance when it completes, and no ★エラーHTML line is written
    // for the page seen before it.
    EXPECT_TRUE(log.filter(QStringLiteral("★エラーHTML:")).isEmpty());
    EXPECT_EQ(broker.orders().size(), 1);
}

TEST_F(BrokerDriver, ClosingAStepWhoseOrderLeftGivesUnknown)
{
    Behaviour slow;
    // A 3,000 ms answer keeps the order's page loading, so etrClose is called while the outcome is
    // still open.
    slow.slowAnswer = std::chrono::milliseconds(3000);
    broker.setBehaviour(slow);
    etrOpen(webOrder, 1);
    etrLogin(webOrder);
    etrRunningMode = 1;
    // Ticks until the driver reports the order as sent, for at most ten ticks.
    for (int tick = 0; tick < 10 && !broker::orderSent; ++tick) {
        waitForTick(std::chrono::milliseconds(400));
        etrAction(webOrder, mstrPageURL);
    }
    ASSERT_TRUE(broker::orderSent);
    // Closing after the order has left gives 90 and marks the reservation with it.
    EXPECT_EQ(etrClose(), 90);
    EXPECT_EQ(stored(1).first, 90);

    // A step closed before anything was sent has no result either: never a success.
    etrOpen(webOrder, 2);
    etrLogin(webOrder);
    etrRunningMode = 1;
    EXPECT_EQ(etrClose(), 91);
}

TEST_F(BrokerDriver, NoOrderWhenTheStoreCannotMarkIt)
{
    etrOrder.予約番号 = 999; // no such reservation
    // Reservation 999 does not exist, so the driver cannot mark it. It sends nothing and the step
    // ends with 91.
    EXPECT_EQ(runStep(1, std::chrono::milliseconds(250)), 91);
    EXPECT_TRUE(broker.orders().isEmpty());
}

// A store that cannot record the order is no fault of the page: the database error leaves
// the step for the program's error boundary at once, with nothing sent and no retry.
TEST_F(BrokerDriver, AStoreThatCannotRecordTheOrderIsAnErrorNotARetry)
{
    // SQLite's query_only makes the working database reject every write, so marking the
    // reservation before the order fails.
    gcnDB.execute(QStringLiteral("PRAGMA query_only = ON")); // every write to the working database fails
    try {
        runStep(1);
        ADD_FAILURE() << "the step went on without the store";
    } catch (const db::Error &e) {
        // The error reaches the test as a db::Error that names the database file.
        EXPECT_TRUE(e.message().contains(path(QStringLiteral("Nimbra.mdb")))) << e.message().toStdString();
    }
    // Writes are allowed again so that the checks below and TearDown run against a normal
    // database.
    gcnDB.execute(QStringLiteral("PRAGMA query_only = OFF"));
    EXPECT_TRUE(broker.orders().isEmpty());
    EXPECT_FALSE(broker::orderSent);
    EXPECT_EQ(stored(1).first, 0);
    const QStringList log = logLines();
    // A store failure is not treated as a page failure, so no page-failure line and no retry line
    // is written.
    EXPECT_TRUE(log.filter(QStringLiteral("証券会社画面の処理失敗")).isEmpty());
    EXPECT_FALSE(log.contains(retryLine(1)));
}

TEST_F(BrokerDriver, AnExpiredSessionOnTheAccountPageIsLoginRequired)
{
    Behaviour expired;
    expired.sessionExpired = true;
    broker.setBehaviour(expired);
    etrGenkinZandaka = 777;
    // An expired session on the account page ends the step with 101 and leaves the cash as it was.
    EXPECT_EQ(runStep(2), 101);
    EXPECT_EQ(etrGenkinZandaka, 777);
}

// A hidden sample of the cash cell before the real one is not what the page shows.
TEST_F(BrokerDriver, TheCashIsReadFromTheCellThePageShows)
{
    Behaviour b;
    // A hidden sample cell comes before the real one; only the shown cell's figure may be read.
    b.sampleCash = QStringLiteral("99,999,999");
    b.cash = QStringLiteral("1,500,000");
    broker.setBehaviour(b);
    EXPECT_EQ(runStep(2), 0);
    EXPECT_EQ(etrGenkinZandaka, 1500000);
    EXPECT_EQ(etrHoyuuCount, 1);
}

TEST_F(BrokerDriver, AccountPageWithoutACashFigureKeepsTheCash)
{
    Behaviour noLabel;
    noLabel.cashLabel = false;
    Behaviour noDigit;
    noDigit.cash = QStringLiteral("---");
    // A page with no cash label, or a cash cell with no digits, ends the step with 91, and the
    // earlier cash value is kept.
    for (const Behaviour &b : {noLabel, noDigit}) {
        broker.setBehaviour(b);
        etrGenkinZandaka = 777;
        EXPECT_EQ(runStep(2, std::chrono::milliseconds(250)), 91);
        EXPECT_EQ(etrGenkinZandaka, 777);
    }
}

TEST_F(BrokerDriver, PageOutsideTheBrokerChangesNothing)
{
    // No login and no ticks: each call passes a URL directly, as if that page had completed.
    etrOpen(webOrder, 1);
    etrRunningMode = 1;
    // Three URLs that are not the broker: another loopback address, a foreign host whose query
    // contains the broker's address, and the broker's host on another port.
    etrAction(webOrder, QStringLiteral("http://127.0.0.2/ETGate/"));
    etrAction(webOrder, QStringLiteral("http://evil.test/?127.0.0.1"));
    QUrl otherPort(broker.baseUrl() + QStringLiteral("ETGate/"));
    otherPort.setPort(otherPort.port() + 1);
    etrAction(webOrder, otherPort.toString()); // the broker's host, another server
    // Every counter stays at its opening value, so none of the three pages caused any action.
    EXPECT_EQ(etrRunningMode, 1);
    EXPECT_EQ(etrActionMode, 1);
    EXPECT_EQ(etrRetryCount, 0);
    EXPECT_EQ(etrError, 0);
}

// A login or order form whose action leads to another host is not sent: neither password
// leaves, and the step ends with its own code, not as an order of unknown outcome.
TEST_F(BrokerDriver, FormsAreSentToTheBrokerOnly)
{
    // The site's own pages point their forms at "localhost", a host name other than the broker's.
    const OtherServer elsewhere(QStringLiteral("localhost"));
    const QString elsewhereBase = elsewhere.base;

    Behaviour foreignForms;
    foreignForms.formsTo = elsewhereBase;
    broker.setBehaviour(foreignForms);
    // The login form is not sent, so there is no login POST and the step ends with 1004.
    EXPECT_EQ(runStep(1), 1004) << "login form";
    EXPECT_EQ(postsTo("/ETGate/login"), 0);

    broker.setBehaviour(Behaviour());
    // One ordinary step logs in, so the next order step goes straight to the order form.
    EXPECT_EQ(runStep(2), 0) << "logged in now: the next step goes straight to the order form";
    broker.setBehaviour(foreignForms);
    EXPECT_EQ(runStep(1), 1004) << "order form";
    // The order form is not sent either, so the driver does not mark the order as sent and the
    // site records no order.
    EXPECT_FALSE(broker::orderSent);
    EXPECT_TRUE(broker.orders().isEmpty());

    // Gives any request that did go out time to arrive before the other server's counter is read.
    QSignalSpy(&webOrder, &browser::Browser::DocumentComplete).wait(300);
    EXPECT_EQ(elsewhere.reached, 0) << "nothing reached the other host";
    const QStringList log = logLines();
    // Exactly two refusals to send are logged, one for the login form and one for the order form,
    // each naming the foreign base URL.
    EXPECT_EQ(log.filter(QStringLiteral("★送信先が証券会社のサイトではないため送信しない(") + elsewhereBase).size(), 2);
    EXPECT_FALSE(log.join(u'\n').contains(QStringLiteral("secret")));
}

// A login or order form posted to the broker and answered with a redirect to another
// server goes no further: a 307 would post it, with its password, again there.
TEST_F(BrokerDriver, ARedirectNeverCarriesAFormOffTheBroker)
{
    // Same loopback address as the broker but another port, so the redirect target differs from
    // the broker only by its port.
    const OtherServer elsewhere(QStringLiteral("127.0.0.1"));
    const QString elsewhereBase = elsewhere.base;

    Behaviour redirected;
    redirected.redirectFormsTo = elsewhereBase;
    broker.setBehaviour(redirected);
    // The login POST reached the broker, but its redirect was not followed, so the step ends with
    // 1005.
    EXPECT_EQ(runStep(1), 1005) << "login form: the broker took it, its redirect was not followed";
    EXPECT_EQ(postsTo("/ETGate/login"), 1);

    broker.setBehaviour(Behaviour());
    EXPECT_EQ(runStep(2), 0) << "logged in now: the next step goes straight to the order form";
    broker.setBehaviour(redirected);
    // The order POST reached the broker before the redirect, so its outcome is unknown (90) and
    // the reservation holds 90.
    EXPECT_EQ(runStep(1), 90) << "the order reached the broker's host: its outcome is unknown";
    EXPECT_EQ(postsTo("/ETGate/order"), 1);
    EXPECT_EQ(stored(1).first, 90);

    QSignalSpy(&webOrder, &browser::Browser::DocumentComplete).wait(300);
    EXPECT_EQ(elsewhere.reached, 0) << "nothing reached the other server";
    const QStringList log = logLines();
    EXPECT_EQ(log.filter(QStringLiteral("★証券会社は要求を受けたが、応答の転送先へは進まない(") + elsewhereBase).size(),
              2);
    // Both forms were sent to the broker, so no refusal to send is logged, only the two redirects
    // not followed.
    EXPECT_TRUE(log.filter(QStringLiteral("送信しない")).isEmpty()) << "the forms were sent";
    EXPECT_FALSE(log.join(u'\n').contains(QStringLiteral("secret")));
}

TEST_F(BrokerDriver, PaperModeNeverReachesTheBroker)
{
    // This setting makes etrOpen end each step at once with 1002, before any request is made.
    sysBS.SelZituKounyu = 1;
    for (int kind : {1, 2}) {
        etrOpen(webOrder, kind);
        EXPECT_EQ(etrRunningMode, 3);
        EXPECT_EQ(etrError, 1002);
        EXPECT_TRUE(etrLogin(webOrder).isEmpty());
        // Setting the mode to 1 checks that etrAction, given a broker URL, still does nothing and
        // leaves the step ended.
        etrRunningMode = 1; // as the opener does after etrLogin
        etrAction(webOrder, broker.baseUrl() + QStringLiteral("ETGate/"));
        EXPECT_EQ(etrRunningMode, 3);
        EXPECT_EQ(etrClose(), 1002);
    }
    // Gives any stray navigation time to reach the site before its request list is checked.
    QSignalSpy(&webOrder, &browser::Browser::DocumentComplete).wait(200);
    EXPECT_TRUE(broker.requests().isEmpty());
    EXPECT_EQ(logLines().count(QStringLiteral("★実購入せずに動作中のため証券会社に接続しない")), 2);
}

TEST_F(BrokerDriver, NoUsableBrokerAddressOpensNoStep)
{
    QFile site(path(QStringLiteral("Nimbra_site.ini")));
    ASSERT_TRUE(site.open(QIODevice::WriteOnly));
    // An address with no https scheme; etrOpen refuses it with 1003, and the log mentions https.
    site.write("[Hosts]\nBroker=http://broker.example.co.jp/\n");
    site.close();
    etrOpen(webOrder, 1);
    EXPECT_EQ(etrRunningMode, 3);
    EXPECT_EQ(etrError, 1003);
    EXPECT_TRUE(etrLogin(webOrder).isEmpty());
    EXPECT_TRUE(logLines().filter(QStringLiteral("https://")).size() > 0);
    // No request reaches the site, because the step never opened.
    EXPECT_TRUE(broker.requests().isEmpty());
}

} // namespace

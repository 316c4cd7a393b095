/*
 * Exercises net::fetch against a loopback HTTP server, and net::siteAddress against a site file
 * written into a temporary directory. TransferTest registers every route in SetUp and then starts
 * the server, so each test fetches from live handlers that reply with a fixed body, an HTTP error,
 * a redirect, an oversize body or a delay. The assertions read the fields of the returned result:
 * error number, error text, HTTP status, body and content type. SiteFileTest rewrites or removes
 * the file between calls, showing that each siteAddress call sees the file as it stands and
 * reports a problem text instead of failing when an entry or the file is absent.
 */
#include "platform/net/SiteFile.h"
#include "platform/net/Transfer.h"
#include "platform/sys/TerminationRequests.h"
#include "support/LoopbackHttpServer.h"
#include "support/TemporaryDirFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <csignal>

using namespace std::chrono_literals;

namespace {

class TransferTest : public ::testing::Test {
protected:
    // Every handler has to be registered before site.start(). The paths given here are the ones
    // the tests append to baseUrl().
    void SetUp() override
    {
        auto &s = site.server();
        s.Get("/page", [](const httplib::Request &, httplib::Response &res) {
            // The body is raw non-ASCII bytes with a declared charset, so the test can check that
            // fetch hands back the bytes unchanged and the Content-Type header as sent.
            res.set_content("\xb3\xf4\xb2\xc1", "text/html; charset=EUC-JP");
        });
        s.Get("/missing", [](const httplib::Request &, httplib::Response &res) {
            // The test expects a 404 with a body to give error 0 but succeeded() false, so
            // succeeded() must look at the HTTP status as well as the transfer error.
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        // This is a relative redirect to a route on the same server, which fetch is expected to
        // follow.
        s.Get("/moved", [](const httplib::Request &, httplib::Response &res) { res.set_redirect("/page"); });
        // This handler reaches the same port and path through the name localhost, yet the test
        // expects the redirect to be refused as foreign with status 302.
        s.Get("/elsewhere", [this](const httplib::Request &, httplib::Response &res) {
            res.set_redirect("http://localhost:" + std::to_string(site.port()) + "/page");
        });
        // The route redirects to itself without end. The test expects the redirect cap to stop it
        // with CURLE_TOO_MANY_REDIRECTS.
        s.Get("/loop", [](const httplib::Request &, httplib::Response &res) { res.set_redirect("/loop"); });
        // At 3000 bytes with a known length, the body is above the 2048-byte limit set in the
        // table test but below the default limit checked at its end.
        s.Get("/big", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(std::string(3000, 'x'), "text/html");
        });
        s.Get("/bigchunked", [](const httplib::Request &, httplib::Response &res) {
            // No length announced: the limit is found while the body arrives.
            res.set_chunked_content_provider("text/html", [](size_t, httplib::DataSink &sink) {
                // Five pieces of 1000 bytes give 5000 bytes, so the 2048 limit is crossed during
                // the third piece.
                const std::string piece(1000, 'y');
                for (int i = 0; i < 5; ++i)
                    sink.write(piece.data(), piece.size());
                sink.done();
                return true;
            });
        });
        // The reply is held for up to 60 s unless the server is stopping, so only the termination
        // request can end the fetch within the test's 20 s bound.
        s.Get("/stalled", [this](const httplib::Request &, httplib::Response &res) {
            site.waitUnlessStopping(60s);
            res.set_content("too late", "text/plain");
        });
        s.Get("/slow", [this](const httplib::Request &, httplib::Response &res) {
            // The 400 ms delay is longer than the 150 ms total timeout in
            // FailuresCarryNumberAndText, and long enough for the 10 ms timer in
            // TimersTickWhileTheCallerWaits to fire more than five times.
            site.waitUnlessStopping(400ms);
            res.set_content("late", "text/plain");
        });
        site.start();
    }

    // baseUrl() ends with a slash, because route names are appended to it directly.
    LoopbackHttpServer site;
};

} // namespace

TEST_F(TransferTest, ResponsesStatusAndRedirects)
{
    const net::TransferResult page = net::fetch(site.baseUrl() + QStringLiteral("page"));
    EXPECT_TRUE(page.succeeded());
    EXPECT_EQ(page.httpStatus, 200);
    EXPECT_EQ(page.body, QByteArray("\xb3\xf4\xb2\xc1"));
    EXPECT_EQ(page.contentType, QByteArray("text/html; charset=EUC-JP"));

    const net::TransferResult missing = net::fetch(site.baseUrl() + QStringLiteral("missing"));
    // An HTTP error status is not a transfer error: error stays 0 and the body is still delivered.
    EXPECT_EQ(missing.error, 0);
    EXPECT_FALSE(missing.succeeded());
    EXPECT_EQ(missing.httpStatus, 404);
    EXPECT_EQ(missing.body, QByteArray("not here"));

    const net::TransferResult moved = net::fetch(site.baseUrl() + QStringLiteral("moved"));
    EXPECT_TRUE(moved.succeeded());
    EXPECT_EQ(moved.body, page.body);
}

TEST_F(TransferTest, FailuresCarryNumberAndText)
{
    net::TransferOptions quick;
    // 150 ms runs out before the 400 ms reply arrives.
    quick.totalTimeout = 150ms;
    const net::TransferResult late = net::fetch(site.baseUrl() + QStringLiteral("slow"), quick);
    EXPECT_EQ(late.error, CURLE_OPERATION_TIMEDOUT);
    EXPECT_FALSE(late.errorText.isEmpty());
    // A transfer that times out returns no partial body.
    EXPECT_TRUE(late.body.isEmpty());

    // The address is taken before stop(), so the same URL is then tried with nothing listening.
    const QString closedBase = site.baseUrl();
    site.stop();
    const net::TransferResult refused = net::fetch(closedBase + QStringLiteral("page"));
    EXPECT_EQ(refused.error, CURLE_COULDNT_CONNECT);
    EXPECT_FALSE(refused.errorText.isEmpty());
    EXPECT_FALSE(refused.succeeded());

    // Only web addresses are fetched.
    const net::TransferResult local = net::fetch(QStringLiteral("file:///etc/passwd"));
    // A non-web scheme is expected to be rejected with curl's unsupported-protocol code, and
    // nothing is read.
    EXPECT_EQ(local.error, CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_TRUE(local.body.isEmpty());
}

// Redirects are followed only within the host asked for; a page past the size limit is
// not returned, whether its length is announced or not.
TEST_F(TransferTest, RedirectsStayOnTheHostAndBodiesWithinTheLimit)
{
    net::TransferOptions small;
    // 2048 bytes lies between the 4-byte page and the 3000- and 5000-byte bodies.
    small.maxBodyBytes = 2048;
    const struct {
        const char *path;
        int error;
        long status;
    } cases[] = {
        {"moved", 0, 200},
        {"elsewhere", net::kErrorForeignRedirect, 302},
        {"loop", CURLE_TOO_MANY_REDIRECTS, 302},
        {"big", net::kErrorBodyTooLarge, 200},
        {"bigchunked", net::kErrorBodyTooLarge, 200},
        {"page", 0, 200},
    };
    for (const auto &c : cases) {
        const net::TransferResult r = net::fetch(site.baseUrl() + QString::fromLatin1(c.path), small);
        EXPECT_EQ(r.error, c.error) << c.path;
        EXPECT_EQ(r.httpStatus, c.status) << c.path;
        // The error text is empty exactly when error is 0, for curl codes and net:: codes alike.
        EXPECT_EQ(r.errorText.isEmpty(), c.error == 0) << c.path;
        if (c.error != 0) {
            EXPECT_TRUE(r.body.isEmpty()) << c.path;
        }
    }
    // Without options, the same 3000-byte page passes, so the default limit is above 3000.
    EXPECT_EQ(net::fetch(site.baseUrl() + QStringLiteral("big")).body.size(), 3000) << "the default limit is larger";
}

// A request to end the program ends the transfer in hand, however long the site keeps
// silent, and one begun after it at once; neither brings a page.
TEST_F(TransferTest, ARequestToEndTheProgramEndsTheTransferInHand)
{
    // The watcher must exist before SIGTERM is raised, so the signal becomes a request instead of
    // ending the test process.
    const sys::TerminationRequests requests;
    // The single-shot timer can only fire if fetch keeps the Qt event loop running while it waits
    // on the stalled route.
    QTimer::singleShot(200, [] { std::raise(SIGTERM); });
    QElapsedTimer waited;
    waited.start();
    const net::TransferResult cut = net::fetch(site.baseUrl() + QStringLiteral("stalled"));
    // The bound is 20000 ms, against the 60 s that the handler would keep silent.
    EXPECT_LT(waited.elapsed(), 20000) << "the site keeps silent for a minute";
    EXPECT_EQ(cut.error, net::kErrorProgramEnding) << cut.errorText.toStdString();
    EXPECT_TRUE(cut.body.isEmpty());
    // The second fetch relies on the request still standing, so the test stops here if it is not.
    ASSERT_TRUE(sys::endRequested());
    // This route would answer at once, so an immediate kErrorProgramEnding shows the check happens
    // before any transfer starts.
    const net::TransferResult after = net::fetch(site.baseUrl() + QStringLiteral("page"));
    EXPECT_EQ(after.error, net::kErrorProgramEnding);
    EXPECT_TRUE(after.body.isEmpty());
}

TEST_F(TransferTest, TimersTickWhileTheCallerWaits)
{
    // The 10 ms timer needs about 400 ms of event processing to pass 5 ticks, which shows the wait
    // inside fetch lets timers run.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    const net::TransferResult late = net::fetch(site.baseUrl() + QStringLiteral("slow"));
    EXPECT_TRUE(late.succeeded());
    EXPECT_GT(ticks, 5);
}

class SiteFileTest : public TemporaryDirFixture {
protected:
    void writeSiteFile(const QByteArray &content)
    {
        // WriteOnly truncates, so each call replaces the whole file. The QFile closes on scope
        // exit, before the next siteAddress call reads the file.
        QFile file(path(QStringLiteral("Nimbra_site.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

TEST_F(SiteFileTest, JoinsBaseAndPathWithOneSlash)
{
    // The test data shows several rules: entries outside the hosts section are ignored, the
    // section and key names match regardless of case, spaces around keys and values are trimmed,
    // and a line starting with ';' is skipped. A base ending in "//" and a path starting with "/"
    // still join with a single slash.
    writeSiteFile("; quote sites\n[Other]\nYahoo=http://wrong/\n[hosts]\n"
                  " infoseek = http://127.0.0.1:8080/ \nYahoo=http://127.0.0.1:8081\n"
                  "Caution=https://example.test//\nConsent=127.0.0.1:9/\nTerms=http://127.0.0.1:8082/terms.html\n");
    const struct {
        const char *key;
        const char *path;
        const char *url;
    } cases[] = {
        {"Infoseek", "MnStock/sresult.html?search=1", "http://127.0.0.1:8080/MnStock/sresult.html?search=1"},
        {"Yahoo", "q?d=t&s=7203", "http://127.0.0.1:8081/q?d=t&s=7203"},
        {"Caution", "/net_trade/margin_trade/chuui/post.html",
         "https://example.test/net_trade/margin_trade/chuui/post.html"},
        {"Yahoo", "", "http://127.0.0.1:8081"}, // no path: the entry as written
        {"Terms", "", "http://127.0.0.1:8082/terms.html"},
    };
    for (const auto &c : cases) {
        const net::SiteAddress a = net::siteAddress(QString::fromLatin1(c.key), QString::fromLatin1(c.path));
        // Stops at the first bad case and shows its problem text.
        ASSERT_TRUE(a.ok()) << a.problem().toStdString();
        EXPECT_EQ(a.value(), QString::fromLatin1(c.url));
    }

    // The entry has no scheme, so the test expects a problem that names the key.
    const net::SiteAddress noScheme = net::siteAddress(QStringLiteral("Consent"), QStringLiteral("x"));
    EXPECT_FALSE(noScheme.ok());
    EXPECT_TRUE(noScheme.problem().contains(u"Consent"));
    // The expected message names the site file path and the section as [Hosts] for an absent key.
    const net::SiteAddress missing = net::siteAddress(QStringLiteral("Broker"), QStringLiteral("x"));
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.problem(), QStringLiteral("サイトファイル(") + net::siteFilePath() +
                                     QStringLiteral(")の[Hosts]にBrokerがありません。"));
}

// Rewriting the file between calls changes the result with no reload step.
TEST_F(SiteFileTest, AChangedFileTakesEffectAtTheNextRequest)
{
    writeSiteFile("[Hosts]\nInfoseek=http://127.0.0.1:8080/\n");
    EXPECT_EQ(net::siteAddress(QStringLiteral("Infoseek"), QStringLiteral("a")).value(),
              QStringLiteral("http://127.0.0.1:8080/a"));
    writeSiteFile("[Hosts]\nInfoseek=http://127.0.0.1:9090/\n");
    EXPECT_EQ(net::siteAddress(QStringLiteral("Infoseek"), QStringLiteral("a")).value(),
              QStringLiteral("http://127.0.0.1:9090/a"));
    // With the file removed, the same key no longer resolves.
    QFile::remove(path(QStringLiteral("Nimbra_site.ini")));
    EXPECT_FALSE(net::siteAddress(QStringLiteral("Infoseek"), QStringLiteral("a")).ok());
}

// No file is written in this test, so the temporary directory holds no site file.
TEST_F(SiteFileTest, MissingFileIsAProblemNotACrash)
{
    const net::SiteAddress a = net::siteAddress(QStringLiteral("Yahoo"), QStringLiteral("q"));
    EXPECT_FALSE(a.ok());
    EXPECT_FALSE(a.problem().isEmpty());
    EXPECT_TRUE(a.problem().contains(net::siteFilePath()));
}

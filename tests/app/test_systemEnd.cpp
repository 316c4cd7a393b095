// The program itself, started as a process and asked by the system to end (SIGTERM as a
// logout, a shutdown or `kill` sends it, SIGINT from Ctrl-C, SIGHUP from a closed
// terminal) at each moment of its life: it ends as closing its window does, once what runs
// has stopped by its own stop, broker left, database backed up, log closed, locks given
// back, exit code 0, and nothing new is begun after the request. Signals within the first
// seconds of the request (SIGHUP right after SIGTERM, as the init system sends them) are that
// same request; one repeated later, at a close held up, ends it at once.
#include "core/modRegistry.h"
#include "platform/db/Connection.h"
#include "platform/settings/SettingsStore.h"
#include "platform/sys/InstanceLock.h"
#include "platform/sys/TerminationRequests.h"
#include "support/FakeBrokerSite.h"
#include "support/FakePop3Server.h"
#include "support/FakeQuoteSite.h"
#include "support/ProgramDirFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

using namespace std::chrono_literals;

class SystemEnd : public ProgramDirFixture {
protected:
    // A user's program directory on the fake quote site, in paper mode with every login
    // and mailbox value stored, so that the program starts running by itself; no prices
    // yet, so the start-up fetches the history first.
    void SetUp() override
    {
        ProgramDirFixture::SetUp();
        site.start();
        layOutForSite(site);
        ASSERT_GT(broker.start(), 0);
        ASSERT_GT(mailbox.start(), 0);
        // One [Hosts] section naming the quote site and the broker.
        QFile siteFile(path(QStringLiteral("Nimbra_site.ini")));
        ASSERT_TRUE(siteFile.open(QIODevice::WriteOnly));
        siteFile.write((site.hostsLines() + broker.hostsLines().section(u'\n', 1)).toUtf8());
        siteFile.close();
        storeSettings(runningSettings(Mode::Paper));
    }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        ProgramDirFixture::TearDown();
    }

    // Paper mode, or real mode on the fake broker and mailbox; without the trade password
    // the login dialog opens at start-up.
    enum class Mode { Paper, Real, RealWithoutTradePassword };
    settings::Values runningSettings(Mode mode) const
    {
        return {{QStringLiteral("UserID"), QStringLiteral("U")},
                {QStringLiteral("Password"), QStringLiteral("P")},
                {QStringLiteral("Password2"), mode == Mode::RealWithoutTradePassword ? QString() : QStringLiteral("T")},
                {QStringLiteral("POP3Server"), mailbox.address()},
                {QStringLiteral("POPUserID"), QStringLiteral("u")},
                {QStringLiteral("POPPassword"), QStringLiteral("p")},
                {QStringLiteral("SelZituKounyu"), mode == Mode::Paper ? QStringLiteral("1") : QStringLiteral("0")}};
    }

    void start()
    {
        program.setProgram(QStringLiteral(NIMBRA_PROGRAM));
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start();
        ASSERT_TRUE(program.waitForStarted());
    }
    bool logged(const QString &line, int timeoutMs) const
    {
        return QTest::qWaitFor([&] { return logLines().contains(line); }, timeoutMs);
    }
    // Starts the program and waits until it runs by itself.
    void startRunning()
    {
        ASSERT_NO_FATAL_FAILURE(start());
        EXPECT_TRUE(logged(QStringLiteral("運転開始"), 90000)) << logLines().join(u'\n').toStdString();
    }
    // The processor time the program has used, in clock ticks.
    qint64 cpuTicks() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(program.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
    }
    // Waits until the program has used no processor time for half a second: it waits in a
    // window for a person.
    void waitUntilIdle() const
    {
        QElapsedTimer quiet;
        quiet.start();
        qint64 last = cpuTicks();
        const bool idle = QTest::qWaitFor(
            [&] {
                if (const qint64 now = cpuTicks(); now != last) {
                    last = now;
                    quiet.restart();
                }
                return quiet.elapsed() >= 500;
            },
            60000);
        ASSERT_TRUE(idle);
    }
    void signal(int number) const { ASSERT_EQ(::kill(pid_t(program.processId()), number), 0); }
    // Sends the request (`number`, then at once `followedBy` unless 0) and waits for the
    // program's end (fatal when it does not come); expects a normal exit, code 0. `tookMs`:
    // the time from the signal to the exit.
    void endBySignal(int number, qint64 &tookMs, int followedBy = 0)
    {
        QElapsedTimer ending;
        ending.start();
        signal(number);
        if (followedBy != 0)
            signal(followedBy);
        ASSERT_TRUE(program.waitForFinished(30000));
        tookMs = ending.elapsed();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    static QString settingsLock()
    {
        return settings::fileForKey(HKEY_LOCAL_MACHINE + u'\\' + settingsSubKey()) + QStringLiteral(".lock");
    }
    // The log's lines from the request on.
    QStringList linesSinceRequest() const
    {
        const QStringList lines = logLines();
        const qsizetype asked = lines.indexOf(QStringLiteral("システムから終了を要求されました"));
        return asked < 0 ? QStringList() : lines.mid(asked);
    }
    // No update, calculation, split pass, mail read or automatic start begun after the request.
    void expectNothingBegunAfterTheRequest() const
    {
        const QStringList since = linesSinceRequest();
        for (const QString &begun :
             {QStringLiteral("日次処理"), QStringLiteral("●計算処理開始"), QStringLiteral("●分割銘柄情報取得開始"),
              QStringLiteral("自動起動開始処理"), QStringLiteral("★RcvMail開始")})
            EXPECT_FALSE(since.contains(begun)) << begun.toStdString();
    }

    FakeQuoteSite site{{.seed = 5, .stocks = 3, .days = 10, .lastDay = {}}};
    FakeBrokerSite broker;
    QTemporaryDir maildrop;
    FakePop3Server mailbox{maildrop.path(), QStringLiteral("u"), QStringLiteral("p")};
    QProcess program;
};

TEST_F(SystemEnd, TermEndsTheRunInTheOrderOfTheWindowsClose)
{
    ASSERT_NO_FATAL_FAILURE(startRunning());
    signal(SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(backups().size(), 1) << "the exit backup";
    EXPECT_FALSE(QFile::exists(path(QStringLiteral(".Nimbra.lock")))) << "the lock is given back";
    const QStringList lines = linesSinceRequest();
    ASSERT_FALSE(lines.isEmpty()) << logLines().join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("etrClose実行開始"))) << "the broker is left";
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("バックアップ完了("))) << lines.last().toStdString();
}

// Another program holds the working database, so the close's backup waits for it. The hang-up
// right after the request is that same request; the user's Ctrl-C once the close has had its
// time ends the program at once, leaving no part of a backup behind.
TEST_F(SystemEnd, ARequestRepeatedAtACloseHeldUpEndsItAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(startRunning());
    // The run's first web tick has written the capital: the close reads nothing before its
    // backup.
    ASSERT_TRUE(logged(QStringLiteral("etrClose実行開始"), 60000));
    ASSERT_NO_FATAL_FAILURE(waitUntilIdle());
    db::Connection other;
    other.open(path(QStringLiteral("Nimbra.mdb")));
    other.executeScript(QStringLiteral("BEGIN EXCLUSIVE;"));
    const auto backupParts = [this] {
        return QDir(dir()).entryList({QStringLiteral("Nimbra[1-7].mdb.*")}, QDir::Files);
    };
    signal(SIGTERM);
    signal(SIGHUP);
    ASSERT_TRUE(logged(QStringLiteral("システムから終了を要求されました"), 10000));
    // The handler took the request before the log line was written: from here the window
    // is measured on the program's own clock too.
    QElapsedTimer sinceRequest;
    sinceRequest.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !backupParts().isEmpty(); }, 30000)) << "the backup waits";
    const qint64 windowMs = std::chrono::milliseconds(sys::kSameRequestWindow).count();
    QTest::qWait(int(std::max<qint64>(0, windowMs + 1000 - sinceRequest.elapsed())));
    ASSERT_EQ(program.state(), QProcess::Running) << "held up, not ended by the repeats";

    signal(SIGINT);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << "ended by the signal itself";
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_TRUE(backupParts().isEmpty()) << backupParts().join(u' ').toStdString();
    EXPECT_EQ(logLines().count(QStringLiteral("システムから終了を要求されました")), 1);
}

// `nohup` starts the program with SIGHUP ignored, so that it outlives its terminal: the
// hang-up leaves it running, and SIGTERM after it is the first request, ended in order.
TEST_F(SystemEnd, AStartUnderNohupKeepsTheHangUpIgnored)
{
    program.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
    ASSERT_NO_FATAL_FAILURE(startRunning());
    signal(SIGHUP);
    signal(SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "not ended at once as by a second request";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(backups().size(), 1);
    EXPECT_EQ(logLines().count(QStringLiteral("システムから終了を要求されました")), 1);
    EXPECT_TRUE(logLines().last().startsWith(QStringLiteral("バックアップ完了(")));
}

// The moments of the program's life at which the request comes, and each signal.
enum class Moment { SecondStart, Splash, LoginDialog, StartUpDownload, Idle };

// `followedBy`: a second signal sent at once after the first (the init system's SIGHUP
// after its SIGTERM), or 0.
struct EndCase {
    Moment moment;
    int signal;
    int followedBy = 0;
};

const char *signalName(int signal)
{
    return signal == SIGTERM ? "Term" : signal == SIGINT ? "Int" : "Hup";
}

std::string nameOf(const EndCase &c)
{
    static const char *const moments[] = {"SecondStart", "Splash", "LoginDialog", "StartUpDownload", "Idle"};
    std::string name = std::string(moments[int(c.moment)]) + signalName(c.signal);
    if (c.followedBy != 0)
        name += std::string("Then") + signalName(c.followedBy);
    return name;
}

std::string caseName(const testing::TestParamInfo<EndCase> &info)
{
    return nameOf(info.param);
}

void PrintTo(const EndCase &c, std::ostream *out)
{
    *out << nameOf(c);
}

class EndAtEachMoment : public SystemEnd, public testing::WithParamInterface<EndCase> {
protected:
    // Brings the program to the case's moment; false when the moment keeps the databases
    // closed (nothing to back up).
    bool reachMoment()
    {
        switch (GetParam().moment) {
        case Moment::SecondStart:
            // Another copy holds this folder.
            otherCopy = std::make_unique<sys::InstanceLock>(sys::programInstanceLockPath());
            EXPECT_EQ(otherCopy->acquire(), sys::InstanceLock::Result::Acquired);
            start();
            waitUntilIdle(); // "既に起動されています。" waits for its OK
            return false;
        case Moment::Splash:
            storeSettings(runningSettings(Mode::Real));
            start();
            EXPECT_TRUE(logged(QStringLiteral("スプラッシュ起動"), 60000));
            QTest::qWait(500);
            return true;
        case Moment::LoginDialog:
            storeSettings(runningSettings(Mode::RealWithoutTradePassword));
            start();
            EXPECT_TRUE(logged(QStringLiteral("ID入力チェック"), 60000));
            waitUntilIdle(); // "ログイン情報設定" waits for its input
            return true;
        case Moment::StartUpDownload:
            // Every page of the site comes half a second late.
            site.setTimeoutDelay(500ms);
            site.setFailure(FakeQuoteSite::Failure::Timeout);
            storeSettings(runningSettings(Mode::Real));
            start();
            EXPECT_TRUE(QTest::qWaitFor([this] { return site.requestCount() >= 3; }, 60000));
            return true;
        case Moment::Idle:
            startRunning();
            return true;
        }
        return false;
    }

    std::unique_ptr<sys::InstanceLock> otherCopy;
};

TEST_P(EndAtEachMoment, EndsInOrderAndBeginsNothingNew)
{
    const bool databasesOpen = reachMoment();
    ASSERT_FALSE(HasFailure());
    const bool wasRunning = logLines().contains(QStringLiteral("運転開始"));
    const int requestsBefore = site.requestCount();
    const qsizetype mailCommandsBefore = mailbox.commands().size();
    const qsizetype brokerRequestsBefore = broker.requests().size();
    // The stop waits at most for the page in hand; the rest is the close and its backup.
    qint64 tookMs = 0;
    ASSERT_NO_FATAL_FAILURE(endBySignal(GetParam().signal, tookMs, GetParam().followedBy));
    EXPECT_LT(tookMs, 15000);

    EXPECT_FALSE(QFile::exists(settingsLock())) << "the settings' lock is given back";
    if (!otherCopy) {
        EXPECT_FALSE(QFile::exists(sys::programInstanceLockPath())) << "the folder's lock is given back";
    }
    ASSERT_EQ(backups().size(), databasesOpen ? 1 : 0);
    if (databasesOpen) {
        EXPECT_TRUE(isWholeDatabase(path(backups().first())));
    }
    EXPECT_LE(site.requestCount() - requestsBefore, 1) << "only the page in hand is fetched";
    EXPECT_EQ(mailbox.commands().size(), mailCommandsBefore) << "no mail read";
    EXPECT_EQ(broker.requests().size(), brokerRequestsBefore) << "no broker contact";

    const QStringList lines = logLines();
    if (databasesOpen) {
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().startsWith(QStringLiteral("バックアップ完了("))) << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.count(QStringLiteral("システムから終了を要求されました")), 1);
    } else {
        EXPECT_TRUE(lines.isEmpty()) << "the second start opens no log";
    }
    EXPECT_EQ(lines.contains(QStringLiteral("運転開始")), wasRunning) << "no automatic start after the request";
    expectNothingBegunAfterTheRequest();
}

std::vector<EndCase> everyMomentAndSignal()
{
    std::vector<EndCase> cases;
    for (const Moment moment :
         {Moment::SecondStart, Moment::Splash, Moment::LoginDialog, Moment::StartUpDownload, Moment::Idle})
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            cases.push_back({moment, signal});
    for (const Moment moment : {Moment::Splash, Moment::StartUpDownload, Moment::Idle})
        cases.push_back({moment, SIGTERM, SIGHUP});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, EndAtEachMoment, testing::ValuesIn(everyMomentAndSignal()), caseName);

// A peer that answers each page or line only after half a minute: the quote site during the
// start-up download, the mailbox during the start-up's mail read. The request cuts what is
// in hand and the program ends in order within its bound of five seconds; the test allows a
// wide margin for a loaded machine, far short of the peer's silence.
enum class SlowPeer { QuoteSite, Mailbox };

struct SlowPeerCase {
    SlowPeer peer;
    int signal;
};

std::string nameOf(const SlowPeerCase &c)
{
    return std::string(c.peer == SlowPeer::QuoteSite ? "SlowQuoteSite" : "SlowMailbox") + signalName(c.signal);
}

void PrintTo(const SlowPeerCase &c, std::ostream *out)
{
    *out << nameOf(c);
}

class EndBehindASlowPeer : public SystemEnd, public testing::WithParamInterface<SlowPeerCase> {
protected:
    static constexpr auto kSilence = 30s;
    static constexpr qint64 kBoundMs = 5000;
    static constexpr qint64 kMarginMs = 7000;
};

TEST_P(EndBehindASlowPeer, CutsWhatIsInHandAndEndsInOrderWithinTheBound)
{
    const bool slowMailbox = GetParam().peer == SlowPeer::Mailbox;
    if (!slowMailbox) {
        site.setTimeoutDelay(kSilence);
        site.setFailure(FakeQuoteSite::Failure::Timeout);
        storeSettings(runningSettings(Mode::Real));
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(QTest::qWaitFor([this] { return site.requestCount() > 0; }, 60000));
    } else {
        QFile mail(QDir(maildrop.path()).filePath(QStringLiteral("notice")));
        ASSERT_TRUE(mail.open(QIODevice::WriteOnly));
        mail.write("Subject: hello\r\n\r\nhello\r\n");
        mail.close();
        mailbox.setAnswerDelayMs(int(std::chrono::milliseconds(kSilence).count()));
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(logged(QStringLiteral("★RcvMail開始"), 60000)) << logLines().join(u'\n').toStdString();
    }
    QTest::qWait(1000); // well inside the peer's silence
    const int requestsBefore = site.requestCount();
    qint64 tookMs = 0;
    ASSERT_NO_FATAL_FAILURE(endBySignal(GetParam().signal, tookMs));
    EXPECT_LT(tookMs, kBoundMs + kMarginMs);
    EXPECT_FALSE(QFile::exists(settingsLock()));
    EXPECT_FALSE(QFile::exists(sys::programInstanceLockPath()));
    ASSERT_EQ(backups().size(), 1);
    EXPECT_TRUE(isWholeDatabase(path(backups().first())));
    EXPECT_EQ(site.requestCount(), requestsBefore) << "nothing fetched after the request";
    if (slowMailbox) {
        EXPECT_EQ(mailbox.maildrop(), QStringList{QStringLiteral("notice")}) << "the server keeps the mail";
        EXPECT_FALSE(mailbox.commands().contains(QStringLiteral("QUIT")));
    }
    const QStringList lines = logLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("バックアップ完了("))) << lines.join(u'\n').toStdString();
    expectNothingBegunAfterTheRequest();
}

std::vector<SlowPeerCase> bothPeersAndEverySignal()
{
    std::vector<SlowPeerCase> cases;
    for (const SlowPeer peer : {SlowPeer::QuoteSite, SlowPeer::Mailbox})
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            cases.push_back({peer, signal});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, EndBehindASlowPeer, testing::ValuesIn(bothPeersAndEverySignal()),
                         [](const testing::TestParamInfo<SlowPeerCase> &param) { return nameOf(param.param); });

} // namespace

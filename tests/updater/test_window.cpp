/*
 * Drives the updater window end to end against a fake FTP server and real helper processes. Each
 * test writes settings into the install folder, starts programs at the target path, builds a
 * frmUpdater, calls Form_Load before show, and waits for the window to close itself. Results are
 * read from several places: the target file's bytes, which processes are alive, the starts
 * recorded at the target path, the texts collected by Messages, and the commands the server
 * received.
 */
#include "UpdaterFixture.h"

#include "updater/frmUpdater.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Yields a visible "<no name>" marker when no QLabel of that name exists, so a missing label fails
// the comparison with a readable value instead of dereferencing null.
QString caption(const QWidget &form, const char *name)
{
    const auto *label = form.findChild<QLabel *>(QLatin1StringView(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1StringView(name));
}

} // namespace

// Holds two same-named program paths: m_target inside install(), which updates replace, and
// m_other under elsewhere(), which must stay untouched. canonicalPath resolves links so they
// compare equal to /proc/<pid>/exe targets.
class WindowTest : public UpdaterFixture {
protected:
    void SetUp() override
    {
        UpdaterFixture::SetUp();
        m_target = QDir(install()).canonicalPath() + QStringLiteral("/Nimbra");
        m_other = QDir(elsewhere()).canonicalPath() + QStringLiteral("/Nimbra");
        // Serves the release as /pub/Nimbra for every test; the download-failure test wipes and
        // rewrites the served folder per case.
        writeFile(served() + QStringLiteral("/pub/Nimbra"), release());
    }

    // Shows the window and waits until it has closed itself.
    void runToClose(updater::frmUpdater &form)
    {
        // Form_Load must succeed before show. The 30000 ms limit gives download and restart time,
        // so a window that never closes fails here instead of hanging the run.
        ASSERT_TRUE(form.Form_Load());
        form.show();
        ASSERT_TRUE(waitUntil([&] { return !form.isVisible(); }, 30000)) << "the window stays open";
    }

    // The old program is running again: a new process of the target that still holds the
    // old bytes.
    void expectOldProgramRestarted(pid_t old, const char *name)
    {
        EXPECT_FALSE(isRunning(old)) << name;
        // Two starts means the test's own start plus exactly one more, made by the updater.
        ASSERT_TRUE(waitUntil([&] { return startsAt(m_target).size() == 2; })) << name << ": not started again";
        EXPECT_TRUE(isRunning(startsAt(m_target).last())) << name;
        EXPECT_EQ(readFile(m_target), helperBytes()) << name;
    }

    QString m_target;
    QString m_other;
};

TEST_F(WindowTest, ReplacesTheRunningProgramAndStartsTheNewOne)
{
    startServer();
    writeStandardSettings();
    const pid_t old = startProgramAt(m_target);
    const pid_t otherInstall = startProgramAt(m_other);
    ASSERT_NE(old, 0);

    // The window gets the install folder to act on and its own name, which the single-instance
    // check in the last test also relies on.
    updater::frmUpdater form(install(), QStringLiteral("Updater"));
    ASSERT_TRUE(form.Form_Load());
    EXPECT_EQ(caption(form, "lblVarCur"), QStringLiteral("2.00.0001"));
    EXPECT_EQ(caption(form, "lblVarNew"), QString());
    // The build's version macros shown as V<major>.<minor>.<patch>; for example 1, 2 and 3 give
    // V1.2.3.
    EXPECT_EQ(
        caption(form, "lblVar"),
        QStringLiteral("V%1.%2.%3").arg(NIMBRA_VERSION_MAJOR).arg(NIMBRA_VERSION_MINOR).arg(NIMBRA_VERSION_PATCH));
    EXPECT_EQ(caption(form, "lblTitle"), QStringLiteral("System Updater"));
    form.show();
    ASSERT_TRUE(waitUntil([&] { return !form.isVisible(); }, 30000));

    // Any unexpected messages are joined with '|' so they appear in the failure output.
    EXPECT_TRUE(Messages::texts().isEmpty()) << Messages::texts().join(u'|').toStdString();
    EXPECT_FALSE(isRunning(old));
    // The other install runs a program of the same name, so this shows that processes are matched
    // by path, not by name.
    EXPECT_TRUE(isRunning(otherInstall)) << "a same-named program elsewhere is left alone";
    EXPECT_EQ(readFile(m_target), release());
    EXPECT_TRUE(QFileInfo(m_target).permissions() & QFile::ExeOwner);
    ASSERT_TRUE(waitUntil([&] { return startsAt(m_target).size() == 2; })) << "the new program was not started";
    const pid_t started = startsAt(m_target).last();
    EXPECT_TRUE(isRunning(started));
    // The restarted process really runs from m_target: its /proc exe link points there.
    EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(started)), m_target);
    EXPECT_EQ(readFile(m_other), helperBytes());
}

TEST_F(WindowTest, AFailedDownloadKeepsAndRestartsTheOldProgram)
{
    struct Case {
        const char *name;
        bool serverDown;
        bool refuseLogins;
        const char *servedName;
        long long cutAfter;
        const char *message;
    };
    // Four ways to fail: server stopped, logins refused, the release served under another name so
    // /pub/Nimbra is absent, and a transfer cut after 4096 bytes (-1 leaves it whole). The first
    // two share one message, the last two another.
    const Case cases[] = {
        {.name = "server down",
         .serverDown = true,
         .refuseLogins = false,
         .servedName = "Nimbra",
         .cutAfter = -1,
         .message = "インターネットに接続できません。"},
        {.name = "login refused",
         .serverDown = false,
         .refuseLogins = true,
         .servedName = "Nimbra",
         .cutAfter = -1,
         .message = "インターネットに接続できません。"},
        {.name = "no such file",
         .serverDown = false,
         .refuseLogins = false,
         .servedName = "Other",
         .cutAfter = -1,
         .message = "ファイルの取得に失敗しました。"},
        {.name = "transfer cut",
         .serverDown = false,
         .refuseLogins = false,
         .servedName = "Nimbra",
         .cutAfter = 4096,
         .message = "ファイルの取得に失敗しました。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without wiping, the "no such file" case would still find the Nimbra written by SetUp or
        // an earlier case.
        QDir(served()).removeRecursively();
        writeFile(served() + QStringLiteral("/pub/") + QLatin1StringView(c.servedName), release());
        FakeFtpServer::Options options;
        options.refuseLogins = c.refuseLogins;
        options.cutAfterBytes = c.cutAfter;
        startServer(options);
        writeStandardSettings();
        // Stopped only after the settings are written, so they name a server that no longer
        // answers.
        if (c.serverDown)
            m_server->stop();
        const pid_t old = startProgramAt(m_target);
        // Cleared so only this case's message is compared.
        Messages::reset();

        updater::frmUpdater form(install(), QStringLiteral("Updater"));
        runToClose(form);
        EXPECT_EQ(Messages::texts(), QStringList{QString::fromUtf8(c.message)});
        // Hidden ".Nimbra.*" files in the install folder would be a leftover partial download.
        EXPECT_EQ(QDir(install()).entryList({QStringLiteral(".Nimbra.*")}, QDir::Files | QDir::Hidden), QStringList())
            << "a temporary file was left";
        expectOldProgramRestarted(old, c.name);
        // Ends the restarted program so the next case begins with nothing running at the target.
        endProgramsAt(m_target);
    }
}

TEST_F(WindowTest, RefusesToUpdateWithoutFileNameOrServer)
{
    startServer();
    struct Case {
        const char *name;
        QStringList ini;
        bool siteFile;
        const char *message;
    };
    // A blank value and a trailing slash both count as no file name; the "no host" case has no
    // site file, so no server is named.
    const Case cases[] = {
        {"FILENAME missing", {QStringLiteral("FTP/SVDIR=/pub")}, true, "更新するファイル名が設定されていません。"},
        {"FILENAME blank",
         {QStringLiteral("SYSTEM/FILENAME=   "), QStringLiteral("FTP/SVDIR=/pub")},
         true,
         "更新するファイル名が設定されていません。"},
        {"FILENAME a folder",
         {QStringLiteral("SYSTEM/FILENAME=bin/"), QStringLiteral("FTP/SVDIR=/pub")},
         true,
         "更新するファイル名が設定されていません。"},
        {"no host",
         {QStringLiteral("SYSTEM/FILENAME=Nimbra"), QStringLiteral("FTP/SVDIR=/pub")},
         false,
         "更新サーバが設定されていません。"},
    };
    const pid_t old = startProgramAt(m_target);
    // A program named "0" would have matched a missing FILENAME.
    const pid_t zero = startProgramAt(QDir(install()).canonicalPath() + QStringLiteral("/0"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeUpdaterIni(c.ini);
        // Removed every case so only cases with siteFile have one.
        QFile::remove(install() + QStringLiteral("/Updater_site.ini"));
        if (c.siteFile)
            writeSiteFile(serverHost());
        Messages::reset();

        updater::frmUpdater form(install(), QStringLiteral("Updater"));
        runToClose(form);
        EXPECT_EQ(Messages::texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(isRunning(old));
        EXPECT_TRUE(isRunning(zero));
        EXPECT_EQ(readFile(m_target), helperBytes());
        // Refusal happens before any connection is made.
        EXPECT_TRUE(m_server->commands().empty()) << "the server was asked";
    }
    // Across all cases the only start at the target is the test's own.
    EXPECT_EQ(startsAt(m_target).size(), 1);
}

TEST_F(WindowTest, UpdatesWhenTheInstalledVersionDiffersFromTheNewest)
{
    struct Case {
        const char *name;
        bool settingsFile;
        const char *version; // nullptr: the value is absent
        bool updates;
        const char *shownVersion;
    };
    // An absent or empty installed version keeps the window waiting with no update, while a
    // missing settings file still updates.
    const Case cases[] = {
        {.name = "a version",
         .settingsFile = true,
         .version = "2.00.0001",
         .updates = true,
         .shownVersion = "2.00.0001"},
        {.name = "value absent", .settingsFile = true, .version = nullptr, .updates = false, .shownVersion = ""},
        {.name = "value empty", .settingsFile = true, .version = "", .updates = false, .shownVersion = ""},
        {.name = "no settings file",
         .settingsFile = false,
         .version = nullptr,
         .updates = true,
         .shownVersion = ""}, // the error text differs from ""
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startServer(); // afresh, so its command record is this case's
        writeStandardSettings();
        // Clears the config folder so an earlier case's settings file cannot linger.
        QDir(config()).removeRecursively();
        if (c.settingsFile)
            writeInstalledVersion(QStringLiteral("Nimbra"), c.version);
        // Known bytes at the target with no process started, so replacement is visible and nothing
        // has to be ended.
        writeFile(m_target, "old program");

        updater::frmUpdater form(install(), QStringLiteral("Updater"));
        ASSERT_TRUE(form.Form_Load());
        EXPECT_EQ(caption(form, "lblVarCur"), QString::fromUtf8(c.shownVersion));
        form.show();
        if (c.updates) {
            EXPECT_TRUE(waitUntil([&] { return !form.isVisible(); }));
            EXPECT_EQ(readFile(m_target), release());
            // One start, because this test never starts the target itself.
            EXPECT_TRUE(waitUntil([&] { return startsAt(m_target).size() == 1; })) << "the new program did not start";
        } else {
            EXPECT_TRUE(waitUntil(
                [&] { return caption(form, "lblMsg") == QStringLiteral("アップデート情報を受信しています。"); }));
            // The condition never holds, so this waits the full 300 ms, giving the window time to
            // close if it were going to.
            waitUntil([] { return false; }, 300);
            EXPECT_TRUE(form.isVisible()) << "the window waits for the user";
            EXPECT_EQ(caption(form, "lblMsg"), QStringLiteral("アップデート情報を受信しています。"));
            EXPECT_EQ(readFile(m_target), QByteArray("old program"));
            EXPECT_TRUE(m_server->commands().empty());
            // Closed by the test because the window does not close by itself in this branch.
            form.close();
        }
        endProgramsAt(m_target);
    }
}

TEST_F(WindowTest, IgnoresTheCloseBoxWhileUpdating)
{
    startServer();
    writeStandardSettings();
    // A program that takes its time to end keeps the update busy meanwhile.
    const pid_t old = startProgramAt(m_target, OnTerm::EndsLate);

    updater::frmUpdater form(install(), QStringLiteral("Updater"));
    ASSERT_TRUE(form.Form_Load());
    // The close box is pressed as soon as the update is under way (its message blinks),
    // however long the machine takes to get there.
    bool blinking = false;
    QTimer closeBox;
    // Polls every 10 ms; on the first tick where timBlink is active, polling stops and the close
    // box is pressed.
    QObject::connect(&closeBox, &QTimer::timeout, &form, [&] {
        blinking = form.findChild<QTimer *>(QStringLiteral("timBlink"))->isActive();
        if (blinking) {
            closeBox.stop();
            form.close();
        }
    });
    closeBox.start(10);
    form.show();
    ASSERT_TRUE(waitUntil([&] { return !form.isVisible(); }, 30000));
    // Proves the close was attempted mid-update rather than after the window had finished.
    EXPECT_TRUE(blinking);
    EXPECT_FALSE(isRunning(old));
    EXPECT_EQ(readFile(m_target), release()) << "the close box cut the update";
    EXPECT_TRUE(waitUntil([&] { return startsAt(m_target).size() == 2; }));
}

TEST_F(WindowTest, ASecondUpdaterInTheFolderIsRefused)
{
    writeStandardSettings();
    // The first window is loaded but never shown, so no server is needed; keeping it alive is
    // enough to make the second Form_Load fail with a single message.
    updater::frmUpdater first(install(), QStringLiteral("Updater"));
    ASSERT_TRUE(first.Form_Load());
    updater::frmUpdater second(install(), QStringLiteral("Updater"));
    EXPECT_FALSE(second.Form_Load());
    EXPECT_EQ(Messages::texts(), QStringList{QStringLiteral("既に起動されています。")});
}

#include "core/SettingsRecords.h"
#include "core/frmBackup.h"
#include "core/modGlobal.h"
#include "core/modLog.h"
#include "mainwindow/frmMain.h"
#include "platform/db/Backup.h"
#include "platform/db/Error.h"
#include "platform/sys/Clock.h"
#include "platform/sys/TerminationRequests.h"
#include "support/ProgramDirFixture.h"
#include "support/ReservationRows.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <unistd.h>

namespace {

class Backup : public ProgramDirFixture {
protected:
    void SetUp() override
    {
        ProgramDirFixture::SetUp();
        createDatabases();
        openDatabases();
        // Fresh writes sit in the write-ahead log, not yet in the database file itself.
        gcnDB.executeScript(QStringLiteral("PRAGMA journal_mode=WAL;"));
        gcnDB.executeScript(QStringLiteral("PRAGMA wal_autocheckpoint=0;"));
        for (int number = 1; number <= 3; ++number)
            addReservation({.予約番号 = number, .銘柄コード = QStringLiteral("7203")});
    }

    static qint64 reservationsIn(const QString &file)
    {
        db::Connection copy;
        copy.open(file);
        db::Statement count = copy.prepare(QStringLiteral("select count(*) from ttresevation"));
        count.step();
        return count.int64(0);
    }
};

TEST_F(Backup, CopyHoldsTheFreshWritesAndReplacesTheOldOne)
{
    const QString target = path(QStringLiteral("Nimbra3.mdb"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("last week's backup");
    old.close();

    db::backupDatabase(gcnDB, target);
    EXPECT_EQ(reservationsIn(target), 3);
    EXPECT_EQ(QDir(dir()).entryList({QStringLiteral("Nimbra3.mdb.*")}, QDir::Files), QStringList());
}

TEST_F(Backup, FailedCopyLeavesNothingBehind)
{
    EXPECT_THROW(db::backupDatabase(gcnDB, path(QStringLiteral("missing/Nimbra3.mdb"))), db::Error);
    EXPECT_FALSE(QDir(path(QStringLiteral("missing"))).exists());
}

// A request repeated once the close has had its time ends the program at once, also while
// a backup is being built: the backup's part goes with it, so a backup is a whole file or
// none.
TEST_F(Backup, AProgramEndedAtOnceDuringTheCopyLeavesNoPart)
{
    gcnDB.executeScript(QStringLiteral("PRAGMA journal_mode=DELETE;"));
    const QString target = path(QStringLiteral("Nimbra3.mdb"));
    const auto copies = [this] { return QDir(dir()).entryList({QStringLiteral("Nimbra3.mdb*")}, QDir::Files); };
    EXPECT_EXIT(
        {
            const sys::TerminationRequests requests;
            // Another program holds the database: the copy waits for it with its part made.
            db::Connection other;
            other.open(path(QStringLiteral("Nimbra.mdb")));
            other.executeScript(QStringLiteral("BEGIN EXCLUSIVE;"));
            std::thread requester([&copies] {
                while (copies().isEmpty())
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ::kill(::getpid(), SIGTERM);
                std::this_thread::sleep_for(sys::kSameRequestWindow + std::chrono::seconds(1));
                ::kill(::getpid(), SIGTERM);
            });
            requester.detach();
            db::backupDatabase(gcnDB, target);
        },
        testing::KilledBySignal(SIGTERM), "");
    EXPECT_TRUE(copies().isEmpty()) << copies().join(u' ').toStdString();
}

TEST_F(Backup, MainWindowCloseBacksUpToTheWeekdayAndLogsBeforeTheLogCloses)
{
    sys::setNow(QDateTime(QDate(2007, 3, 6), QTime(18, 0))); // a Tuesday: digit 3
    glngLogFileNo = openLog();
    UserID = QStringLiteral("taro"); // a known user: no terms window at load
    {
        frmMain window;
        window.show();
        window.close();
    }
    EXPECT_EQ(glngLogFileNo, 0);
    const QString target = path(QStringLiteral("Nimbra3.mdb"));
    ASSERT_TRUE(QFile::exists(target));
    EXPECT_EQ(reservationsIn(target), 3);
    EXPECT_TRUE(logLines().contains(QStringLiteral("バックアップ完了(") + target + u')'))
        << logLines().join(u'\n').toStdString();
}

} // namespace

/*
 * Builds the copy in a QTemporaryFile beside the target, which is closed at once so that SQLite
 * can open the empty file by its path as a new database. The target handle lives in an inner
 * block, so it is closed before the finished part is renamed over the target. Any throw before the
 * rename leaves auto-removal on, and the part is deleted.
 */
#include "platform/db/Backup.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/sys/UnfinishedFile.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace db {
namespace {

// Lets the unique_ptr close the target connection when the block ends, also when an Error is
// thrown.
struct CloseDatabase {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, CloseDatabase>;

QString failure(const QString &what, const QString &path, sqlite3 *db)
{
    return QStringLiteral("%1: %2 (%3)").arg(what, QString::fromUtf8(sqlite3_errmsg(db)), path);
}

} // namespace

void backupDatabase(Connection &source, const QString &targetPath)
{
    QTemporaryFile part(targetPath + QStringLiteral(".XXXXXX"));
    if (!part.open())
        throw Error(QStringLiteral("バックアップの一時ファイルを作れません: %1").arg(part.errorString()));
    part.close();
    const QString partPath = QFileInfo(part).absoluteFilePath();
    const sys::UnfinishedFile unfinished(partPath);

    {
        sqlite3 *opened = nullptr;
        const int rc = sqlite3_open_v2(partPath.toUtf8().constData(), &opened, SQLITE_OPEN_READWRITE, nullptr);
        // The handle is taken even when opening fails, because SQLite usually still returns a
        // connection that carries the error message; the unique_ptr then closes it.
        const DatabaseHandle target(opened);
        if (rc != SQLITE_OK)
            throw Error(failure(QStringLiteral("バックアップ先を開けません"), partPath, target.get()));
        // No journal beside the part: it is thrown away whole when the copy does not end.
        sqlite3_exec(target.get(), "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);

        sqlite3_backup *backup = sqlite3_backup_init(target.get(), "main", source.handle(), "main");
        if (!backup)
            throw Error(failure(QStringLiteral("バックアップを始められません"), partPath, target.get()));
        int step = SQLITE_OK;
        do {
            // A page count of -1 copies all remaining pages in one step. BUSY or LOCKED is retried
            // after 50 ms, and any other code ends the loop.
            step = sqlite3_backup_step(backup, -1);
            if (step == SQLITE_BUSY || step == SQLITE_LOCKED)
                sqlite3_sleep(50);
        } while (step == SQLITE_OK || step == SQLITE_BUSY || step == SQLITE_LOCKED);
        // Finish is called on every path to release the backup object; the result is judged by the
        // last step, where only SQLITE_DONE means a complete copy.
        sqlite3_backup_finish(backup);
        if (step != SQLITE_DONE)
            throw Error(failure(QStringLiteral("バックアップに失敗しました"), partPath, target.get()));
    }

    // rename() replaces the old backup in one step: there is always one whole backup.
    if (std::rename(partPath.toUtf8().constData(), targetPath.toUtf8().constData()) != 0)
        throw Error(QStringLiteral("バックアップを置き換えられません: %1").arg(targetPath));
    // After the rename the part's name no longer exists, so auto-removal is turned off and the
    // destructor leaves that path alone.
    part.setAutoRemove(false);
}

} // namespace db

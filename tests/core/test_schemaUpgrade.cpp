#include "core/modDB.h"
#include "core/modGlobal.h"
#include "platform/db/Error.h"
#include "platform/sys/Clock.h"
#include "support/ProgramDirFixture.h"

#include <QFile>

namespace {

int userVersion(db::Connection &connection)
{
    db::Statement st = connection.prepare(QStringLiteral("PRAGMA user_version"));
    st.step();
    return int(st.int64(0));
}

class SchemaUpgradeTest : public ProgramDirFixture {
protected:
    // Turns the fresh price database into one of an older layout: version 0, with the
    // given columns of ttstocks removed and one stored row.
    void makeOldPriceDatabase(const QStringList &droppedColumns)
    {
        // The file is created in the current layout first, so freshColumns holds the column names
        // and order the upgrade must restore.
        createDatabases();
        db::Connection price;
        price.open(priceDatabasePath());
        freshColumns = price.columnNames(QStringLiteral("ttstocks"));
        // The row goes in while every column exists, and version 0 is set before the drops, so the
        // row survives into the old layout with only the remaining columns' values.
        price.executeScript(QStringLiteral("insert into ttstocks (銘柄コード, 市場コード, 日付, 終値) "
                                           "values ('7203', 't1', '2026-12-01', 2500);"
                                           "PRAGMA user_version = 0;"));
        for (const QString &column : droppedColumns)
            price.executeScript(QStringLiteral("alter table ttstocks drop column ") + column);
    }

    // Column list of a newly created ttstocks, the target that each upgraded file is compared
    // against.
    QStringList freshColumns;
};

TEST_F(SchemaUpgradeTest, NewFilesAreAtTheVersionTheWalkReaches)
{
    createDatabases();
    db::Connection price;
    price.open(priceDatabasePath());
    EXPECT_EQ(userVersion(price), schemaVersion(DatabaseKind::Price));
    db::Connection work;
    work.open(workDatabasePath());
    EXPECT_EQ(userVersion(work), schemaVersion(DatabaseKind::Work));
}

TEST_F(SchemaUpgradeTest, OldPriceDatabaseIsBroughtToTheNewLayoutKeepingItsRows)
{
    struct Case {
        QStringList dropped;
        // What the first checkVRColumn returns: with no column dropped, a version-0 file still
        // counts as complete, because VRA and VRB are both present.
        bool complete; // false: the indicators need a full recalculation
    };
    const Case cases[] = {
        {{QStringLiteral("VRA"), QStringLiteral("VRB")}, false},
        {{QStringLiteral("VRB")}, false},
        {{}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dropped.join(u',').toStdString());
        // Both files go before each case, so createDatabases starts from nothing and no case sees
        // the file a previous case upgraded.
        QFile::remove(priceDatabasePath());
        QFile::remove(workDatabasePath());
        makeOldPriceDatabase(c.dropped);

        EXPECT_EQ(checkVRColumn(), c.complete);
        // After the first call the file is at the current version with both columns, so the second
        // call must report it complete.
        EXPECT_TRUE(checkVRColumn()) << "a second start recalculates nothing";

        db::Connection price;
        price.open(priceDatabasePath());
        EXPECT_EQ(userVersion(price), schemaVersion(DatabaseKind::Price));
        // Equality checks both names and order, so re-added columns must land where a fresh file
        // has them.
        EXPECT_TRUE(price.columnNames(QStringLiteral("ttstocks")) == freshColumns);
        db::Statement st = price.prepare(QStringLiteral("select 終値, VRA, VRB from ttstocks"));
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.int64(0), 2500);
        // The old row keeps its closing price, and the re-added indicator columns read 0 for it.
        EXPECT_DOUBLE_EQ(st.real(1), 0);
        EXPECT_DOUBLE_EQ(st.real(2), 0);
    }
}

TEST_F(SchemaUpgradeTest, OldWorkingDatabaseGainsTheUpdateJournal)
{
    createDatabases();
    {
        db::Connection work;
        work.open(workDatabasePath());
        // Version 2 predates the update journal, so dropping the table reproduces that layout.
        work.executeScript(QStringLiteral("drop table ttupdatejournal; PRAGMA user_version = 2;"));
    }
    openDatabases();
    EXPECT_EQ(userVersion(gcnDB), schemaVersion(DatabaseKind::Work));
    EXPECT_EQ(
        gcnDB.columnNames(QStringLiteral("ttupdatejournal")),
        QStringList({QStringLiteral("開始日"), QStringLiteral("終了日"), QStringLiteral("段階"),
                     QStringLiteral("取得日"), QStringLiteral("取得銘柄コード"), QStringLiteral("取得市場コード")}));
}

TEST_F(SchemaUpgradeTest, FileOfANewerProgramIsRefusedAndLeftAsItIs)
{
    createDatabases();
    {
        db::Connection price;
        price.open(priceDatabasePath());
        // 99 is above any version the walk knows; VRB is dropped so that any upgrade attempt would
        // re-add it and show in the check below.
        price.executeScript(QStringLiteral("PRAGMA user_version = 99; alter table ttstocks drop column VRB;"));
    }
    try {
        checkVRColumn();
        FAIL() << "a newer file was accepted";
    } catch (const db::Error &e) {
        // The error message has to name the refused file's path.
        EXPECT_TRUE(e.message().contains(priceDatabasePath())) << e.message().toStdString();
    }
    db::Connection price;
    price.open(priceDatabasePath());
    // A refused file keeps both its version and its missing column.
    EXPECT_EQ(userVersion(price), 99);
    EXPECT_FALSE(price.columnNames(QStringLiteral("ttstocks")).contains(QStringLiteral("VRB")));
}

} // namespace

TEST_F(SchemaUpgradeTest, OldWorkDatabaseGainsTheMailMarkerTable)
{
    createDatabases();
    {
        db::Connection work;
        work.open(workDatabasePath());
        // Version 1 predates the mail marker table.
        work.executeScript(QStringLiteral("drop table ttmailprocessed; PRAGMA user_version = 1;"));
    }
    openDatabases();
    EXPECT_TRUE(gcnDB.tableNames().contains(QStringLiteral("ttmailprocessed")));
    EXPECT_EQ(userVersion(gcnDB), schemaVersion(DatabaseKind::Work));
    gcnDB.execute(
        QStringLiteral("insert into ttmailprocessed (ファイル名, 通知キー, 結果, 処理日付) values (?, ?, ?, ?)"),
        QStringLiteral("a.eml"), QStringLiteral("id:x"), QStringLiteral("約定"), QStringLiteral("2026-01-05"));
    // The second row differs from the first only in its file name, so the rejection can come only
    // from the repeated notice key.
    EXPECT_THROW(gcnDB.execute(QStringLiteral("insert into ttmailprocessed (ファイル名, 通知キー, 結果, 処理日付)"
                                              " values (?, ?, ?, ?)"),
                               QStringLiteral("b.eml"), QStringLiteral("id:x"), QStringLiteral("約定"),
                               QStringLiteral("2026-01-05")),
                 db::Error); // a notice key counts once
}

// The orders out in an older file, and those whose notice may still come, are kept among
// the placed orders: side and shares from the state, the holdings and the executions, the
// day from the first execution; a held buy's size was not kept, so it is not bounded.
TEST_F(SchemaUpgradeTest, OldWorkDatabaseKeepsItsOrdersOutAsPlacedOrders)
{
    createDatabases();
    {
        db::Connection work;
        work.open(workDatabasePath());
        // Version 3 predates ttplacedorder; the reservations below are the states the upgrade has
        // to sort into placed orders or leave out.
        work.executeScript(QStringLiteral(
            "drop table ttplacedorder; PRAGMA user_version = 3;"
            "insert into ttresevation (予約番号, 処理区分, 株数, 約定株数買, 約定株数売, 注文番号, 更新日付) values"
            " (1, 1, 1500, 700, 0, 11, '2026-12-09 14:40:00'),"    // buy out, 700 of 1500 bought
            " (2, 3, 1000, 1000, 400, 12, '2026-12-09 10:00:00')," // sell out, 400 of 1000 sold
            " (3, 9, 1500, 0, 0, 13, '2026-12-08 14:40:00'),"      // buy the day change finished unfilled
            " (4, 2, 500, 500, 0, 14, '2026-12-08 10:00:00'),"     // sell the day change took back
            " (5, 0, 500, 0, 0, 0, '2026-12-09 08:00:00'),"        // never ordered
            " (6, 9, 500, 500, 500, 16, '2026-12-01 10:00:00'),"   // sold out
            " (7, 2, 700, 700, 0, 17, '2026-12-10 09:30:00');"     // 700 of a buy, made held by the day change
            "insert into ttcontracthistory (注文番号, 売買区分, 約定株数, 予約番号, 受付日時) values"
            " (11, '1', 700, 1, null), (12, '2', 400, 2, null), (9, '1', 500, 4, null),"
            " (17, '1', 700, 7, '2026-12-09 14:55:00');"));
    }
    openDatabases();
    EXPECT_EQ(userVersion(gcnDB), schemaVersion(DatabaseKind::Work));
    db::Statement st = gcnDB.prepare(QStringLiteral(
        "select 注文番号, 注文日, 予約番号, 売買区分, 株数, 約定株数 from ttplacedorder order by 注文番号"));
    QStringList rows;
    while (st.step())
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(st.int64(0))
                    .arg(st.text(1))
                    .arg(st.int64(2))
                    .arg(st.int64(3))
                    .arg(st.int64(4))
                    .arg(st.int64(5));
    // Reservations 5 (never ordered, order number 0) and 6 (sold out) yield no row. Order 17 gets
    // -1 shares because a held buy's size was not kept, and its day comes from its execution's
    // 受付日時, not from its later 更新日付. Reservation 1 keeps 1500 shares with 700 filled.
    EXPECT_EQ(rows,
              QStringList({QStringLiteral("11 2026-12-09 1 1 1500 700"), QStringLiteral("12 2026-12-09 2 2 1000 400"),
                           QStringLiteral("13 2026-12-08 3 1 1500 0"), QStringLiteral("14 2026-12-08 4 2 500 0"),
                           QStringLiteral("17 2026-12-09 7 1 -1 700")}));
    // No sale of them was entered by hand.
    db::Statement byHand =
        gcnDB.prepare(QStringLiteral("select count(*) from ttcontracthistory where 入力日時 is not null"));
    // The upgrade must leave 入力日時 null on every execution row.
    ASSERT_TRUE(byHand.step());
    EXPECT_EQ(byHand.int64(0), 0);
}

// The file marks of an older file keep their rows. That file told its refusals on the
// information line on their day only: today's stay to be seen, earlier ones count as seen.
// Their reasons were not kept, so none is tested again.
TEST_F(SchemaUpgradeTest, OldMailMarksGainTheRetestDayAndTheDismissal)
{
    createDatabases();
    {
        db::Connection work;
        work.open(workDatabasePath());
        // Rebuilds ttmailprocessed in its version-4 form, without the 再確認日 and 確認日時 columns that
        // the upgrade adds.
        work.executeScript(
            QStringLiteral("drop table ttmailprocessed;"
                           "create table ttmailprocessed (ファイル名 TEXT NOT NULL PRIMARY KEY, 通知キー TEXT UNIQUE,"
                           " 結果 TEXT NOT NULL, 処理日付 TEXT NOT NULL);"
                           "insert into ttmailprocessed values ('a.eml', 'id:a', '約定', '2026-12-09 09:30:00'),"
                           " ('b.eml', null, '注文不一致', '2026-12-09 09:31:00'),"
                           " ('c.eml', null, '注文不一致', '2026-12-10 08:10:00');"
                           "PRAGMA user_version = 4;"));
    }
    // Fixes today to c.eml's day, so the upgrade can tell that day's refusal from b.eml's earlier
    // one.
    sys::setNow(QDateTime(QDate(2026, 12, 10), QTime(8, 30)));
    openDatabases();
    EXPECT_EQ(userVersion(gcnDB), schemaVersion(DatabaseKind::Work));
    db::Statement st = gcnDB.prepare(QStringLiteral("select ファイル名, ifnull(通知キー, '-'), 結果,"
                                                    " ifnull(再確認日, '-'), ifnull(確認日時, '-')"
                                                    " from ttmailprocessed order by ファイル名"));
    QStringList rows;
    while (st.step())
        rows << QStringList{st.text(0), st.text(1), st.text(2), st.text(3), st.text(4)}.join(u' ');
    // a.eml was a fill, not a refusal, so both new columns stay empty. b.eml's refusal from an
    // earlier day is marked seen at the fixed current time. c.eml's refusal from today stays
    // unseen. No row gets a retest day.
    EXPECT_EQ(rows, QStringList({QStringLiteral("a.eml id:a 約定 - -"),
                                 QStringLiteral("b.eml - 注文不一致 - 2026-12-10 08:30:00"),
                                 QStringLiteral("c.eml - 注文不一致 - -")}));
}

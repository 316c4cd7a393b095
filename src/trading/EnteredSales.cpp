/*
 * Reads and updates ttcontracthistory rows for hand-entered sales: it finds which waiting entries
 * a notice could be, counts a notice off an entry, and finds earlier bookings that a new entry
 * might repeat.
 */
#include "trading/EnteredSales.h"

#include "core/modGlobal.h"
#include "platform/db/DbDate.h"
#include "trading/YakuzyouNotice.h"

std::vector<EnteredSale> salesTheNoticeCanBe(const YakuzyouNotice &n, qint64 yoyakuNo)
{
    std::vector<EnteredSale> sales;
    if (n.buy)
        return sales;
    // A null 入力日時 fails the >= test, so rows booked from notices never appear, and rowid orders
    // entries made at the same moment.
    db::Statement st =
        gcnDB.prepare(QStringLiteral("select rowid, 通知待ち株数 from ttcontracthistory"
                                     " where 予約番号 = ? and 注文番号 = ? and 売買区分 = '2'"
                                     " and 入力日時 >= ? and 通知待ち株数 > 0 order by 入力日時, rowid"));
    st.bindAll(yoyakuNo, n.orderNo, db::dateTimeText(n.executedAt));
    while (st.step())
        sales.push_back({st.int64(0), st.int64(1)});
    return sales;
}

void takeEnteredSale(const EnteredSale &sale, qint64 shares)
{
    // Both shown callers pass at most the entry's waiting shares, so the count never goes below
    // zero.
    gcnDB.execute(QStringLiteral("update ttcontracthistory set 通知待ち株数 = 通知待ち株数 - ? where rowid = ?"),
                  shares, sale.rowid);
}

bool bookedFromACopy(const YakuzyouNotice &n, qint64 yoyakuNo)
{
    // The 入力日時 is null test keeps only rows booked from notices and leaves out hand entries.
    db::Statement st =
        gcnDB.prepare(QStringLiteral("select 1 from ttcontracthistory where 予約番号 = ? and 注文番号 = ?"
                                     " and 売買区分 = ? and 受付日時 = ? and 約定株数 = ?"
                                     " and 入力日時 is null"));
    st.bindAll(yoyakuNo, n.orderNo, n.buy ? QStringLiteral("1") : QStringLiteral("2"), db::dateTimeText(n.executedAt),
               n.shares);
    return st.step();
}

std::vector<BookedSale> salesBookedWith(qint64 yoyakuNo, qint64 orderNo, const QDate &day, qint64 shares,
                                        qint64 afterRowid)
{
    db::Statement st = gcnDB.prepare(QStringLiteral(
        "select rowid, 注文番号, 受付日時, 入力日時, 約定株数 from ttcontracthistory where 予約番号 = ?"
        " and 売買区分 = '2' and rowid > ? and (? = 0 or 注文番号 = ?) and (? = '' or 受付日時 between ? and ?)"
        " and (約定株数 = ? or (入力日時 is not null and 通知待ち株数 = ?)) order by rowid"));
    // An invalid day binds an empty text, which makes the day test true; in the same way, orderNo
    // 0 turns off the order test. Example: an entry of 300 with 200 already noticed waits for 100
    // and matches shares 100.
    const QString dayText = day.isValid() ? db::dateText(day) : QString();
    st.bindAll(yoyakuNo, afterRowid, orderNo, orderNo, dayText, db::dayStartText(day), db::dayEndText(day), shares,
               shares);
    const auto dateTime = [](const QString &text) {
        return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    std::vector<BookedSale> sales;
    while (st.step())
        sales.push_back({st.int64(0), st.int64(1), dateTime(st.text(2)), dateTime(st.text(3)), st.int64(4)});
    return sales;
}

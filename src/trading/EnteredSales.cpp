#include "trading/EnteredSales.h"

#include "core/modGlobal.h"
#include "platform/db/DbDate.h"
#include "trading/YakuzyouNotice.h"

std::vector<EnteredSale> salesTheNoticeCanBe(const YakuzyouNotice &n, qint64 yoyakuNo)
{
    std::vector<EnteredSale> sales;
    if (n.buy)
        return sales;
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
    gcnDB.execute(QStringLiteral("update ttcontracthistory set 通知待ち株数 = 通知待ち株数 - ? where rowid = ?"),
                  shares, sale.rowid);
}

bool bookedFromACopy(const YakuzyouNotice &n, qint64 yoyakuNo)
{
    db::Statement st =
        gcnDB.prepare(QStringLiteral("select 1 from ttcontracthistory where 予約番号 = ? and 注文番号 = ?"
                                     " and 売買区分 = ? and 受付日時 = ? and 約定株数 = ?"
                                     " and 入力日時 is null"));
    st.bindAll(yoyakuNo, n.orderNo, n.buy ? QStringLiteral("1") : QStringLiteral("2"), db::dateTimeText(n.executedAt),
               n.shares);
    return st.step();
}

std::vector<BookedNotice> noticesBookedWith(qint64 yoyakuNo, qint64 orderNo, const QDate &orderDay, qint64 shares,
                                            qint64 afterRowid)
{
    db::Statement st =
        gcnDB.prepare(QStringLiteral("select rowid, 受付日時 from ttcontracthistory where 予約番号 = ? and 注文番号 = ?"
                                     " and 売買区分 = '2' and 約定株数 = ? and 入力日時 is null and rowid > ?"
                                     " and (? = '' or 受付日時 between ? and ?) order by rowid"));
    const QString day = orderDay.isValid() ? db::dateText(orderDay) : QString();
    st.bindAll(yoyakuNo, orderNo, shares, afterRowid, day, db::dayStartText(orderDay), db::dayEndText(orderDay));
    std::vector<BookedNotice> notices;
    while (st.step())
        notices.push_back(
            {st.int64(0), orderNo, QDateTime::fromString(st.text(1), QStringLiteral("yyyy-MM-dd HH:mm:ss")), shares});
    return notices;
}

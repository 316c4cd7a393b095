#include "trading/EnteredSales.h"

#include "core/modGlobal.h"
#include "platform/db/DbDate.h"
#include "trading/YakuzyouNotice.h"

#include <utility>
#include <vector>

bool takeEnteredSale(const YakuzyouNotice &n, qint64 yoyakuNo)
{
    if (n.buy)
        return false;
    db::Statement st =
        gcnDB.prepare(QStringLiteral("select rowid, 通知待ち株数 from ttcontracthistory"
                                     " where 予約番号 = ? and 注文番号 = ? and 売買区分 = '2'"
                                     " and 入力日時 >= ? and 通知待ち株数 > 0 order by 入力日時, rowid"));
    st.bindAll(yoyakuNo, n.orderNo, db::dateTimeText(n.executedAt));
    std::vector<std::pair<qint64, qint64>> entries; // rowid, shares waiting
    qint64 waiting = 0;
    while (st.step()) {
        entries.emplace_back(st.int64(0), st.int64(1));
        waiting += st.int64(1);
    }
    if (waiting < n.shares)
        return false;
    qint64 rest = n.shares;
    for (const auto &[rowid, shares] : entries) {
        const qint64 taken = std::min(rest, shares);
        gcnDB.execute(QStringLiteral("update ttcontracthistory set 通知待ち株数 = 通知待ち株数 - ? where rowid = ?"),
                      taken, rowid);
        rest -= taken;
        if (rest == 0)
            break;
    }
    return true;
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

/*
 * Keeps the ttplacedorder table on the shared connection gcnDB: a row is written once per order
 * number and day, and later only grows its executed count or is deleted. Each reader selects
 * kColumns and turns a row back into a PlacedOrder with placedOrderOf, so those two must keep the
 * same column order. The sell queries take side 2 only. Days are stored as db::dateText strings,
 * and the SQL compares them as text (<=, between, max).
 */
#include "trading/PlacedOrders.h"

#include "core/modGlobal.h"
#include "platform/db/DbDate.h"

bool recordPlacedOrder(const PlacedOrder &order)
{
    gcnDB.execute(QStringLiteral("insert or ignore into ttplacedorder (注文番号, 注文日, 予約番号, 売買区分, 株数,"
                                 " 約定株数) values (?, ?, ?, ?, ?, ?)"),
                  order.orderNo, db::dateText(order.day), order.yoyakuNo, order.side, order.shares, order.executed);
    // An ignored insert changes no row, so a number already recorded for that day gives false and
    // the earlier row stays as it was.
    return gcnDB.changes() == 1;
}

namespace {

// Positions 0 to 5 here are the indexes placedOrderOf reads: number, day, reservation, side,
// shares, executed.
const QString kColumns = QStringLiteral("注文番号, 注文日, 予約番号, 売買区分, 株数, 約定株数");

// The order of the statement's row of kColumns.
PlacedOrder placedOrderOf(const db::Statement &st)
{
    return PlacedOrder{st.int64(0), db::parseDate(st.text(1)), st.int64(2), int(st.int64(3)), st.int64(4), st.int64(5)};
}

} // namespace

std::optional<PlacedOrder> findPlacedOrder(qint64 orderNo, const QDate &executionDay)
{
    db::Statement st = gcnDB.prepare(QStringLiteral("select ") + kColumns +
                                     QStringLiteral(" from ttplacedorder where 注文番号 = ? and 注文日 = ?"));
    st.bindAll(orderNo, db::dateText(executionDay));
    // No row for that number on that day gives nullopt; only the first row is read.
    if (!st.step())
        return std::nullopt;
    return placedOrderOf(st);
}

std::optional<QDate> sellOrderDay(qint64 yoyakuNo, qint64 orderNo, const QDate &day)
{
    // An aggregate always returns one row. When nothing matches, max is null, which is why the
    // isNull test follows. For example, sells with that number on the 3rd and 5th, asked with day
    // the 4th, give the 3rd.
    db::Statement st = gcnDB.prepare(QStringLiteral("select max(注文日) from ttplacedorder where 予約番号 = ?"
                                                    " and 注文番号 = ? and 売買区分 = 2 and 注文日 <= ?"));
    st.bindAll(yoyakuNo, orderNo, db::dateText(day));
    if (!st.step() || st.isNull(0))
        return std::nullopt;
    return db::parseDate(st.text(0));
}

namespace {

// The reservation's sell orders placed from `first` to `last` that its charges have not
// filled, in the given order.
std::vector<PlacedOrder> unfilledSells(qint64 yoyakuNo, const QDate &first, const QDate &last, const QString &order)
{
    // `order` is appended to the SQL as it stands. "株数 < 0" keeps orders whose shares are
    // kSharesNotKnown (-1) among the unfilled, however much has been charged to them.
    db::Statement st = gcnDB.prepare(QStringLiteral("select ") + kColumns +
                                     QStringLiteral(" from ttplacedorder where 予約番号 = ? and 売買区分 = 2"
                                                    " and 注文日 between ? and ? and (株数 < 0 or 約定株数 < 株数)"
                                                    " order by ") +
                                     order);
    st.bindAll(yoyakuNo, db::dateText(first), db::dateText(last));
    std::vector<PlacedOrder> orders;
    while (st.step())
        orders.push_back(placedOrderOf(st));
    return orders;
}

} // namespace

std::vector<PlacedOrder> openSellOrders(qint64 yoyakuNo, const QDate &day)
{
    // first and last are both `day`, so only that day's orders come back, highest order number
    // first.
    return unfilledSells(yoyakuNo, day, day, QStringLiteral("注文番号 desc"));
}

std::vector<PlacedOrder> unfilledSellOrders(qint64 yoyakuNo, const QDate &first, const QDate &last)
{
    return unfilledSells(yoyakuNo, first, last, QStringLiteral("注文日, 注文番号"));
}

void addPlacedOrderExecution(const PlacedOrder &order, qint64 shares)
{
    // Matched on number and day only, like findPlacedOrder. The amount is added without any check
    // against shares, and a negative amount lowers the count.
    gcnDB.execute(QStringLiteral("update ttplacedorder set 約定株数 = 約定株数 + ? where 注文番号 = ? and 注文日 = ?"),
                  shares, order.orderNo, db::dateText(order.day));
}

void deletePlacedOrders(qint64 yoyakuNo)
{
    gcnDB.execute(QStringLiteral("delete from ttplacedorder where 予約番号 = ?"), yoyakuNo);
}

void deleteAllPlacedOrders()
{
    gcnDB.execute(QStringLiteral("delete from ttplacedorder"));
}

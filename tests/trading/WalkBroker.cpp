/*
 * Keeps the walk's broker as plain records. m_orders and m_fills are only appended to here, and
 * callers refer to them by index, so the indexes returned by execute and ownExecution stay valid.
 * Each reservation's life in m_lives starts at 0 and rises with newLife. Orders and fills carry
 * the life they were made in, and ofPresentLife filters on it, so expected and orderEntered see
 * only the present life. m_held moves with every execution, while available subtracts the day's
 * open sells each time it is asked.
 */
#include "trading/WalkBroker.h"

QString WalkFill::messageId() const
{
    return QStringLiteral("notice-%1-%2@broker.example").arg(orderNo).arg(part);
}

void WalkBroker::newLife(qint64 yoyakuNo, const QString &code)
{
    // operator[] first creates the entry at 0, so a reservation's first newLife makes its life 1.
    ++m_lives[yoyakuNo];
    for (WalkFill &fill : m_fills) {
        // Only the user's own executions of the same stock that are not yet entered are voided.
        if (fill.ownOrder && !fill.entered && fill.code == code)
            fill.voided = true;
    }
}

int WalkBroker::life(qint64 yoyakuNo) const
{
    const auto it = m_lives.find(yoyakuNo);
    return it == m_lives.end() ? 0 : it->second;
}

qint64 WalkBroker::available(const QString &code, const QDate &day) const
{
    const auto held = m_held.find(code);
    qint64 shares = held == m_held.end() ? 0 : held->second;
    for (const WalkOrder &order : m_orders) {
        // Only sells of the same stock and day count; buys add nothing. Example: 300 held and a
        // day sell of 200 with 50 executed leave 300 - 150 = 150.
        if (!order.buy && order.code == code && order.day == day)
            shares -= order.remaining();
    }
    return shares;
}

qint64 WalkBroker::placeProgramOrder(qint64 yoyakuNo, const QString &code, bool buy, qint64 shares, const QDate &day)
{
    // Only sells are checked; every buy is accepted.
    if (!buy && shares > available(code, day))
        return 0;
    // The order keeps the reservation's life at placing, so a later newLife moves its fills out of
    // the present life.
    m_orders.push_back({m_nextOrderNo, day, code, yoyakuNo, life(yoyakuNo), buy, shares, 0});
    return m_nextOrderNo++;
}

size_t WalkBroker::ownExecution(const QString &code, bool buy, qint64 shares, int price, const QDateTime &at, bool lost,
                                int copies)
{
    // yoyakuNo 0 marks the user's own order; it takes the next order number like a program order
    // and executes in full at once.
    m_orders.push_back({m_nextOrderNo++, at.date(), code, 0, 0, buy, shares, 0});
    return execute(m_orders.size() - 1, shares, price, at, false, lost, copies);
}

std::vector<size_t> WalkBroker::openProgramOrders(const QDate &day) const
{
    std::vector<size_t> open;
    for (size_t i = 0; i < m_orders.size(); ++i) {
        if (m_orders[i].yoyakuNo != 0 && m_orders[i].day == day && m_orders[i].remaining() > 0)
            open.push_back(i);
    }
    return open;
}

size_t WalkBroker::execute(size_t index, qint64 shares, int price, const QDateTime &at, bool splitDay, bool lost,
                           int copies)
{
    WalkOrder &order = m_orders[index];
    order.executed += shares;
    m_held[order.code] += order.buy ? shares : -shares;
    // part is one more than the earlier fills of the same order: the first fill is 1, the third 3.
    int part = 1;
    for (const WalkFill &fill : m_fills)
        part += fill.orderNo == order.orderNo ? 1 : 0;
    WalkFill fill;
    fill.orderNo = order.orderNo;
    fill.part = part;
    fill.at = at;
    fill.code = order.code;
    fill.buy = order.buy;
    fill.shares = shares;
    fill.price = price;
    fill.ownOrder = order.yoyakuNo == 0;
    fill.yoyakuNo = order.yoyakuNo;
    fill.life = order.life;
    fill.splitDay = splitDay;
    fill.lost = lost;
    // A lost notice has no copies due, whatever copies says.
    fill.copiesDue = lost ? 0 : copies;
    m_fills.push_back(fill);
    return m_fills.size() - 1;
}

void WalkBroker::enter(size_t index, qint64 yoyakuNo, qint64 orderNo, const QDateTime &at)
{
    enterTotal({index}, yoyakuNo, orderNo, at);
}

void WalkBroker::enterTotal(const std::vector<size_t> &fills, qint64 yoyakuNo, qint64 orderNo, const QDateTime &at)
{
    // Each call is one new entry number, shared by every fill it enters; expected merges them into
    // one history row.
    ++m_entries;
    for (const size_t index : fills) {
        WalkFill &fill = m_fills[index];
        fill.entered = true;
        fill.entry = m_entries;
        fill.enteredAt = at;
        fill.enteredOrderNo = orderNo;
        // Only own fills take the entry's reservation and its present life; a program fill keeps
        // the reservation and life its order was placed for.
        if (fill.ownOrder) {
            fill.yoyakuNo = yoyakuNo;
            fill.life = life(yoyakuNo);
        }
    }
}

bool WalkBroker::ofPresentLife(const WalkFill &fill) const
{
    // An own fill has yoyakuNo 0 until it is entered, so it counts only after its entry, on the
    // life it was entered in.
    return fill.yoyakuNo != 0 && fill.life == life(fill.yoyakuNo) && (!fill.ownOrder || fill.entered);
}

ExpectedBooks WalkBroker::expected(qint64 yoyakuNo) const
{
    ExpectedBooks books;
    std::map<int, HistoryRow> entries; // the lots of one entry make one history row
    for (const WalkFill &fill : m_fills) {
        if (fill.yoyakuNo != yoyakuNo || !ofPresentLife(fill))
            continue;
        const int side = fill.buy ? 1 : 2;
        // An entered fill is booked under the order number typed at entry, not the broker's.
        const qint64 orderNo = fill.entered ? fill.enteredOrderNo : fill.orderNo;
        (fill.buy ? books.bought : books.sold) += fill.shares;
        (fill.buy ? books.buyAmount : books.sellAmount) += fill.shares * fill.price;
        books.perOrder[{orderNo, side}] += fill.shares;
        if (!fill.buy)
            books.soldPerDay[fill.at.date()] += fill.shares;
        if (fill.entered) {
            // Sums the shares of the entry's lots and keeps the order, side and price of the last
            // lot seen. Example: lots of 100 and 200 in one entry give one row of 300 shares.
            const qint64 before = std::get<2>(entries[fill.entry]);
            entries[fill.entry] = {orderNo, side, before + fill.shares, fill.price};
        } else {
            books.history.insert({orderNo, side, fill.shares, fill.price});
        }
    }
    for (const auto &[entry, row] : entries)
        books.history.insert(row);
    return books;
}

bool WalkBroker::orderEntered(qint64 orderNo, const QDateTime &since) const
{
    for (const WalkFill &fill : m_fills) {
        // Matches either the broker's order number or the one typed at entry; an invalid since
        // matches entries of any time.
        if (fill.entered && ofPresentLife(fill) && (fill.orderNo == orderNo || fill.enteredOrderNo == orderNo) &&
            (!since.isValid() || fill.enteredAt >= since))
            return true;
    }
    return false;
}

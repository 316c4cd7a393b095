#pragma once

#include "trading/EnteredSales.h"
#include "trading/PlacedOrders.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

struct YakuzyouNotice;

// What became of one execution notice.
struct NoticeBooking {
    qint64 yoyakuNo = 0; // the reservation it was written to; 0 when it changed nothing
    // Set when the notice names an order this program placed but does not fit it: the
    // reason, for the log and the user.
    QString misfit;
    // Set when the price outside the execution day's band is the only reason: a band drawn
    // before that day's prices were stored does not know of a split on that day.
    bool priceAlone = false;
    // The notice names an order whose execution the reservation's history already holds
    // (a sale entered by hand, a second copy): nothing was written and it is no misfit.
    bool alreadyBooked = false;
    // Taken as a sale entered by hand though the order had room for it to be another
    // execution: the user is to check it.
    bool inDoubt = false;
    // The reservation the notice was tested against, also when it was refused or already
    // booked; 0 when the notice names no order of this program.
    qint64 testedYoyakuNo = 0;
};

// Writes one execution notice into the store, inside the caller's transaction; the log
// lines of what was done are appended to `log`.
//
// A notice counts only against an order this program placed (ttplacedorder): the order
// with its number, placed on the execution day (program orders are day orders placed in
// trading hours), of its stock and side, whose notices together never bring more shares
// than were ordered nor a sale of more shares than the row holds (約定株数売 never exceeds
// 約定株数買), at a price within the execution day's price-limit band
// (around the close of the trading day before, when that close is stored and no split came
// since; otherwise the price is not tested). Without such an order, a reservation of the
// stock whose order was sent with an unknown outcome (error 90) that day is taken when it
// is the only one and the notice fits it, and its order is recorded. A notice that fits
// nothing changes nothing.
//
// A sell notice that can be a sale of the reservation entered by hand (see
// salesTheNoticeCanBe: the same order number, executed no later than the entry, its shares
// still waiting for their notice) and has the entry's waiting shares is that sale, already
// booked (alreadyBooked); of two notices that could each be it, the first is. It is certain
// only when the order has no room left for it to be another execution; otherwise it is
// inDoubt, for the user to check. A notice of fewer shares than such an entry is a part of
// it (lots entered as one total) when the order has no room for it to be another execution:
// it is already booked and the entry waits for the rest; where the order has room, it is
// refused for the user to decide. One of more shares than every such entry is another
// execution. A notice that brings too many shares while the history holds the same execution
// from another notice is a copy, already booked.
//
// A fitting notice reaches its reservation whatever happened to the row since: the side's
// weighted average price and shares, the order's executed shares and a history row are
// written. A buy filled on its own day makes the row held (2); once the order's day has
// passed the row is made what its shares say: held with 株数 = the shares bought (a buy
// still to be placed on the row keeps its target, raised by the notice's shares); a
// finished row that holds shares again is held. A sell finishes the row (9) once every
// share bought is sold, unless a buy of the row is out. `t0` is the time of the pass.
NoticeBooking bookNotice(const YakuzyouNotice &notice, const QDateTime &t0, QStringList &log);

// What became of a sale entered by hand.
enum class SaleByHand {
    Booked,
    NothingHeld,       // the reservation does not hold shares of the stock
    BuyOut,            // a buy of the reservation is out: its shares are not known yet
    MoreThanHeld,      // more shares than the reservation holds
    OrderNumberNeeded, // no number given while the sale may be of one of several orders
    MoreThanOrdered,   // more shares than the open order of the number given has left
    MayBeBooked,       // a sale of its order with its shares is booked: the same execution?
    AlreadyBooked,     // a sale of its order with its shares is booked, and nothing is left for another
};

// What an execution entered by hand was charged to: the order of the reservation with its
// number and day when `orderDay` is valid, otherwise the reservation on its side (1 buy,
// 2 sell, 0 both: a reservation replaced whole).
struct ChargedTo {
    qint64 yoyakuNo = 0;
    int side = 0;
    qint64 orderNo = 0;
    QDate orderDay;
};

// What a sale entered by hand met, for the user.
struct SaleByHandFindings {
    ChargedTo charged; // Booked: what the sale was charged to
    // OrderNumberNeeded: the open sell orders of the day that could take the sale, and the
    // unfilled sell orders of the trading day before whose late notices may be of it.
    std::vector<PlacedOrder> openOrders;
    std::vector<PlacedOrder> earlierUnfilled;
    // MayBeBooked, AlreadyBooked: the sales already booked that the sale may repeat.
    std::vector<BookedSale> bookedSales;
};

// Books a sale the user enters by hand (its notice never came or did not fit) on the
// reservation, inside the caller's transaction: the writes of a sell notice, without the
// test against the placed orders, and only within the shares held while no buy of the row
// is out. A number that names a sell order of the row placed before the execution day given
// names the day of the sale too: a day order executes on its day only, so a sale entered the
// next morning with the date left at the day of entry is dated its order's day. The sale is
// charged to the order whose number was given when that is an open sell order of the row
// (placed on the execution day or on the day of `t0`, and not filled), within what the order
// has left. A number that names no open order of the row is kept on the history row with no
// order charged (an order of the user's own, or one filled). Without a number the only open
// order of the day takes the sale; when several could, or an order of the trading day before
// is unfilled, the user is asked for the number; otherwise the sale stands with no number.
// Where a sale of the sale's order (of its execution day when it has none) with its shares
// is already booked, from its notice or by hand (see salesBookedWith), nothing is booked:
// AlreadyBooked when the row or the order has no shares left for the sale, else MayBeBooked
// unless the user said the sale is another execution than every such sale up to the history
// row `anotherThanUpTo`. The history row keeps `t0` as the moment of entry and, under a
// number, the shares as waiting for their notice (see takeEnteredSale). `findings`, when
// given, receives what the sale met.
SaleByHand bookSaleByHand(const YakuzyouNotice &sale, qint64 yoyakuNo, const QDateTime &t0, QStringList &log,
                          SaleByHandFindings *findings = nullptr, qint64 anotherThanUpTo = 0);

#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <map>
#include <set>
#include <tuple>
#include <vector>

// The broker of the sequence walk, kept apart from the program's booking and sharing no
// code with it: the orders it accepted (the program's, and the user's own under their own
// numbers), their executions, the shares it holds per stock, and the fate of each
// execution's notice mail (lost, one copy, two copies). The user's entries by hand are
// written beside the executions they enter, and each reservation lives one life after
// another (a buy entered by hand or a deletion starts the next). From this alone it tells
// what the books of a reservation's present life must hold once every notice has come.

struct WalkOrder {
    qint64 orderNo = 0;
    QDate day; // a day order: it executes on this day only
    QString code;
    qint64 yoyakuNo = 0; // the reservation the program placed it for; 0 for the user's own
    int life = 0;        // the reservation's life it was placed in
    bool buy = true;
    qint64 shares = 0;
    qint64 executed = 0;

    qint64 remaining() const { return shares - executed; }
};

struct WalkFill {
    qint64 orderNo = 0;
    int part = 0; // its number among its order's executions, which its notice's Message-ID carries
    QDateTime at;
    QString code;
    bool buy = true;
    qint64 shares = 0;
    int price = 0;
    bool ownOrder = false;
    qint64 yoyakuNo = 0; // the program's order's reservation; for the user's own, the one entered on
    int life = 0;
    bool splitDay = false;   // executed on its stock's split ex-date, below the band of the day before
    bool lost = false;       // its notice never comes
    int copiesDue = 0;       // its notice mails not yet in the mailbox
    bool noticeRead = false; // a pass read a copy of its notice
    bool entered = false;    // entered by hand on (yoyakuNo, life)
    int entry = 0;           // the entry by hand it is part of; one entry may hold several lots
    QDateTime enteredAt;
    qint64 enteredOrderNo = 0;
    bool voided = false; // an own execution whose reservation life ended before it was entered

    QString messageId() const;
};

// A history row as (注文番号, 売買区分 1 or 2, 約定株数, 約定金額).
using HistoryRow = std::tuple<qint64, int, qint64, int>;

// What the books of a reservation's present life hold by the broker's executions.
struct ExpectedBooks {
    qint64 bought = 0;
    qint64 sold = 0;
    qint64 buyAmount = 0; // yen
    qint64 sellAmount = 0;
    std::map<std::pair<qint64, int>, qint64> perOrder; // (注文番号, 売買区分) to shares
    std::map<QDate, qint64> soldPerDay;                // shares sold by execution day
    std::multiset<HistoryRow> history;

    bool finished() const { return bought > 0 && bought == sold; }
};

class WalkBroker {
public:
    explicit WalkBroker(qint64 firstOrderNo) : m_nextOrderNo(firstOrderNo) {}

    // A reservation starts a new life: executions of its earlier lives no longer reach it,
    // and the user's own sales not yet entered are given up.
    void newLife(qint64 yoyakuNo, const QString &code);
    int life(qint64 yoyakuNo) const;

    // The shares of `code` that a new sell of `day` may take: held, less what the day's
    // open sell orders still may sell.
    qint64 available(const QString &code, const QDate &day) const;
    // Accepts an order of the program for the reservation's present life; 0 when the broker
    // refuses it (a sell beyond the shares available).
    qint64 placeProgramOrder(qint64 yoyakuNo, const QString &code, bool buy, qint64 shares, const QDate &day);
    // An order of the user's own, executed at once; the index of its execution.
    size_t ownExecution(const QString &code, bool buy, qint64 shares, int price, const QDateTime &at, bool lost,
                        int copies);

    // The executable orders of the program on `day`.
    std::vector<size_t> openProgramOrders(const QDate &day) const;
    // Executes `shares` of the order; the index of the execution.
    size_t execute(size_t order, qint64 shares, int price, const QDateTime &at, bool splitDay, bool lost, int copies);

    // The user entered the execution by hand on the reservation under `orderNo` at `at`.
    void enter(size_t fill, qint64 yoyakuNo, qint64 orderNo, const QDateTime &at);
    // The user entered the executions of one order as one total, one history row.
    void enterTotal(const std::vector<size_t> &fills, qint64 yoyakuNo, qint64 orderNo, const QDateTime &at);

    ExpectedBooks expected(qint64 yoyakuNo) const;
    // Whether an execution of the order was entered by hand on the reservation's present
    // life; with `since`, by an entry made no earlier than that moment (an entry that an
    // execution of that moment can be).
    bool orderEntered(qint64 orderNo, const QDateTime &since = {}) const;

    std::vector<WalkOrder> &orders() { return m_orders; }
    std::vector<WalkFill> &fills() { return m_fills; }
    const std::vector<WalkFill> &fills() const { return m_fills; }

private:
    bool ofPresentLife(const WalkFill &fill) const;

    qint64 m_nextOrderNo;
    int m_entries = 0;
    std::vector<WalkOrder> m_orders;
    std::vector<WalkFill> m_fills;
    std::map<QString, qint64> m_held;
    std::map<qint64, int> m_lives;
};

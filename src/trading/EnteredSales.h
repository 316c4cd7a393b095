#pragma once

#include <QDate>
#include <QDateTime>
#include <QtGlobal>

#include <vector>

struct YakuzyouNotice;

// The sales entered by hand keep, on their history row, when they were entered
// (入力日時) and the shares still waiting for their notice (通知待ち株数), counted down as
// the notices come. An entry stands for one execution, or for the lots of one order entered
// as their total. The procedures run inside the caller's transaction.

// A sale entered by hand whose notice has not come.
struct EnteredSale {
    qint64 rowid = 0;  // of its history row
    qint64 shares = 0; // still waiting for their notice
};

// The sales of the reservation entered by hand that the notice can be: sells under the same
// order number, entered no earlier than the notice's execution, whose notice has not come;
// earliest entry first. None for a buy notice.
std::vector<EnteredSale> salesTheNoticeCanBe(const YakuzyouNotice &notice, qint64 yoyakuNo);

// A notice of the entry has come with `shares` of it: the entry waits for the rest.
void takeEnteredSale(const EnteredSale &sale, qint64 shares);

// Whether the reservation's history holds an execution booked from a notice of the same
// order, side, time and shares: a copy of this notice under another key.
bool bookedFromACopy(const YakuzyouNotice &notice, qint64 yoyakuNo);

// A sale of the reservation already booked: from its notice, or entered by hand.
struct BookedSale {
    qint64 rowid = 0; // of its history row
    qint64 orderNo = 0;
    QDateTime executedAt;
    QDateTime enteredAt; // the moment of entry of a sale entered by hand; not valid for a notice
    qint64 shares = 0;

    bool byHand() const { return enteredAt.isValid(); }
};

// The sells of the reservation under the order number (any when 0) with `shares`, executed
// on `day` (any day when it is not valid), whose history row comes after `afterRowid`;
// oldest first: those booked from their notices, and those entered by hand with these shares
// or with these shares still waiting for their notice. A sale entered by hand with these
// shares may be one of them entered again: the same sale or another lot of the same size.
std::vector<BookedSale> salesBookedWith(qint64 yoyakuNo, qint64 orderNo, const QDate &day, qint64 shares,
                                        qint64 afterRowid);

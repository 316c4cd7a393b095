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

// An execution of the reservation booked from its notice.
struct BookedNotice {
    qint64 rowid = 0; // of its history row
    qint64 orderNo = 0;
    QDateTime executedAt;
    qint64 shares = 0;
};

// The sells of the reservation booked from their notices under the order number with
// `shares`, executed on `orderDay` (any day when it is not valid), whose history row comes
// after `afterRowid`; oldest first. A sale entered by hand with these shares may be one of
// them entered again.
std::vector<BookedNotice> noticesBookedWith(qint64 yoyakuNo, qint64 orderNo, const QDate &orderDay, qint64 shares,
                                            qint64 afterRowid);

#pragma once

#include <QtGlobal>

struct YakuzyouNotice;

// The sales entered by hand keep, on their history row, when they were entered
// (入力日時) and their shares whose notice has not come yet (通知待ち株数). The procedures run
// inside the caller's transaction.

// Takes the notice as a sale of the reservation already entered by hand, when it can be one:
// a sell of an entry under the same order number, executed no later than the entry was
// made, with no more shares than such entries still wait for. The earliest of those entries
// give up the notice's shares. False, changing nothing, when no entry can be it.
bool takeEnteredSale(const YakuzyouNotice &notice, qint64 yoyakuNo);

// Whether the reservation's history holds an execution booked from a notice of the same
// order, side, time and shares: a copy of this notice under another key.
bool bookedFromACopy(const YakuzyouNotice &notice, qint64 yoyakuNo);

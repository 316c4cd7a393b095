#pragma once

#include "trading/NoticeBooking.h"

#include <QString>

class QDateTime;
class QLabel;

// One pass of the execution-notice reader: takes every waiting mail off the mailbox into
// data/mail of the program directory, then handles every saved mail file not handled before
// (also when the mailbox could not be reached, so a pass cut off after a download is
// finished later). A notice's execution is written to its reservation (weighted average
// price, shares, state when filled) and as a row of ttcontracthistory, in one transaction
// together with the file's mark in ttmailprocessed, and forwarded to the user when asked.
// A notice counts only against an order this program placed (see bookNotice); the notices
// that name such an order but do not fit it are logged each and kept as refused, and the
// information text (mailboxInfoText) counts them until the user dismisses them; its
// summary is logged once a day. So are the notices taken as a sale entered by hand that may
// be another execution (see bookNotice): the user is to check them against the broker. A
// notice refused for its price alone before the prices of its execution day were stored (a
// split's ex-date, whose mark comes with that day's row) is tested once more at the first
// pass after they are; any other refusal is final. A notice counts once, whichever copies of
// it arrive. The authentication password that a mail may carry is stored as
// POPCheckPassword when the mail passes the notices' sender rule.
//
// A mail too large to be a notice stays on the server unread and is logged once in the run. A
// mailbox that keeps the mails it is told to delete is still read whole (a saved mail is not
// fetched again); it is logged once a day and told in the day's information text. A pass
// never waits for the user: it runs inside the order tick and before the automatic start.
//
// Returns the number of notices counted in this pass; `answerText` is empty when the mailbox
// was read, else the mail component's error text. A pass started while one runs (a timer
// tick during the mailbox wait) returns 0 at once and leaves `answerText` as it was.
int etrCheckYakuzyouMail(QLabel *status, QString &answerText);

// What the passes have to tell the user, for the information line: how many refused
// notices, and how many taken in doubt as sales entered by hand, the user has not
// dismissed, and a mailbox that today kept the mails it was told to delete. Empty when there
// is nothing to tell.
QString mailboxInfoText();

// The notices kept in view that the user has not dismissed: how many were refused, how many
// were taken as a sale entered by hand though they may be another execution, and the mark of
// the newest, so that a dismissal takes no more than the line showed.
struct RefusedNotices {
    int count = 0;
    qint64 upTo = 0;
    int takenInDoubt = 0;
};
RefusedNotices refusedNotices();

// The user has seen the notices kept in view up to the mark `upTo`: they leave the
// information line (their files keep their marks).
void dismissRefusedNotices(qint64 upTo, const QDateTime &at);

// An execution was entered by hand: the notices refused for their price that it may be the
// execution of are not tested again, so that it cannot count twice. Those are the notices of
// the order the entry was charged to, or, when it was charged to none, of the reservation on
// its side; other rows' and orders' notices are tested as before.
void endPriceRetests(const ChargedTo &entry);

// The folder the mails are saved in: <program directory>/data/mail.
QString mailFolder();

// Forgets what earlier passes told about the mailbox, as at the start of the program.
void resetMailboxReports();

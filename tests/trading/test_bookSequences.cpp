// The books walked through many sequences of the real functions, with the broker beside
// them: the order cycle and the orders the broker accepts or refuses, executions in parts,
// their notice mails (lost, late, copied) read by the mail pass over a loopback mailbox,
// split ex-dates whose fills the price band refuses until the night's update, the user's
// own sales under their own order numbers, sales and buys entered by hand in their
// dialog (a sale entered twice, a sale of the day before entered the next morning with the
// date as the dialog opens), deletions, two reservations of two stocks. After every step the
// share columns keep their one meaning and never count more than the broker executed, on
// any execution day; at the end of a walk every notice still due is delivered and the books
// are compared with the broker's.

#include "core/SettingsRecords.h"
#include "core/modGlobal.h"
#include "marketdata/modMarket.h"
#include "platform/browser/Browser.h"
#include "platform/db/DbDate.h"
#include "platform/mail/Basp.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "support/FakeBrokerSite.h"
#include "support/FakePop3Server.h"
#include "support/LogTexts.h"
#include "support/MessageBoxRecorder.h"
#include "support/ReservationRows.h"
#include "support/TradingFixture.h"
#include "trading/NoticeBooking.h"
#include "trading/PlacedOrders.h"
#include "trading/WalkBroker.h"
#include "trading/YakuzyouNotice.h"
#include "trading/frmSetYakuzyouData.h"
#include "trading/modBroker.h"
#include "trading/modNanpin.h"
#include "trading/modOrderCycle.h"
#include "trading/modOrderDue.h"
#include "trading/modReservation.h"
#include "trading/modSizing.h"
#include "trading/modYakuzyouMail.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <random>

namespace {

const QString kCode = QStringLiteral("1001");
const QString kOtherCode = QStringLiteral("1002");
const QString kMarket = QStringLiteral("t1");
constexpr qint64 kNumber = 1;

// The reservation's share columns and state as stored.
struct Books {
    int state = 0;
    int errorCode = 0;
    qint64 wanted = 0; // 株数
    qint64 bought = 0;
    qint64 sold = 0;
    double buyPrice = 0; // 約定金額買
    double sellPrice = 0;
};

class BookFixture : public TradingFixture {
protected:
    void SetUp() override
    {
        TradingFixture::SetUp();
        addBond(kCode, kMarket, QStringLiteral("Acme"));
        setLoginAndMailbox();
        sysBS.SelZituKounyu = 0;
        glngStartMinute = 0;
        sysOD.ODRiekiAutoType = 1;
        sysOD.ODSongiriAutoType = 0;
        sysOD.ODNanpin = 1;
        sysOD.ODNanpinKai = 4;
        sysOD.ODNanpinWariai = 0;
    }

    void TearDown() override
    {
        broker::resetStep();
        TradingFixture::TearDown();
    }

public:
    using TradingFixture::addPrice;
    using TradingFixture::rowCount;

    static Books books(qint64 number = kNumber)
    {
        db::Statement st = gcnDB.prepare(
            QStringLiteral("select 処理区分, エラーコード, 株数, 約定株数買, 約定株数売, 約定金額買, 約定金額売"
                           " from ttresevation where 予約番号 = ?"));
        st.bind(1, number);
        if (!st.step())
            return {-1};
        return {int(st.int64(0)), int(st.int64(1)), st.int64(2), st.int64(3), st.int64(4), st.real(5), st.real(6)};
    }

    static qint64 historyShares(qint64 number, const QString &side)
    {
        db::Statement st = gcnDB.prepare(QStringLiteral(
            "select ifnull(sum(約定株数), 0) from ttcontracthistory where 予約番号 = ? and 売買区分 = ?"));
        st.bindAll(number, side);
        st.step();
        return st.int64(0);
    }

    // The day's close of the processing day, which decides profit taking and averaging down.
    static void storeClose(const QDate &day, double close)
    {
        addPrice(kCode, kMarket, day, close);
        gdtLastKabukaDate = day;
    }

    // A notice of the stock's executions at 1000 yen, booked as a pass books it.
    static NoticeBooking book(qint64 orderNo, const QDateTime &at, bool buy, qint64 shares, const QString &code = kCode)
    {
        YakuzyouNotice notice;
        notice.executedAt = at;
        notice.orderNo = orderNo;
        notice.buy = buy;
        notice.torihikiKubun = 1;
        notice.code = code;
        notice.shares = shares;
        notice.price = 1000;
        QStringList log;
        db::Transaction transaction(gcnDB);
        const NoticeBooking booking = bookNotice(notice, sys::now(), log);
        transaction.commit();
        return booking;
    }

    // A refusal of the broker as the web-step completion writes it.
    static void refuse(const etrOrderInfo &order, int code, const QDateTime &now)
    {
        gcnDB.execute(QStringLiteral("update ttresevation set エラーコード = ?, 更新日付 = ? where 予約番号 = ?"), code,
                      db::dateTimeText(now), order.予約番号);
    }

    // The acceptance as the web-step completion writes it.
    static void accept(const etrOrderInfo &order, qint64 orderNo, const QDateTime &now)
    {
        db::Transaction transaction(gcnDB);
        ASSERT_TRUE(recordPlacedOrder({orderNo, now.date(), order.予約番号, order.売買区分, order.株数, 0}));
        gcnDB.execute(
            QStringLiteral("update ttresevation set エラーコード = 0, 処理区分 = ?, 注文番号 = ?, 更新日付 = ?"
                           " where 予約番号 = ?"),
            order.売買区分 == 1 ? int(kubunKaiTyumon) : int(kubunUriTyumon), orderNo, db::dateTimeText(now),
            order.予約番号);
        transaction.commit();
    }
};

const QString kBooked = QStringLiteral("約定");
const QString kRefused = QStringLiteral("注文不一致");
const QString kTakenInDoubt = QStringLiteral("記帳済要確認");

// What the mail passes made of a saved notice mail: its mark, and the reason the log gives
// for a refusal.
struct SavedNotice {
    QString result;
    QString reason;
};
// The saved notices by Message-ID.
using NoticeResults = std::map<QString, std::vector<SavedNotice>>;

// The Message-ID of a saved mail, read from its header.
QString savedMessageId(const QString &file)
{
    QFile saved(file);
    if (!saved.open(QIODevice::ReadOnly))
        return {};
    while (!saved.atEnd()) {
        const QByteArray line = saved.readLine().trimmed();
        if (line.isEmpty())
            break;
        if (line.toLower().startsWith("message-id:")) {
            const QByteArray id = line.mid(11).trimmed();
            return QString::fromLatin1(id.mid(1, id.size() - 2));
        }
    }
    return {};
}

// The reasons of the refused notices by the saved file's name, from the log lines
// "★約定通知が注文と合わないため処理しない(注文番号:<n>/<file>):<reason>".
std::map<QString, QString> refusalReasons(const QString &logPath)
{
    static const QString marker = QStringLiteral("★約定通知が注文と合わないため処理しない(注文番号:");
    std::map<QString, QString> reasons;
    for (const QString &line : logTexts(logPath)) {
        if (!line.startsWith(marker))
            continue;
        const qsizetype slash = line.indexOf(u'/', marker.size());
        const qsizetype close = line.indexOf(QStringLiteral("):"), slash);
        if (slash > 0 && close > slash)
            reasons[QFileInfo(line.mid(slash + 1, close - slash - 1)).fileName()] = line.mid(close + 2);
    }
    return reasons;
}

NoticeResults noticeResults(const QString &logPath)
{
    const std::map<QString, QString> reasons = refusalReasons(logPath);
    NoticeResults results;
    db::Statement st = gcnDB.prepare(QStringLiteral("select ファイル名, 結果 from ttmailprocessed order by rowid"));
    while (st.step()) {
        // A notice booked at its second test keeps the first test's log line: no reason.
        const auto reason = st.text(1) == kRefused ? reasons.find(st.text(0)) : reasons.end();
        results[savedMessageId(QDir(mailFolder()).filePath(st.text(0)))].push_back(
            {st.text(1), reason == reasons.end() ? QString() : reason->second});
    }
    return results;
}

// Two reservations of two stocks, the broker beside them and a mailbox the notices reach.
class BookSequences : public BookFixture {
protected:
    void SetUp() override
    {
        BookFixture::SetUp();
        addBond(kOtherCode, kMarket, QStringLiteral("Other"));
        ASSERT_TRUE(m_box.isValid());
        gobjBASP = std::make_unique<mail::Basp>();
        m_pop3.start();
        POP3Server = m_pop3.address();
        POPUserID = QStringLiteral("user");
        POPPassword = QStringLiteral("secret");
        // The walks commit thousands of times: a file that waits for the disk at each
        // commit would make them crawl, and no walk outlives a crash.
        gcnDB.execute(QStringLiteral("pragma synchronous = off"));
        gcnDB.execute(QStringLiteral("pragma mst.synchronous = off"));
    }

    void TearDown() override
    {
        m_pop3.stop();
        BookFixture::TearDown();
    }

    // The store, the saved mails and the mailbox as a new walk finds them.
    void clearStore()
    {
        for (const char *table : {"ttresevation", "ttcontracthistory", "ttplacedorder", "ttstocks", "ttmailprocessed"})
            gcnDB.execute(QStringLiteral("delete from ") + QString::fromLatin1(table));
        QDir(mailFolder()).removeRecursively();
        QDir box(m_box.path());
        for (const QString &name : box.entryList(QDir::Files))
            box.remove(name);
    }

    void walk(unsigned seed, int steps);

    QTemporaryDir m_box;
    FakePop3Server m_pop3{m_box.path(), QStringLiteral("user"), QStringLiteral("secret")};
};

// One walk: the program driven as the user and the broker would, step by step, and the
// broker's own account of what happened.
class Walk {
public:
    Walk(unsigned seed, const QString &maildrop, const QString &logPath)
        : m_seed(seed), m_random(seed), m_maildrop(maildrop), m_logPath(logPath)
    {
    }

    void start();
    void step();
    // Every notice still due reaches the mailbox and is read, the night passes and the
    // user enters the sales whose notice never came; the books are then compared.
    void finish();
    // After every step: the books' own rules, and never more than the broker executed.
    void checkBooks();
    QString trace() const { return m_trace.join(u'\n'); }

private:
    struct Row {
        qint64 number;
        QString code;
    };
    // A sale as the user typed it in the dialog.
    struct Entry {
        QString code;
        qint64 shares;
        int price;
        qint64 number;
        qint64 orderNo;
        QDate day; // not valid: left as the dialog opened
        int life;  // of the reservation
    };

    bool chance(int percent) { return int(m_random() % 100) < percent; }
    void note(const QString &text);
    const Row &rowOf(const QString &code) const;
    bool splitDay(const QString &code, const QDate &day) const;
    int dayPrice(const QString &code, const QDate &day) const;

    void orderCycle();
    void executeSome();
    bool deliverOne();
    void mailPass();
    void night(bool averagingDown);
    void enterSomeSale();
    bool enterSale(size_t fill, bool typeNumber, bool dayAsOpened = false);
    void enterLateSale(const QDate &executionDay);
    void enterLotsAsTotal();
    void enterBookedLotAgain();
    void enterSaleAgain();
    void enterAgain(const Entry &sale, const QString &named);
    void ownSale();
    void settleByHand();
    void startAgain();
    // `day` not valid: 約定日 left as the dialog opens.
    bool dialogEntry(bool sale, const QString &code, qint64 shares, int price, qint64 number, qint64 orderNo,
                     const QDate &day, bool anotherFill = true);

    void compare();
    bool reconcile(const Row &row, const ExpectedBooks &expected, const NoticeResults &results);
    static std::map<std::pair<qint64, int>, qint64> bookedPerOrder(qint64 number);
    static std::multiset<HistoryRow> historyRows(qint64 number);
    void checkMarks(const NoticeResults &results);
    void checkInView(const NoticeResults &results);
    static std::map<QDate, qint64> soldPerDay(qint64 number);

    unsigned m_seed;
    std::mt19937 m_random;
    QString m_maildrop;
    QString m_logPath;
    int m_mailSeq = 0;
    std::vector<size_t> m_inMailbox; // executions whose notice waits on the server
    // The notices of executions entered by hand where nothing is uncertain: taken quietly.
    std::set<QString> m_quietNotices;
    std::vector<Entry> m_entries;
    bool m_nightSincePass = false;
    QDateTime m_now{QDate(2026, 12, 7), QTime(9, 0)}; // a Monday
    std::map<QString, int> m_close;                   // the last stored close per stock
    std::pair<QString, QDate> m_split;                // a stock's split ex-date
    WalkBroker m_broker{100};
    std::vector<Row> m_rows{{1, kCode}, {2, kOtherCode}};
    QStringList m_trace;
    browser::Browser m_webOrder;
    QLabel m_lblMsg;
    ui::FlexGrid m_msfgOrder;
};

void Walk::note(const QString &text)
{
    m_trace << m_now.toString(QStringLiteral("MM-dd hh:mm ")) + text;
}

const Walk::Row &Walk::rowOf(const QString &code) const
{
    return *std::find_if(m_rows.begin(), m_rows.end(), [&code](const Row &row) { return row.code == code; });
}

bool Walk::splitDay(const QString &code, const QDate &day) const
{
    return m_split == std::pair(code, day);
}

// The broker fills market orders at the close of the day before; on a split's ex-date at
// half of it, below that close's band.
int Walk::dayPrice(const QString &code, const QDate &day) const
{
    const int close = m_close.at(code);
    return splitDay(code, day) ? close / 2 : close;
}

void Walk::start()
{
    sys::setNow(m_now);
    const QDate dayBefore = tradingDayBefore(m_now.date());
    for (const Row &row : m_rows) {
        BookFixture::addPrice(row.code, kMarket, dayBefore, 1000);
        m_close[row.code] = 1000;
        qint64 number = row.number;
        insertReservation(m_now, number, 0, kubunZyunbi, 0, 0, reservationOrder(sysOD, row.code, kMarket, 300));
        m_broker.newLife(row.number, row.code);
    }
    gdtLastKabukaDate = dayBefore;
}

void Walk::step()
{
    m_now = m_now.addSecs(5 * 60);
    sys::setNow(m_now);
    if (m_now.time() > QTime(15, 0))
        return night(true);
    const int event = int(m_random() % 100);
    if (event < 20)
        orderCycle();
    else if (event < 40)
        executeSome();
    else if (event < 54)
        deliverOne();
    else if (event < 62)
        mailPass();
    else if (event < 68)
        night(true);
    else if (event < 76)
        enterSomeSale();
    else if (event < 81)
        ownSale();
    else if (event < 85)
        settleByHand();
    else if (event < 88)
        startAgain();
    else if (event < 91)
        enterLotsAsTotal();
    else if (event < 93)
        enterBookedLotAgain();
    else if (event < 95)
        enterSaleAgain();
}

// The order cycle sends what is due; the broker accepts it, or refuses a sell beyond the
// shares it holds free.
void Walk::orderCycle()
{
    if (doOrderCycle(m_lblMsg, m_webOrder) != OrderCycleOutcome::StepStarted)
        return;
    const etrOrderInfo order = etrOrder;
    broker::resetStep();
    EXPECT_GT(order.株数, 0) << "an order of no shares";
    const bool buy = order.売買区分 == 1;
    const qint64 orderNo = m_broker.placeProgramOrder(order.予約番号, order.銘柄コード, buy, order.株数, m_now.date());
    note(QStringLiteral("cycle: %1 %2 of row %3 -> %4")
             .arg(buy ? QStringLiteral("buy") : QStringLiteral("sell"))
             .arg(order.株数)
             .arg(order.予約番号)
             .arg(orderNo ? QStringLiteral("order %1").arg(orderNo) : QStringLiteral("refused, holdings short")));
    if (orderNo == 0)
        BookFixture::refuse(order, etrErrHoldingsShort, m_now);
    else
        BookFixture::accept(order, orderNo, m_now);
}

// One of today's orders executes in part or whole; a sell's notice may be lost, any may
// come twice.
void Walk::executeSome()
{
    const std::vector<size_t> open = m_broker.openProgramOrders(m_now.date());
    if (open.empty())
        return;
    const size_t index = open[m_random() % open.size()];
    const WalkOrder order = m_broker.orders()[index];
    const qint64 shares = chance(50) ? order.remaining() : std::max<qint64>(1, order.remaining() / 2);
    const bool lost = !order.buy && chance(15);
    const int copies = chance(12) ? 2 : 1;
    const size_t fill = m_broker.execute(index, shares, dayPrice(order.code, m_now.date()), m_now,
                                         splitDay(order.code, m_now.date()), lost, copies);
    const WalkFill &f = m_broker.fills()[fill];
    note(QStringLiteral("fill: order %1 part %2: %3 at %4%5%6%7")
             .arg(f.orderNo)
             .arg(f.part)
             .arg(f.shares)
             .arg(f.price)
             .arg(f.splitDay ? QStringLiteral(" (split ex-date)") : QString())
             .arg(lost ? QStringLiteral(", notice lost") : QString())
             .arg(copies == 2 && !lost ? QStringLiteral(", notice copied") : QString()));
}

// A notice mail still due reaches the mailbox; which one is random, so notices come late
// and out of order.
bool Walk::deliverOne()
{
    std::vector<size_t> due;
    for (size_t i = 0; i < m_broker.fills().size(); ++i) {
        if (m_broker.fills()[i].copiesDue > 0)
            due.push_back(i);
    }
    if (due.empty())
        return false;
    const size_t index = due[m_random() % due.size()];
    WalkFill &fill = m_broker.fills()[index];
    --fill.copiesDue;
    FakeBrokerSite::Order order;
    order.orderNumber = QString::number(fill.orderNo);
    order.fields = {{QStringLiteral("trade_kbn"), fill.buy ? QStringLiteral("1") : QStringLiteral("2")},
                    {QStringLiteral("stock_sec_code"), fill.code},
                    {QStringLiteral("input_quantity"), QString::number(fill.shares)},
                    {QStringLiteral("input_market"), QStringLiteral("TKY")}};
    QFile mail(
        QDir(m_maildrop).filePath(QStringLiteral("s%1-m%2").arg(m_seed).arg(++m_mailSeq, 6, 10, QLatin1Char('0'))));
    EXPECT_TRUE(mail.open(QIODevice::WriteOnly));
    mail.write(FakeBrokerSite::noticeMail(order, fill.price, fill.shares, fill.part, fill.at));
    m_inMailbox.push_back(index);
    note(QStringLiteral("mail: notice of order %1 part %2").arg(fill.orderNo).arg(fill.part));
    return true;
}

// A pass with nothing new to read or test again is left out: it would change nothing.
void Walk::mailPass()
{
    if (m_inMailbox.empty() && !m_nightSincePass)
        return;
    m_nightSincePass = false;
    QLabel status;
    QString answer;
    const int counted = etrCheckYakuzyouMail(&status, answer);
    EXPECT_EQ(answer, QString());
    for (const size_t index : m_inMailbox)
        m_broker.fills()[index].noticeRead = true;
    m_inMailbox.clear();
    note(QStringLiteral("pass: %1 counted, %2 refused in view").arg(counted).arg(refusedNotices().count));
}

// The night's update stores the day's closes (a split's ex-date with its mark), the day
// changes, and averaging down looks at the new closes. The day's orders end at the broker.
void Walk::night(bool averagingDown)
{
    static constexpr int kCloses[] = {950, 1000, 1200};
    const QDate today = m_now.date();
    for (const Row &row : m_rows) {
        const bool split = splitDay(row.code, today);
        const int close = split ? dayPrice(row.code, today) : kCloses[m_random() % 3];
        BookFixture::addPrice(row.code, kMarket, today, close);
        if (split)
            gcnDB.execute(QStringLiteral("update ttstocks set 分割区分 = 1 where 銘柄コード = ? and 日付 = ?"),
                          row.code, db::dateText(today));
        m_close[row.code] = close;
    }
    gdtLastKabukaDate = today;
    // The user compares the day's orders with the broker's order page.
    if (chance(50))
        enterLotsAsTotal();
    // The user enters a sale of the day after midnight, before the day change.
    if (chance(25)) {
        m_now = QDateTime(today.addDays(1), QTime(0, 30));
        sys::setNow(m_now);
        enterLateSale(today);
    }
    QDate next = today.addDays(1);
    while (!isTradingDay(next))
        next = next.addDays(1);
    m_now = QDateTime(next, QTime(9, 0));
    sys::setNow(m_now);
    dayChangeReservation(m_now);
    if (averagingDown)
        checkNanpin(m_now, gdtLastKabukaDate, sysOD);
    // Or the next morning.
    if (chance(25))
        enterLateSale(today);
    m_nightSincePass = true;
    m_split = {};
    if (chance(40))
        m_split = {m_rows[m_random() % m_rows.size()].code, next};
    note(QStringLiteral("night%1").arg(m_split.first.isEmpty() ? QString()
                                                               : QStringLiteral(": ex-date of ") + m_split.first));
}

// The user enters by hand a sale the books lack: one whose notice has not come (lost, or
// not yet), one refused for the split ex-date's price, or a sale of the user's own.
void Walk::enterSomeSale()
{
    std::vector<size_t> lacking;
    for (size_t i = 0; i < m_broker.fills().size(); ++i) {
        const WalkFill &f = m_broker.fills()[i];
        if (f.buy || f.entered || f.voided)
            continue;
        const bool ofPresentLife = f.ownOrder || f.life == m_broker.life(f.yoyakuNo);
        const bool refusedToday = f.splitDay && f.at.date() == m_now.date();
        if (ofPresentLife && (!f.noticeRead || refusedToday || f.ownOrder))
            lacking.push_back(i);
    }
    if (lacking.empty())
        return;
    const size_t index = lacking[m_random() % lacking.size()];
    const WalkFill &f = m_broker.fills()[index];
    // The number may be left empty for the only sell order of the row today.
    const auto todaysSells = std::count_if(m_broker.orders().begin(), m_broker.orders().end(), [&](const WalkOrder &o) {
        return !o.buy && o.yoyakuNo == f.yoyakuNo && o.life == f.life && o.day == m_now.date();
    });
    const bool mayLeaveEmpty = !f.ownOrder && f.at.date() == m_now.date() && todaysSells == 1;
    enterSale(index, !mayLeaveEmpty || chance(60));
}

bool Walk::enterSale(size_t index, bool typeNumber, bool dayAsOpened)
{
    const WalkFill f = m_broker.fills()[index];
    const Row &row = rowOf(f.code);
    const QDate day = dayAsOpened ? QDate() : f.at.date();
    bool entered = dialogEntry(true, f.code, f.shares, f.price, row.number, typeNumber ? f.orderNo : 0, day);
    const auto numberAskedFor = [] {
        return !MessageBoxRecorder::instance()
                    .texts()
                    .filter(QStringLiteral("約定した注文の注文番号を入力してください。"))
                    .isEmpty();
    };
    if (!entered && !typeNumber && numberAskedFor())
        entered = dialogEntry(true, f.code, f.shares, f.price, row.number, f.orderNo, day);
    // The notice of an order's one whole fill, not read before the entry, is the entry without a doubt.
    const auto order = std::find_if(m_broker.orders().begin(), m_broker.orders().end(),
                                    [&f](const WalkOrder &o) { return o.orderNo == f.orderNo; });
    if (entered && !f.ownOrder && !f.noticeRead && order->shares == f.shares)
        m_quietNotices.insert(f.messageId());
    note(QStringLiteral("by hand: sale of %1 of %2order %3 on row %4%5%6")
             .arg(f.shares)
             .arg(f.ownOrder ? QStringLiteral("own ") : QString())
             .arg(f.orderNo)
             .arg(row.number)
             .arg(dayAsOpened ? QStringLiteral(", 約定日 as the dialog opens") : QString())
             .arg(entered ? QString()
                          : QStringLiteral(" refused: ") + MessageBoxRecorder::instance().texts().join(u'|')));
    if (entered) {
        m_broker.enter(index, row.number, f.orderNo, m_now);
        m_entries.push_back({f.code, f.shares, f.price, row.number, f.orderNo, day, m_broker.life(row.number)});
    }
    return entered;
}

// The user enters by hand a sale of the day that ended, whose notice has not come, under
// its order's number, after midnight or the next morning: with its execution day picked, or
// with 約定日 left at the day the dialog opens with.
void Walk::enterLateSale(const QDate &executionDay)
{
    std::vector<size_t> late;
    for (size_t i = 0; i < m_broker.fills().size(); ++i) {
        const WalkFill &f = m_broker.fills()[i];
        if (!f.buy && !f.ownOrder && !f.entered && !f.noticeRead && f.at.date() == executionDay &&
            f.life == m_broker.life(f.yoyakuNo))
            late.push_back(i);
    }
    if (late.empty())
        return;
    note(QStringLiteral("the next morning:"));
    enterSale(late[m_random() % late.size()], true, chance(50));
}

// The user enters a filled sell order's lots as one total, as the broker's order page shows
// it, before any of their notices was read: each notice is then a part of the entry.
void Walk::enterLotsAsTotal()
{
    std::vector<std::vector<size_t>> orders;
    for (const WalkOrder &order : m_broker.orders()) {
        if (order.buy || order.yoyakuNo == 0 || order.remaining() > 0 || order.life != m_broker.life(order.yoyakuNo))
            continue;
        std::vector<size_t> lots;
        bool untouched = true;
        for (size_t i = 0; i < m_broker.fills().size(); ++i) {
            const WalkFill &f = m_broker.fills()[i];
            if (f.orderNo != order.orderNo)
                continue;
            lots.push_back(i);
            untouched = untouched && !f.entered && !f.noticeRead;
        }
        if (untouched && lots.size() > 1)
            orders.push_back(lots);
    }
    if (orders.empty())
        return;
    const std::vector<size_t> lots = orders[m_random() % orders.size()];
    const WalkFill f = m_broker.fills()[lots.front()];
    qint64 total = 0;
    for (const size_t lot : lots)
        total += m_broker.fills()[lot].shares;
    const Row &row = rowOf(f.code);
    const bool entered = dialogEntry(true, f.code, total, f.price, row.number, f.orderNo, f.at.date());
    note(QStringLiteral("by hand: the %1 lots of order %2 as one sale of %3%4")
             .arg(lots.size())
             .arg(f.orderNo)
             .arg(total)
             .arg(entered ? QString()
                          : QStringLiteral(" refused: ") + MessageBoxRecorder::instance().texts().join(u'|')));
    if (!entered)
        return;
    m_broker.enterTotal(lots, row.number, f.orderNo, m_now);
    m_entries.push_back({f.code, total, f.price, row.number, f.orderNo, f.at.date(), m_broker.life(row.number)});
    for (const size_t lot : lots)
        m_quietNotices.insert(m_broker.fills()[lot].messageId());
}

// The user enters again a lot whose notice was booked (the order list showed the order as
// still open): the dialog names the booked notice and, answered with its default, books
// nothing.
void Walk::enterBookedLotAgain()
{
    const NoticeResults results = noticeResults(m_logPath);
    std::vector<size_t> booked;
    for (size_t i = 0; i < m_broker.fills().size(); ++i) {
        const WalkFill &f = m_broker.fills()[i];
        const auto seen = results.find(f.messageId());
        if (f.buy || f.ownOrder || f.life != m_broker.life(f.yoyakuNo) || seen == results.end())
            continue;
        // The row still holds the lot's shares: the order looks open.
        const Books held = BookFixture::books(f.yoyakuNo);
        if (held.bought - held.sold < f.shares)
            continue;
        if (std::any_of(seen->second.begin(), seen->second.end(),
                        [](const SavedNotice &notice) { return notice.result == kBooked; }))
            booked.push_back(i);
    }
    if (booked.empty())
        return;
    const WalkFill f = m_broker.fills()[booked[m_random() % booked.size()]];
    note(QStringLiteral("by hand again: sale of %1 of order %2 part %3").arg(f.shares).arg(f.orderNo).arg(f.part));
    enterAgain({f.code, f.shares, f.price, rowOf(f.code).number, f.orderNo, f.at.date(), f.life},
               QStringLiteral("約定通知で記帳済みです"));
}

// The user, unsure that an entry took, enters the same sale again as before, under its
// order's number.
void Walk::enterSaleAgain()
{
    std::vector<Entry> ofPresentLife;
    std::copy_if(m_entries.begin(), m_entries.end(), std::back_inserter(ofPresentLife),
                 [this](const Entry &e) { return e.life == m_broker.life(e.number); });
    if (ofPresentLife.empty())
        return;
    const Entry e = ofPresentLife[m_random() % ofPresentLife.size()];
    note(QStringLiteral("by hand again: sale of %1 of order %2 entered before").arg(e.shares).arg(e.orderNo));
    enterAgain(e, QStringLiteral("手入力で登録済みです"));
}

// A sale already booked entered again, the question answered with its default: nothing is
// booked, and the dialog named the sale booked (`named` is in its message), asking or
// telling that it is booked, unless it refused while a buy of the row is out.
void Walk::enterAgain(const Entry &sale, const QString &named)
{
    const Books before = BookFixture::books(sale.number);
    const bool entered =
        dialogEntry(true, sale.code, sale.shares, sale.price, sale.number, sale.orderNo, sale.day, false);
    const QStringList boxes = MessageBoxRecorder::instance().texts();
    note(boxes.join(u'|'));
    EXPECT_FALSE(entered) << "a sale booked entered again";
    EXPECT_EQ(BookFixture::books(sale.number).sold, before.sold);
    if (boxes.filter(QStringLiteral("買い注文の結果が出ていない")).isEmpty()) {
        EXPECT_EQ(boxes.filter(named).size(), 1) << boxes.join(u'|').toStdString();
    }
}

// The user sells some of a row's shares by an order of their own; its notice names no
// order of the program. The user may enter it by hand at once.
void Walk::ownSale()
{
    const Row &row = m_rows[m_random() % m_rows.size()];
    const ExpectedBooks held = m_broker.expected(row.number);
    const qint64 free = std::min(held.bought - held.sold, m_broker.available(row.code, m_now.date()));
    if (free <= 0)
        return;
    const qint64 shares = chance(50) ? free : std::max<qint64>(1, free / 2);
    const size_t index = m_broker.ownExecution(row.code, false, shares, dayPrice(row.code, m_now.date()), m_now,
                                               chance(15), chance(12) ? 2 : 1);
    note(QStringLiteral("own sale: order %1 of %2 of %3")
             .arg(m_broker.fills()[index].orderNo)
             .arg(shares)
             .arg(row.code));
    if (chance(50))
        enterSale(index, true);
}

// The user asks for a row to be settled now.
void Walk::settleByHand()
{
    const Row &row = m_rows[m_random() % m_rows.size()];
    setManualOrder(row.number);
    note(QStringLiteral("settle row %1 now").arg(row.number));
}

// The user starts a row over once its shares are all sold and no order of it is out: a
// buy of the user's own entered by hand replaces it, or it is deleted and reserved anew.
void Walk::startAgain()
{
    const Row &row = m_rows[m_random() % m_rows.size()];
    const ExpectedBooks held = m_broker.expected(row.number);
    for (const size_t open : m_broker.openProgramOrders(m_now.date())) {
        if (m_broker.orders()[open].yoyakuNo == row.number)
            return;
    }
    if (held.bought != held.sold)
        return;
    m_broker.newLife(row.number, row.code);
    if (chance(50)) {
        const int price = dayPrice(row.code, m_now.date());
        const size_t index = m_broker.ownExecution(row.code, true, 300, price, m_now, false, 1);
        const qint64 orderNo = m_broker.fills()[index].orderNo;
        MessageBoxRecorder::instance().reset();
        MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
        EXPECT_TRUE(dialogEntry(false, row.code, 300, price, row.number, orderNo, m_now.date()));
        m_broker.enter(index, row.number, orderNo, m_now);
        note(QStringLiteral("by hand: buy of 300 of own order %1 replaces row %2").arg(orderNo).arg(row.number));
    } else {
        deleteReservation(row.number);
        qint64 number = row.number;
        insertReservation(m_now, number, 0, kubunZyunbi, 0, 0, reservationOrder(sysOD, row.code, kMarket, 300));
        note(QStringLiteral("row %1 deleted and reserved anew").arg(row.number));
    }
}

// An execution entered in "約定データ設定" as the user fills it in; true when accepted.
bool Walk::dialogEntry(bool sale, const QString &code, qint64 shares, int price, qint64 number, qint64 orderNo,
                       const QDate &day, bool anotherFill)
{
    // Asked whether the sale is another fill than a notice booked with its shares, the user
    // knows.
    if (sale) {
        MessageBoxRecorder::instance().reset();
        if (anotherFill)
            MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
    }
    frmSetYakuzyouData dialog(m_msfgOrder);
    dialog.findChild<QComboBox *>(QStringLiteral("cmbSizyouCode"))->setCurrentText(QStringLiteral("東1"));
    dialog.findChild<QComboBox *>(QStringLiteral("cmbBaibai"))->setCurrentIndex(sale ? 1 : 0);
    dialog.findChild<QLineEdit *>(QStringLiteral("txtBrandCode"))->setText(code);
    dialog.findChild<QLineEdit *>(QStringLiteral("txtKabuSu"))->setText(QString::number(shares));
    dialog.findChild<QLineEdit *>(QStringLiteral("txtKingaku"))->setText(QString::number(price));
    dialog.findChild<QLineEdit *>(QStringLiteral("txtYoyakuNo"))->setText(QString::number(number));
    dialog.findChild<QLineEdit *>(QStringLiteral("txtTyumonNo"))
        ->setText(orderNo ? QString::number(orderNo) : QString());
    if (day.isValid())
        dialog.findChild<QDateTimeEdit *>(QStringLiteral("dtpDateST"))->setDateTime(QDateTime(day, QTime(0, 0)));
    dialog.findChild<QPushButton *>(QStringLiteral("cmdSet"))->click();
    return dialog.result() == QDialog::Accepted;
}

void Walk::checkBooks()
{
    for (const Row &row : m_rows) {
        SCOPED_TRACE(QStringLiteral("row %1").arg(row.number).toStdString());
        const Books after = BookFixture::books(row.number);
        const ExpectedBooks broker = m_broker.expected(row.number);
        ASSERT_NE(after.state, -1);
        EXPECT_LE(after.sold, after.bought);
        EXPECT_EQ(after.bought, BookFixture::historyShares(row.number, QStringLiteral("1")));
        EXPECT_EQ(after.sold, BookFixture::historyShares(row.number, QStringLiteral("2")));
        EXPECT_LE(after.bought, broker.bought) << "a buy never counted twice";
        EXPECT_LE(after.sold, broker.sold) << "a sale never counted twice";
        for (const auto &[day, sold] : soldPerDay(row.number)) {
            const auto byBroker = broker.soldPerDay.find(day);
            EXPECT_LE(sold, byBroker == broker.soldPerDay.end() ? 0 : byBroker->second)
                << "shares sold on " << day.toString(Qt::ISODate).toStdString();
        }
        EXPECT_GE(after.wanted, after.bought) << "株数 is the shares to have bought in all";
        if (after.bought > after.sold) {
            EXPECT_NE(after.state, int(kubunSyoriZumi)) << "a row that holds shares is never finished";
        }
        EXPECT_NE(after.errorCode, int(etrErrNoShares)) << "an order of no shares came due";
    }
}

void Walk::finish()
{
    note(QStringLiteral("end: every notice due is delivered"));
    while (deliverOne()) {
    }
    mailPass();
    night(false);
    mailPass();
    for (size_t i = 0; i < m_broker.fills().size(); ++i) {
        const WalkFill &f = m_broker.fills()[i];
        const bool ofPresentLife = f.ownOrder || f.life == m_broker.life(f.yoyakuNo);
        if (!f.buy && !f.entered && !f.voided && ofPresentLife && (f.lost || f.ownOrder)) {
            EXPECT_TRUE(enterSale(i, true)) << "a sale whose notice never came is entered by hand";
        }
    }
    compare();
}

std::map<std::pair<qint64, int>, qint64> Walk::bookedPerOrder(qint64 number)
{
    std::map<std::pair<qint64, int>, qint64> booked;
    db::Statement st = gcnDB.prepare(QStringLiteral("select 注文番号, 売買区分, sum(約定株数) from ttcontracthistory"
                                                    " where 予約番号 = ? group by 注文番号, 売買区分"));
    st.bind(1, number);
    while (st.step())
        booked[{st.int64(0), int(st.int64(1))}] = st.int64(2);
    return booked;
}

std::map<QDate, qint64> Walk::soldPerDay(qint64 number)
{
    std::map<QDate, qint64> sold;
    db::Statement st =
        gcnDB.prepare(QStringLiteral("select substr(受付日時, 1, 10), sum(約定株数) from ttcontracthistory"
                                     " where 予約番号 = ? and 売買区分 = '2' group by 1"));
    st.bind(1, number);
    while (st.step())
        sold[db::parseDate(st.text(0))] = st.int64(1);
    return sold;
}

std::multiset<HistoryRow> Walk::historyRows(qint64 number)
{
    std::multiset<HistoryRow> rows;
    db::Statement st = gcnDB.prepare(
        QStringLiteral("select 注文番号, 売買区分, 約定株数, 約定金額 from ttcontracthistory where 予約番号 = ?"));
    st.bind(1, number);
    while (st.step())
        rows.insert({st.int64(0), int(st.int64(1)), st.int64(2), int(st.int64(3))});
    return rows;
}

// What the books may lack of a sale order where a rule cannot tell, kept in view, which the
// user then enters by hand after comparing the order with the broker's: a notice refused
// because the sale went beyond the shares the books held at the time (a buy's notice came
// later); a notice refused for the split ex-date's price whose second test a sale of the row
// entered by hand under no order ended (it may have been that sale); a notice of an execution that a later entry by
// hand of its order may be, refused (its second test after the night is ended, or it does not fit beside the entry) or
// taken in doubt as the entry (another execution could have been it). Anything else the books lack or hold too much of
// is a fault, a notice dropped in silence too. True when the user entered something.
bool Walk::reconcile(const Row &row, const ExpectedBooks &expected, const NoticeResults &results)
{
    bool reconciled = false;
    const auto booked = bookedPerOrder(row.number);
    for (const auto &[key, shares] : expected.perOrder) {
        const auto have = booked.find(key);
        const qint64 lacking = shares - (have == booked.end() ? 0 : have->second);
        if (lacking <= 0 || key.second != 2)
            continue;
        qint64 mayLack = 0;
        int price = 0;
        for (const WalkFill &f : m_broker.fills()) {
            if (f.orderNo != key.first)
                continue;
            price = f.price;
            const auto seen = results.find(f.messageId());
            if (seen == results.end())
                continue;
            const auto ofResult = [&seen](const QString &result, const QString &reason) {
                return std::any_of(seen->second.begin(), seen->second.end(), [&](const SavedNotice &notice) {
                    return notice.result == result && notice.reason.contains(reason);
                });
            };
            const bool entryMayBeIt = m_broker.orderEntered(key.first, f.at);
            if (!ofResult(kBooked, {}) &&
                (ofResult(kRefused, QStringLiteral("保有株数")) || ofResult(kRefused, QStringLiteral("値幅制限")) ||
                 (entryMayBeIt && (ofResult(kRefused, {}) || ofResult(kTakenInDoubt, {})))))
                mayLack += f.shares;
        }
        if (lacking > mayLack)
            continue;
        note(QStringLiteral("the user enters %1 of order %2 that the books lack").arg(lacking).arg(key.first));
        EXPECT_TRUE(dialogEntry(true, row.code, lacking, price, row.number, key.first, m_now.date()));
        reconciled = true;
    }
    return reconciled;
}

void Walk::compare()
{
    const NoticeResults results = noticeResults(m_logPath);
    qint64 profit = 0;
    for (const Row &row : m_rows) {
        SCOPED_TRACE(QStringLiteral("row %1 at the end").arg(row.number).toStdString());
        const ExpectedBooks expected = m_broker.expected(row.number);
        const bool reconciled = reconcile(row, expected, results);
        const Books books = BookFixture::books(row.number);
        EXPECT_EQ(books.bought, expected.bought) << "shares bought";
        EXPECT_EQ(books.sold, expected.sold) << "shares sold";
        EXPECT_EQ(bookedPerOrder(row.number), expected.perOrder) << "shares per order in the history";
        if (!reconciled) {
            EXPECT_EQ(historyRows(row.number), expected.history) << "the history's rows";
        }
        if (expected.bought > 0) {
            EXPECT_NEAR(books.buyPrice, double(expected.buyAmount) / double(expected.bought), 1e-6);
        }
        if (expected.sold > 0) {
            EXPECT_NEAR(books.sellPrice, double(expected.sellAmount) / double(expected.sold), 1e-6);
        }
        EXPECT_EQ(books.state == kubunSyoriZumi, expected.bought == expected.sold)
            << "finished exactly when it holds nothing, state " << books.state;
        if (expected.finished())
            profit += expected.sellAmount - expected.buyAmount;
    }
    EXPECT_EQ(getKakuteiSoneki(QDateTime(QDate(2000, 1, 1), QTime(0, 0))), profit) << "the realised profit";
    checkMarks(results);
    checkInView(results);
}

// The notices of entries by hand where nothing is uncertain (an order's one whole fill
// entered before its notice was read, the lots of a filled order entered as one total) are
// taken quietly; the notices kept in view are counted.
void Walk::checkInView(const NoticeResults &results)
{
    int inView = 0;
    for (const auto &[id, saved] : results) {
        for (const SavedNotice &notice : saved)
            inView += notice.result == kRefused || notice.result == kTakenInDoubt ? 1 : 0;
    }
    note(QStringLiteral("end: %1 notices kept in view").arg(inView));
    for (const WalkFill &f : m_broker.fills()) {
        const auto saved = results.find(f.messageId());
        if (!m_quietNotices.contains(f.messageId()) || f.life != m_broker.life(f.yoyakuNo) || saved == results.end())
            continue;
        for (const SavedNotice &notice : saved->second) {
            EXPECT_TRUE(notice.result == QStringLiteral("記帳済") || notice.result == QStringLiteral("重複"))
                << f.messageId().toStdString() << " kept in view: " << notice.result.toStdString() << " "
                << notice.reason.toStdString();
        }
    }
}

// Every saved mail has its mark, no second test is left once its day's prices are stored,
// and each notice of an order without an entry by hand counts once, its copies as copies
// (unless it was refused for a sale beyond the shares held then).
void Walk::checkMarks(const NoticeResults &results)
{
    const int savedMails = int(QDir(mailFolder()).entryList({QStringLiteral("*.eml")}, QDir::Files).size());
    EXPECT_EQ(BookFixture::rowCount(QStringLiteral("ttmailprocessed")), savedMails) << "every saved mail is marked";
    db::Statement retests = gcnDB.prepare(
        QStringLiteral("select count(*) from ttmailprocessed where 再確認日 is not null and 再確認日 <= ?"));
    retests.bind(1, db::dateText(gdtLastKabukaDate));
    retests.step();
    EXPECT_EQ(retests.int64(0), 0) << "a second test left undone";
    for (const WalkFill &f : m_broker.fills()) {
        if (f.ownOrder || f.lost || f.life != m_broker.life(f.yoyakuNo) || m_broker.orderEntered(f.orderNo))
            continue;
        QStringList seen;
        if (const auto saved = results.find(f.messageId()); saved != results.end()) {
            for (const SavedNotice &notice : saved->second)
                seen << notice.result + notice.reason;
        }
        // Refused beyond the shares held then, or for the split ex-date's price with its second
        // test ended by a sale of the row entered by hand under no order: entered by hand.
        if (seen.filter(QStringLiteral("保有株数")).size() > 0 || seen.filter(QStringLiteral("値幅制限")).size() > 0)
            continue;
        EXPECT_EQ(seen.count(kBooked), 1) << f.messageId().toStdString() << ": " << seen.join(u',').toStdString();
        EXPECT_EQ(seen.count(QStringLiteral("重複")), seen.size() - 1)
            << f.messageId().toStdString() << ": " << seen.join(u',').toStdString();
    }
}

void BookSequences::walk(unsigned seed, int steps)
{
    const testing::TestResult &result = *testing::UnitTest::GetInstance()->current_test_info()->result();
    const int partsBefore = result.total_part_count();
    const auto failed = [&] { return result.total_part_count() > partsBefore; };
    clearStore();
    restartLog();
    // Every fourth walk's mailbox keeps the mails it is told to delete: the pass must not
    // count a mail it saved before once more.
    m_pop3.setRefuseDeletions(seed % 4 == 0);
    Walk walk(seed, m_box.path(), path(QStringLiteral("Nimbra.log")));
    walk.start();
    for (int step = 0; step < steps && !failed(); ++step) {
        SCOPED_TRACE(QStringLiteral("seed %1 step %2").arg(seed).arg(step).toStdString());
        walk.step();
        walk.checkBooks();
    }
    if (!failed()) {
        SCOPED_TRACE(QStringLiteral("seed %1 at the end").arg(seed).toStdString());
        walk.finish();
    }
    if (failed())
        ADD_FAILURE() << "seed " << seed << ", the walk:\n" << walk.trace().toStdString();
}

TEST_F(BookSequences, EveryWalkKeepsTheBooksOfTheBroker)
{
    for (unsigned seed = 1; seed <= 60 && !HasFailure(); ++seed)
        walk(seed, 150);
}

} // namespace

namespace {

class BookCases : public BookFixture {
protected:
    void SetUp() override
    {
        BookFixture::SetUp();
        addBond(QStringLiteral("6758"), kMarket, QStringLiteral("Other"));
    }

    static void addHeld(qint64 number, const QString &code, int state, qint64 wanted, qint64 bought, qint64 sold,
                        int errorCode = 0, const QString &updated = QStringLiteral("2026-12-07 09:00:00"))
    {
        addReservation({.予約番号 = number,
                        .取引区分 = 1,
                        .指成区分買 = 2,
                        .指成区分売 = 2,
                        .銘柄コード = code,
                        .株数 = wanted,
                        .注文期間 = QStringLiteral("2026-12-07"),
                        .処理区分 = state,
                        .エラーコード = errorCode,
                        .割合売1 = 15,
                        .登録日付 = QStringLiteral("2026-12-07 09:00:00"),
                        .更新日付 = updated,
                        .市場コード = kMarket,
                        .約定金額買 = 1000,
                        .約定株数買 = bought,
                        .約定金額売 = sold > 0 ? 1100 : 0,
                        .約定株数売 = sold});
    }

    etrOrderInfo cycle()
    {
        if (doOrderCycle(lblMsg, webOrder) != OrderCycleOutcome::StepStarted)
            return {};
        const etrOrderInfo order = etrOrder;
        broker::resetStep();
        return order;
    }

    browser::Browser webOrder;
    QLabel lblMsg;
};

} // namespace

// Averaging down after a partial sale buys what the first lots call for: the day change
// leaves 株数 at the shares bought, not at the shares held. Beside it the row never sold.
TEST_F(BookCases, AveragingDownAfterAPartialSaleBuysMore)
{
    for (const qint64 sold : {100, 200, 0}) {
        SCOPED_TRACE(sold);
        gcnDB.execute(QStringLiteral("delete from ttresevation"));
        gcnDB.execute(QStringLiteral("delete from ttplacedorder"));
        gcnDB.execute(QStringLiteral("delete from ttstocks"));
        // 300 bought; a limit sell of all of them filled `sold` of them on the 7th.
        addHeld(kNumber, kCode, sold > 0 ? kubunUriTyumon : kubunKaiYakuzyou, 300, 300, sold);
        qint64 orderNo = 500;
        QDateTime now(QDate(2026, 12, 8), QTime(9, 0));
        const std::vector<qint64> expectedBuys{300, 150};
        for (const qint64 expected : expectedBuys) {
            sys::setNow(now);
            storeClose(now.date().addDays(-1), 950);
            dayChangeReservation(now);
            EXPECT_EQ(checkNanpin(now, gdtLastKabukaDate, sysOD), 1);
            now = now.addSecs(60 * 60);
            sys::setNow(now);
            const etrOrderInfo order = cycle();
            EXPECT_EQ(order.売買区分, 1);
            EXPECT_EQ(order.株数, expected);
            accept(order, ++orderNo, now); // accepted, never filled
            now = QDateTime(now.date().addDays(1), QTime(9, 0));
        }
        EXPECT_EQ(books().bought, 300);
        EXPECT_EQ(books().sold, sold);
    }
}

// An order of no shares is never sent, whatever a row holds: the row is marked for the user
// and told on the information line, and the cycle serves the next row.
TEST_F(BookCases, AnOrderOfNoSharesIsRefusedAndTheRunGoesOn)
{
    const QDateTime now(QDate(2026, 12, 8), QTime(10, 0));
    sys::setNow(now);
    storeClose(QDate(2026, 12, 7), 1000);
    // Stored by an earlier version: 株数 held 200 after a partial sale, then averaged down.
    addHeld(1, kCode, kubunZyunbi, 300, 300, 100, 0, QStringLiteral("2026-12-08 08:00:00"));
    addHeld(2, kCode, kubunZyunbi, 300, 0, 0, 0, QStringLiteral("2026-12-08 08:30:00"));

    EXPECT_EQ(doOrderCycle(lblMsg, webOrder), OrderCycleOutcome::Skipped);
    EXPECT_EQ(books().errorCode, int(etrErrNoShares));
    EXPECT_TRUE(logLines().contains(
        QStringLiteral("***注文株数が0以下のため注文しない(予約番号:1/売買区分:1/株数:0/銘柄コード:1001)")));
    EXPECT_EQ(
        refusedOrdersInfoText(),
        QStringLiteral("注文株数が0以下のため注文しなかった予約があります(予約番号:1)。注文一覧を確認してください。"));
    const etrOrderInfo next = cycle();
    EXPECT_EQ(next.予約番号, 2);
    EXPECT_EQ(next.株数, 300);

    setManualOrder(1); // the user looked at it
    EXPECT_EQ(books().errorCode, 0);
    EXPECT_EQ(refusedOrdersInfoText(), QString());
}

// No path books a sale beyond the shares held: a sell notice that would is refused, a buy
// that leaves a finished row holding shares makes it held again. Beside them a partial sale
// followed by the full sale.
TEST_F(BookCases, NoSaleIsBookedBeyondTheSharesHeld)
{
    const QDateTime now(QDate(2026, 12, 8), QTime(11, 0));
    sys::setNow(now);
    const QDateTime at(now.date(), QTime(10, 0));

    addHeld(1, kCode, kubunUriTyumon, 300, 300, 0);
    ASSERT_TRUE(recordPlacedOrder({801, now.date(), 1, 2, 300, 0}));
    EXPECT_EQ(book(801, at, false, 100).yoyakuNo, 1);
    EXPECT_EQ(books().state, int(kubunUriTyumon));
    EXPECT_EQ(book(801, at, false, 200).yoyakuNo, 1);
    EXPECT_EQ(books().state, int(kubunSyoriZumi));
    EXPECT_EQ(books().sold, 300);

    // A row that holds 100 with a sell order of 300 of an older layout out.
    gcnDB.execute(QStringLiteral("delete from ttresevation"));
    addHeld(1, kCode, kubunUriTyumon, 300, 300, 200);
    ASSERT_TRUE(recordPlacedOrder({802, now.date(), 1, 2, 300, 0}));
    const NoticeBooking beyond = book(802, at, false, 200);
    EXPECT_EQ(beyond.yoyakuNo, 0);
    EXPECT_EQ(beyond.misfit, QStringLiteral("約定株数(200)が保有株数(100)を超える"));
    EXPECT_EQ(books().sold, 200);

    // An extra buy's notice on a row whose shares were all sold meanwhile.
    gcnDB.execute(QStringLiteral("delete from ttresevation"));
    addHeld(1, kCode, kubunSyoriZumi, 400, 300, 300);
    ASSERT_TRUE(recordPlacedOrder({803, now.date(), 1, 1, 100, 0}));
    EXPECT_EQ(book(803, at, true, 100).yoyakuNo, 1);
    EXPECT_EQ(books().state, int(kubunKaiYakuzyou));
}

// Where the broker numbers its orders anew each day, yesterday's order of another stock with
// the same number does not take today's notice, and the order in doubt of today receives it.
TEST_F(BookCases, AnOrderOfAnotherDayDoesNotHideTheOrderInDoubt)
{
    const QDateTime now(QDate(2026, 12, 8), QTime(11, 0));
    sys::setNow(now);
    addHeld(1, QStringLiteral("6758"), kubunKaiYakuzyou, 300, 300, 0);
    ASSERT_TRUE(recordPlacedOrder({5, QDate(2026, 12, 7), 1, 1, 300, 300}));
    addHeld(2, kCode, kubunZyunbi, 300, 0, 0, int(etrErrOutcomeUnknown), QStringLiteral("2026-12-08 09:10:00"));

    const NoticeBooking booking = book(5, QDateTime(now.date(), QTime(9, 12)), true, 300);
    EXPECT_EQ(booking.yoyakuNo, 2);
    EXPECT_TRUE(booking.misfit.isEmpty());
    db::Statement st = gcnDB.prepare(QStringLiteral("select 処理区分, 約定株数買, エラーコード from ttresevation"
                                                    " where 予約番号 = 2"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.int64(1), 300);
    EXPECT_EQ(st.int64(2), 0);
}

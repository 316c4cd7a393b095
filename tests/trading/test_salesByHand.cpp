// A sale entered by hand and the notices of its order: a notice is the entered sale only
// when it can be, every other notice is booked or refused in view, and the typed order
// number is the one charged.

#include "core/modGlobal.h"
#include "platform/db/DbDate.h"
#include "platform/sys/Clock.h"
#include "support/TradingFixture.h"
#include "trading/NoticeBooking.h"
#include "trading/PlacedOrders.h"
#include "trading/YakuzyouNotice.h"
#include "trading/modReservation.h"

namespace {

const QString kCode = QStringLiteral("1001");
const QString kMarket = QStringLiteral("t1");
constexpr qint64 kRow = 1;
const QDate kDay(2026, 12, 8); // a Tuesday
const QDate kDayBefore(2026, 12, 7);

QDateTime at(int hour, int minute, const QDate &day = kDay)
{
    return QDateTime(day, QTime(hour, minute));
}

struct Books {
    int state = -1;
    qint64 bought = 0;
    qint64 sold = 0;
};

// A row that bought `held` shares of 1001 at 1000 yen with the sell order 777 of all of
// them placed on the day.
class SalesByHand : public TradingFixture {
protected:
    void SetUp() override
    {
        TradingFixture::SetUp();
        addBond(kCode, kMarket, QStringLiteral("Acme"));
        // The close before the day: prices of 700 to 1300 yen lie within its band.
        addPrice(kCode, kMarket, kDayBefore, 1000);
    }

    void sellOrderOut(qint64 held, qint64 orderNo = 777, const QDate &placed = kDay)
    {
        addReservation({.予約番号 = kRow,
                        .取引区分 = 1,
                        .指成区分買 = 2,
                        .指成区分売 = 2,
                        .銘柄コード = kCode,
                        .株数 = held,
                        .処理区分 = kubunUriTyumon,
                        .登録日付 = db::dateTimeText(at(8, 0, kDayBefore)),
                        .更新日付 = db::dateTimeText(at(9, 0, placed)),
                        .市場コード = kMarket,
                        .約定金額買 = 1000,
                        .約定株数買 = held,
                        .注文番号 = orderNo});
        ASSERT_TRUE(recordPlacedOrder({orderNo, placed, kRow, 2, held, 0}));
    }

    static YakuzyouNotice sale(qint64 orderNo, const QDateTime &executedAt, qint64 shares)
    {
        YakuzyouNotice n;
        n.executedAt = executedAt;
        n.orderNo = orderNo;
        n.buy = false;
        n.torihikiKubun = 1;
        n.code = kCode;
        n.shares = shares;
        n.price = 1000;
        return n;
    }

    // The sale of `shares` the user enters at `entered` under the typed number (0: none),
    // the date as offered (the moment of entry) or the execution day picked.
    static SaleByHand enter(qint64 orderNo, qint64 shares, const QDateTime &entered, const QDate &executionDay = {})
    {
        sys::setNow(entered);
        QStringList log;
        db::Transaction transaction(gcnDB);
        const QDateTime executedAt = executionDay.isValid() ? QDateTime(executionDay, QTime(0, 0)) : entered;
        const SaleByHand result = bookSaleByHand(sale(orderNo, executedAt, shares), kRow, entered, log);
        transaction.commit();
        return result;
    }

    // What became of the notice of order `orderNo`'s fill of `shares` at `executedAt`, read now.
    static QString notice(qint64 orderNo, const QDateTime &executedAt, qint64 shares)
    {
        QStringList log;
        db::Transaction transaction(gcnDB);
        const NoticeBooking booking = bookNotice(sale(orderNo, executedAt, shares), sys::now(), log);
        transaction.commit();
        if (booking.yoyakuNo)
            return QStringLiteral("booked");
        if (booking.alreadyBooked)
            return booking.inDoubt ? QStringLiteral("entered, in view") : QStringLiteral("entered");
        return booking.misfit.isEmpty() ? QStringLiteral("none") : QStringLiteral("refused: ") + booking.misfit;
    }

    static Books books()
    {
        db::Statement st = gcnDB.prepare(
            QStringLiteral("select 処理区分, 約定株数買, 約定株数売 from ttresevation where 予約番号 = ?"));
        st.bind(1, kRow);
        if (!st.step())
            return {};
        return {int(st.int64(0)), st.int64(1), st.int64(2)};
    }

    // The row's sales in the history as `expression` tells them, in order of booking.
    static QStringList historyOfSales(const QString &expression)
    {
        db::Statement st = gcnDB.prepare(QStringLiteral("select ") + expression +
                                         QStringLiteral(" from ttcontracthistory"
                                                        " where 予約番号 = ? and 売買区分 = '2' order by rowid"));
        st.bind(1, kRow);
        QStringList sales;
        while (st.step())
            sales << st.text(0);
        return sales;
    }

    // The order numbers and shares of the row's sales, as "777:100".
    static QStringList historySales() { return historyOfSales(QStringLiteral("注文番号 || ':' || 約定株数")); }
    // The execution days of the row's sales.
    static QStringList historySaleDays() { return historyOfSales(QStringLiteral("substr(受付日時, 1, 10)")); }
};

// One step of a day: the user enters a sale by hand, or a notice is read.
struct Step {
    enum Kind { Entry, Notice } kind;
    QTime time;     // the moment of entry; the execution time of a notice
    qint64 orderNo; // the typed number of an entry (0: none); the notice's order
    qint64 shares;
    QString outcome; // of a notice: "booked", "entered", "refused: ..."
};

Step entryAt(int hour, int minute, qint64 orderNo, qint64 shares)
{
    return {Step::Entry, QTime(hour, minute), orderNo, shares, {}};
}

Step noticeAt(int hour, int minute, qint64 shares, const QString &outcome, qint64 orderNo = 777)
{
    return {Step::Notice, QTime(hour, minute), orderNo, shares, outcome};
}

const QString kBooked = QStringLiteral("booked");
const QString kEntered = QStringLiteral("entered");
const QString kEnteredInView = QStringLiteral("entered, in view");

} // namespace

// A notice is the sale entered by hand only when it can be: of the same order, executed no
// later than the entry was made, with the entry's shares. A later real fill is booked, never
// dropped. Where the order had room for the notice to be another execution, it is taken as
// the entry but kept in view for the user to check: of two fills made before the entry the
// first notice read is the entered one and the second is booked, unless the row would then
// sell more than it holds (refused, in view); a fill of fewer shares than the entry may be a
// part of it and is refused in view. Beside them the legitimate paths: the entered sale's own
// notice coming later, before or after the other fills, and a sale by hand whose notice never
// comes.
TEST_F(SalesByHand, ANoticeIsTheEnteredSaleOnlyWhenItCanBe)
{
    const struct {
        const char *name;
        qint64 held;
        std::vector<Step> steps;
        qint64 sold;
        int state;
    } cases[] = {
        {"the fills after the entry are booked, the entered one's late notice is not",
         300,
         {entryAt(10, 30, 0, 100), noticeAt(11, 0, 100, kBooked), noticeAt(13, 0, 100, kBooked),
          noticeAt(10, 0, 100, kEntered)},
         300,
         kubunSyoriZumi},
        {"the entered sale's notice first, then the other fill",
         300,
         {entryAt(10, 30, 777, 100), noticeAt(10, 0, 100, kEnteredInView), noticeAt(11, 0, 200, kBooked)},
         300,
         kubunSyoriZumi},
        {"the other fill first, then the entered sale's notice",
         300,
         {entryAt(10, 30, 777, 100), noticeAt(11, 0, 200, kBooked), noticeAt(10, 0, 100, kEntered)},
         300,
         kubunSyoriZumi},
        {"a fill before the entry but larger than it is booked",
         300,
         {entryAt(10, 30, 777, 100), noticeAt(10, 15, 200, kBooked), noticeAt(10, 0, 100, kEntered)},
         300,
         kubunSyoriZumi},
        {"two fills before the entry: the first notice read is the entered one",
         300,
         {entryAt(10, 30, 777, 100), noticeAt(10, 15, 100, kEnteredInView), noticeAt(10, 0, 100, kBooked),
          noticeAt(11, 0, 100, kBooked)},
         300,
         kubunSyoriZumi},
        {"two fills before the entry and the row would sell more than it holds",
         200,
         {entryAt(10, 30, 777, 100), entryAt(10, 40, 9001, 100), noticeAt(10, 0, 100, kEnteredInView),
          noticeAt(10, 15, 100, QStringLiteral("refused: 約定株数(100)が保有株数(0)を超える"))},
         200,
         kubunSyoriZumi},
        {"fills of fewer shares than the entry before it: part of it or not, the user decides",
         300,
         {entryAt(10, 30, 777, 100),
          noticeAt(10, 0, 50, QStringLiteral("refused: 約定株数(50)が手入力の売約定の株数(100)と異なる")),
          noticeAt(10, 5, 50, QStringLiteral("refused: 約定株数(50)が手入力の売約定の株数(100)と異なる")),
          noticeAt(11, 0, 50, kBooked)},
         150,
         kubunUriTyumon},
        {"lots entered as one total: each notice is a part of it",
         200,
         {entryAt(10, 30, 777, 200), noticeAt(10, 0, 100, kEntered), noticeAt(10, 5, 100, kEntered)},
         200,
         kubunSyoriZumi},
        {"lots of unequal shares entered as one total",
         200,
         {entryAt(10, 30, 0, 200), noticeAt(10, 0, 50, kEntered), noticeAt(10, 5, 100, kEntered),
          noticeAt(10, 10, 50, kEntered)},
         200,
         kubunSyoriZumi},
        {"lots entered as one total while the order has room for another fill",
         300,
         {entryAt(10, 30, 777, 200),
          noticeAt(10, 0, 100, QStringLiteral("refused: 約定株数(100)が手入力の売約定の株数(200)と異なる"))},
         200,
         kubunUriTyumon},
        {"a sale by hand whose notice never comes", 300, {entryAt(10, 30, 0, 300)}, 300, kubunSyoriZumi},
        {"a partial sale by hand whose notice never comes", 300, {entryAt(10, 30, 0, 100)}, 100, kubunUriTyumon},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *table : {"ttresevation", "ttcontracthistory", "ttplacedorder"})
            gcnDB.execute(QStringLiteral("delete from ") + QString::fromLatin1(table));
        sellOrderOut(c.held);
        for (const Step &s : c.steps) {
            if (s.kind == Step::Entry) {
                EXPECT_EQ(enter(s.orderNo, s.shares, QDateTime(kDay, s.time)), SaleByHand::Booked);
            } else {
                sys::setNow(at(14, 0));
                EXPECT_EQ(notice(s.orderNo, QDateTime(kDay, s.time), s.shares), s.outcome)
                    << s.time.toString().toStdString();
            }
        }
        EXPECT_EQ(books().sold, c.sold);
        EXPECT_EQ(books().state, c.state);
    }
}

// A sale is charged to the order whose number was typed. The user's own order's number is
// kept with the sale and charges no order of the program, whose fills are all booked; the
// number of an order of an earlier trading day names that order and its day, whose late
// notice is known as the entered sale. Without a number the one open order of the day takes
// the sale; while an order of the day before may still send notices, the number is asked for.
TEST_F(SalesByHand, ASaleIsChargedToTheOrderWhoseNumberWasTyped)
{
    sellOrderOut(300);
    EXPECT_EQ(enter(9001, 100, at(10, 30)), SaleByHand::Booked); // sold by the user's own order
    EXPECT_EQ(findPlacedOrder(777, kDay)->executed, 0);
    sys::setNow(at(14, 0));
    EXPECT_EQ(notice(777, at(10, 0), 100), kBooked);
    EXPECT_EQ(notice(777, at(13, 0), 100), kBooked);
    EXPECT_EQ(books().sold, 300);
    EXPECT_EQ(historySales(),
              QStringList({QStringLiteral("9001:100"), QStringLiteral("777:100"), QStringLiteral("777:100")}));

    // Yesterday's order 776 filled 100 whose notice is late; the user enters it today.
    for (const char *table : {"ttresevation", "ttcontracthistory", "ttplacedorder"})
        gcnDB.execute(QStringLiteral("delete from ") + QString::fromLatin1(table));
    sellOrderOut(300, 776, kDayBefore);
    EXPECT_EQ(enter(0, 100, at(9, 30)), SaleByHand::OrderNumberNeeded);
    EXPECT_EQ(enter(776, 100, at(9, 30)), SaleByHand::Booked);
    EXPECT_EQ(findPlacedOrder(776, kDayBefore)->executed, 100) << "charged to the order of the day before";
    EXPECT_EQ(historySaleDays(), QStringList{db::dateText(kDayBefore)});
    EXPECT_EQ(notice(776, at(14, 50, kDayBefore), 100), kEnteredInView) << "776 had room for another fill";
    EXPECT_EQ(books().sold, 100);

    // Today's order 778 is the only one open: a sale without a number is charged to it.
    ASSERT_TRUE(recordPlacedOrder({778, kDay, kRow, 2, 200, 0}));
    gcnDB.execute(QStringLiteral("update ttplacedorder set 約定株数 = 株数 where 注文番号 = 776"));
    EXPECT_EQ(enter(0, 300, at(10, 0)), SaleByHand::MoreThanHeld);
    EXPECT_EQ(enter(0, 100, at(10, 0)), SaleByHand::Booked);
    EXPECT_EQ(findPlacedOrder(778, kDay)->executed, 100);
    EXPECT_EQ(historySales().last(), QStringLiteral("778:100"));
}

// A single notice covering the whole order after part of it was entered by hand cannot be
// told apart from the entry: it is refused as exceeding the order and kept in view. The user
// then enters the rest of the order by hand, and the books hold what the broker sold.
TEST_F(SalesByHand, AWholeOrdersNoticeAfterAPartEnteredByHandIsRefusedInView)
{
    sellOrderOut(300);
    EXPECT_EQ(enter(777, 100, at(10, 30)), SaleByHand::Booked);
    sys::setNow(at(14, 0));
    EXPECT_EQ(notice(777, at(10, 0), 300), QStringLiteral("refused: 約定株数の合計(400)が注文株数(300)を超える"));
    EXPECT_EQ(books().sold, 100);

    EXPECT_EQ(enter(777, 300, at(14, 10)), SaleByHand::MoreThanHeld);
    EXPECT_EQ(enter(777, 200, at(14, 10)), SaleByHand::Booked);
    EXPECT_EQ(books().sold, 300);
    EXPECT_EQ(books().state, int(kubunSyoriZumi));
    sys::setNow(at(15, 0));
    EXPECT_EQ(notice(777, at(10, 0), 300), QStringLiteral("refused: 約定株数の合計(600)が注文株数(300)を超える"))
        << "a copy of the refused notice counts nothing";
    EXPECT_EQ(books().sold, 300);
}

// A file of the last version is brought to today's meaning: a held row wants at least what
// it bought, a finished row that holds shares is held again, and a sale entered by hand on an
// order still open waits for its notice, which is then known as booked while a later fill of
// the order is booked.
TEST_F(SalesByHand, AnOlderFilesRowsAreBroughtToTodaysMeaning)
{
    sellOrderOut(300);
    const auto row = [](qint64 number, int state, qint64 wanted, qint64 bought, qint64 sold) {
        addReservation({.予約番号 = number,
                        .銘柄コード = kCode,
                        .株数 = wanted,
                        .処理区分 = state,
                        .市場コード = kMarket,
                        .約定金額買 = 1000,
                        .約定株数買 = bought,
                        .約定株数売 = sold});
    };
    row(2, kubunKaiYakuzyou, 200, 300, 100); // its night took 株数 from the shares held
    row(3, kubunSyoriZumi, 200, 300, 200);   // finished while it holds 100
    // A sale of 100 entered by hand at 10:30, dated the start of the day, charged to order 777.
    gcnDB.executeScript(QStringLiteral(
        "update ttresevation set 約定株数売 = 100 where 予約番号 = 1;"
        "update ttplacedorder set 約定株数 = 100;"
        "insert into ttcontracthistory (注文番号, 受付日時, 売買区分, 銘柄コード, 約定株数, 約定金額, 予約番号,"
        " 登録日付, 更新日付, 市場コード) values (777, '2026-12-08 00:00:00', '2', '1001', 100, 1000, 1,"
        " '2026-12-08 10:30:00', '2026-12-08 10:30:00', 't1');"
        "PRAGMA user_version = 4;"));
    for (const QString &column : gcnDB.columnNames(QStringLiteral("ttcontracthistory"))) {
        if (column == QStringLiteral("入力日時") || column == QStringLiteral("通知待ち株数"))
            gcnDB.executeScript(QStringLiteral("alter table ttcontracthistory drop column ") + column);
    }
    gcnDB.close();
    sys::setNow(at(11, 30));
    openDatabases();

    db::Statement st =
        gcnDB.prepare(QStringLiteral("select 予約番号, 処理区分, 株数 from ttresevation order by 予約番号"));
    QStringList rows;
    while (st.step())
        rows << QStringLiteral("%1 %2 %3").arg(st.int64(0)).arg(st.int64(1)).arg(st.int64(2));
    EXPECT_EQ(rows, QStringList({QStringLiteral("1 3 300"), QStringLiteral("2 2 300"), QStringLiteral("3 2 300")}));

    EXPECT_EQ(notice(777, at(10, 0), 100), kEnteredInView);
    EXPECT_EQ(notice(777, at(11, 0), 100), kBooked);
    EXPECT_EQ(books().sold, 200);
}

// A sale entered the next morning, after midnight before the day change or after it, with
// its order's number is charged to that order, whether its execution day was picked or left
// at the day of entry: a day order executes on its day, which the sale takes. The late
// notice of the whole fill is the entry, taken quietly as on the same day. Where the order
// had room for another fill, the notice is taken as the entry in view, as on the same day.
TEST_F(SalesByHand, ASaleEnteredTheNextMorningIsChargedToItsOrder)
{
    const QDate nextDay = kDay.addDays(1);
    const struct {
        const char *name;
        qint64 held;
        qint64 filled;
        QDateTime entered;
        bool dayChanged;
        QDate picked; // the execution day picked; the day of entry when not valid
        QString outcome;
        int state;
    } cases[] = {
        {"after midnight", 200, 200, at(0, 30, nextDay), false, kDay, kEntered, kubunSyoriZumi},
        {"in the morning", 200, 200, at(9, 30, nextDay), true, kDay, kEntered, kubunSyoriZumi},
        {"a part of the order filled", 200, 100, at(9, 30, nextDay), true, kDay, kEnteredInView, kubunKaiYakuzyou},
        {"after midnight, the day of entry left", 200, 200, at(0, 30, nextDay), false, {}, kEntered, kubunSyoriZumi},
        {"in the morning, the day of entry left", 200, 200, at(9, 30, nextDay), true, {}, kEntered, kubunSyoriZumi},
        {"a part filled, the day of entry left",
         200,
         100,
         at(9, 30, nextDay),
         true,
         {},
         kEnteredInView,
         kubunKaiYakuzyou},
        {"days later, the day of entry left", 200, 200, at(9, 30, kDay.addDays(6)), true, {}, kEntered, kubunSyoriZumi},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *table : {"ttresevation", "ttcontracthistory", "ttplacedorder"})
            gcnDB.execute(QStringLiteral("delete from ") + QString::fromLatin1(table));
        sellOrderOut(c.held);
        if (c.dayChanged)
            dayChangeReservation(QDateTime(c.entered.date(), QTime(2, 0)));
        EXPECT_EQ(enter(777, c.filled, c.entered, c.picked), SaleByHand::Booked);
        EXPECT_EQ(findPlacedOrder(777, kDay)->executed, c.filled);
        EXPECT_EQ(historySaleDays(), QStringList{db::dateText(kDay)}) << "dated the day of its order";
        sys::setNow(c.entered.addSecs(30 * 60));
        EXPECT_EQ(notice(777, at(14, 0), c.filled), c.outcome);
        EXPECT_EQ(books().sold, c.filled);
        EXPECT_EQ(books().state, c.state);
    }
}

// A sale by hand of the shares of a sale of its order already booked, from its notice or by
// hand, is not booked unless the user said it is another fill than those; a sale of other
// shares is booked. Where the row has no shares left for it, it is already booked; where
// nothing of its size is booked, it is refused as before.
TEST_F(SalesByHand, ASaleBookedIsNotBookedAgainByHand)
{
    sellOrderOut(300);
    sys::setNow(at(10, 30));
    EXPECT_EQ(notice(777, at(10, 0), 100), kBooked);
    const auto enterAnother = [](qint64 typed, qint64 shares, const QDateTime &entered, qint64 anotherThanUpTo,
                                 SaleByHandFindings &findings) {
        findings = {};
        QStringList log;
        db::Transaction transaction(gcnDB);
        const SaleByHand result =
            bookSaleByHand(sale(typed, entered, shares), kRow, entered, log, &findings, anotherThanUpTo);
        transaction.commit();
        return result;
    };
    SaleByHandFindings findings;
    for (const qint64 typed : {qint64(777), qint64(0)}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(enterAnother(typed, 100, at(10, 40), 0, findings), SaleByHand::MayBeBooked);
        ASSERT_EQ(findings.bookedSales.size(), 1U);
        EXPECT_EQ(findings.bookedSales[0].orderNo, 777);
        EXPECT_EQ(findings.bookedSales[0].executedAt, at(10, 0));
        EXPECT_EQ(findings.bookedSales[0].shares, 100);
        EXPECT_FALSE(findings.bookedSales[0].byHand());
        EXPECT_EQ(books().sold, 100);
        EXPECT_EQ(findPlacedOrder(777, kDay)->executed, 100);
    }
    EXPECT_EQ(enterAnother(777, 100, at(10, 45), findings.bookedSales[0].rowid, findings), SaleByHand::Booked)
        << "another fill, as the user said";
    EXPECT_EQ(enter(777, 50, at(10, 50)), SaleByHand::Booked) << "other shares than the notice's";

    EXPECT_EQ(enterAnother(777, 50, at(10, 55), 0, findings), SaleByHand::MayBeBooked) << "the same sale twice";
    ASSERT_EQ(findings.bookedSales.size(), 1U);
    EXPECT_TRUE(findings.bookedSales[0].byHand());
    EXPECT_EQ(findings.bookedSales[0].enteredAt, at(10, 50));
    EXPECT_EQ(findings.bookedSales[0].shares, 50);
    EXPECT_EQ(enterAnother(777, 50, at(10, 55), findings.bookedSales[0].rowid, findings), SaleByHand::Booked)
        << "another lot of that size, as the user said";
    EXPECT_EQ(books().sold, 300);
    EXPECT_EQ(books().state, int(kubunSyoriZumi));

    EXPECT_EQ(enterAnother(777, 50, at(11, 0), 0, findings), SaleByHand::AlreadyBooked) << "no shares left for it";
    ASSERT_EQ(findings.bookedSales.size(), 2U);
    EXPECT_EQ(findings.bookedSales[0].enteredAt, at(10, 50));
    EXPECT_EQ(findings.bookedSales[1].enteredAt, at(10, 55));
    EXPECT_EQ(enter(777, 200, at(11, 0)), SaleByHand::NothingHeld) << "nothing of that size booked";
    EXPECT_EQ(books().sold, 300);
}

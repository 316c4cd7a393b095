/*
 * Drives the trading dialogs through their widgets and checks what they write to the database and
 * show in message boxes. The confirmation and stock-picking dialogs are checked alone; most tests
 * work frmSetYakuzyouData, which books a buy or a sale entered by hand on a reservation, its
 * contract history and its placed order. Fixtures stack from TradingFixture: ManualDialogsTest
 * adds stocks and prices, ManualExecutionTest opens the entry dialog over an order grid, and
 * SaleByHandTest adds a held reservation with an open sell order. Boxes go to the shared
 * MessageBoxRecorder, which records each and answers from a queue; sale tests also book notices
 * through bookNotice to check a lot counts once.
 */
#include "core/SettingsRecords.h"
#include "core/modGlobal.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "support/MessageBoxRecorder.h"
#include "support/TradingFixture.h"
#include "trading/NoticeBooking.h"
#include "trading/PlacedOrders.h"
#include "trading/YakuzyouNotice.h"
#include "trading/frmManuMsg.h"
#include "trading/frmOrderMini.h"
#include "trading/frmSetYakuzyouData.h"
#include "trading/modBrandGrid.h"
#include "trading/modSizing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Finds a child widget by object name. EXPECT rather than ASSERT records a missing widget, because
// gtest's ASSERT macros only work in functions returning void and this one returns the widget.
template <typename Widget>
Widget *child(const QWidget &window, const char *name)
{
    auto *widget = window.findChild<Widget *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

void click(const QWidget &window, const char *name)
{
    child<QPushButton>(window, name)->click();
}

// Sends a focus-out straight to the widget without moving real focus, so the dialog's leave
// handlers run as if the user tabbed away; the reason lets a test tell a popup opening from a real
// leave.
void leave(QWidget *widget, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent event(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(widget, &event);
}

class ManualDialogsTest : public TradingFixture {
protected:
    // Stock 1234 gets 500, the value that later fills the shares box, and a price of 1500 on the
    // last price date; 5678 exists with no price. The recorder is a singleton shared by every
    // test, so it is cleared after the base setup.
    void SetUp() override
    {
        TradingFixture::SetUp();
        gdtLastKabukaDate = QDate(2026, 12, 9);
        addBond(QStringLiteral("1234"), QStringLiteral("t1"), QStringLiteral("Acme"), 500);
        addPrice(QStringLiteral("1234"), QStringLiteral("t1"), gdtLastKabukaDate, 1500);
        addBond(QStringLiteral("5678"), QStringLiteral("t1"), QStringLiteral("NoPrice"));
        boxes.reset();
    }

    MessageBoxRecorder &boxes = MessageBoxRecorder::instance();
};

// OK closes the dialog only when chkKakunin is ticked: unticked, the dialog stays shown and
// glngManuMsgResult stays 7; ticked, it closes with 6. Building a dialog puts the global back to 7
// before it is shown, and Cancel leaves 7 even with the box ticked.
TEST_F(ManualDialogsTest, ConfirmationNeedsTheTick)
{
    gstrManuMsg = QStringLiteral("1234を決済しますか?");
    frmManuMsg dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("確認"));
    EXPECT_EQ(child<QLabel>(dialog, "lblMsg")->text(), gstrManuMsg);
    click(dialog, "cmdOK");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(glngManuMsgResult, 7);
    child<QCheckBox>(dialog, "chkKakunin")->setChecked(true);
    click(dialog, "cmdOK");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(glngManuMsgResult, 6);

    frmManuMsg again; // a new dialog starts from no
    EXPECT_EQ(glngManuMsgResult, 7);
    again.show();
    child<QCheckBox>(again, "chkKakunin")->setChecked(true);
    click(again, "cmdCancel");
    EXPECT_EQ(glngManuMsgResult, 7);
}

// The code and market boxes look the stock up when focus leaves them, filling the name with the
// market's display name and the shares box with the stock's 500. A stock without a price on the
// last price date raises a box and clears the name, yet cmdSet still adds it: the grid grows to
// three rows, row 1 holding the code in column 0 and the market code t1, not its display name, in
// column 1.
TEST_F(ManualDialogsTest, PickedStockJoinsTheCandidateList)
{
    ui::FlexGrid candidates;
    setBrandGridHeader(candidates);
    frmOrderMini dialog(candidates);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("個別銘柄指定"));
    auto *market = child<QComboBox>(dialog, "cmbSizyouCode");
    auto *code = child<QLineEdit>(dialog, "txtBrandCode");
    auto *name = child<QLabel>(dialog, "lblBrandName");
    auto *shares = child<QLineEdit>(dialog, "txtKabuSu");

    click(dialog, "cmdSet"); // nothing chosen
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("その銘柄は指定できません。")});
    EXPECT_EQ(boxes.calls()[0].style, ui::vbOKOnly);

    market->setCurrentText(QStringLiteral("東1"));
    code->setText(QStringLiteral("1234"));
    leave(code);
    EXPECT_EQ(name->text(), QStringLiteral("Acme(東1)"));
    EXPECT_EQ(shares->text(), QStringLiteral("500"));

    code->setText(QStringLiteral("5678")); // in the master, no price that day
    leave(market, Qt::PopupFocusReason);   // its list opening is no leaving
    // Still only the box from the first cmdSet: the popup leave looked nothing up.
    EXPECT_EQ(boxes.calls().size(), 1);
    leave(market);
    EXPECT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(name->text(), QString());

    click(dialog, "cmdSet"); // reported, but it may still be added
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(candidates.Rows(), 3);
    EXPECT_EQ(candidates.TextMatrix(1, 0), QStringLiteral("5678"));
    EXPECT_EQ(candidates.TextMatrix(1, 1), QStringLiteral("t1"));
}

class ManualExecutionTest : public ManualDialogsTest {
protected:
    // sysOD gets known values so NewNumberIsShownAndTheOrderListRebuilt can check that a hand
    // entry leaves them as they are; the 15 also reappears as the reservation's 割合売1. The dialog
    // is given the orders grid it rebuilds after a booking.
    void SetUp() override
    {
        ManualDialogsTest::SetUp();
        sysOD.ODKabusu = 1000;
        sysOD.ODBrand = QStringLiteral("7203");
        sysOD.ODSasiNariKai1 = 1;
        sysOD.ODSasiNariUri1 = 1;
        sysOD.ODRiekiWariaiUri1 = 15;
        dialog = std::make_unique<frmSetYakuzyouData>(orders);
        dialog->show();
    }

    // The dialog is destroyed here, before the base teardown runs, rather than with the fixture's
    // members afterwards.
    void TearDown() override
    {
        dialog.reset();
        ManualDialogsTest::TearDown();
    }

    // Sets the six entry boxes by object name; an empty string leaves a box blank, which tests use
    // for the reservation and order numbers when none is typed.
    void fill(const QString &market, const QString &code, const QString &shares, const QString &price,
              const QString &number, const QString &orderNo)
    {
        child<QComboBox>(*dialog, "cmbSizyouCode")->setCurrentText(market);
        child<QLineEdit>(*dialog, "txtBrandCode")->setText(code);
        child<QLineEdit>(*dialog, "txtKabuSu")->setText(shares);
        child<QLineEdit>(*dialog, "txtKingaku")->setText(price);
        child<QLineEdit>(*dialog, "txtYoyakuNo")->setText(number);
        child<QLineEdit>(*dialog, "txtTyumonNo")->setText(orderNo);
    }

    // Declared before dialog, so members are destroyed in reverse order and the grid outlives the
    // dialog built on it.
    ui::FlexGrid orders;
    std::unique_ptr<frmSetYakuzyouData> dialog;
};

// Each case breaks one field and leaves the rest valid: the dialog shows one OK box with an
// exclamation naming that field's label before the fixed ending, and stays open for the next case.
// A three-digit or non-digit code, an empty market, an empty or zero share count, a malformed or
// negative price, a non-numeric reservation number and an order number with a dash are each
// refused, and no case writes a reservation or history row.
TEST_F(ManualExecutionTest, BadBoxesWriteNothing)
{
    const QString bad = QStringLiteral("を正しく入力してください。");
    const struct {
        QString market, code, shares, price, number, orderNo, label;
    } cases[] = {
        {QStringLiteral("東1"),
         QStringLiteral("123"),
         QStringLiteral("100"),
         QStringLiteral("1500"),
         {},
         {},
         QStringLiteral("銘柄コード")},
        {QStringLiteral("東1"),
         QStringLiteral("12a4"),
         QStringLiteral("100"),
         QStringLiteral("1500"),
         {},
         {},
         QStringLiteral("銘柄コード")},
        {QString(),
         QStringLiteral("1234"),
         QStringLiteral("100"),
         QStringLiteral("1500"),
         {},
         {},
         QStringLiteral("市場")},
        {QStringLiteral("東1"),
         QStringLiteral("1234"),
         QString(),
         QStringLiteral("1500"),
         {},
         {},
         QStringLiteral("約定株数")},
        {QStringLiteral("東1"),
         QStringLiteral("1234"),
         QStringLiteral("0"),
         QStringLiteral("1500"),
         {},
         {},
         QStringLiteral("約定株数")},
        {QStringLiteral("東1"),
         QStringLiteral("1234"),
         QStringLiteral("100"),
         QStringLiteral("15.5.5"),
         {},
         {},
         QStringLiteral("約定金額")},
        {QStringLiteral("東1"),
         QStringLiteral("1234"),
         QStringLiteral("100"),
         QStringLiteral("-1500"),
         {},
         {},
         QStringLiteral("約定金額")},
        {QStringLiteral("東1"),
         QStringLiteral("1234"),
         QStringLiteral("100"),
         QStringLiteral("1500"),
         QStringLiteral("x"),
         {},
         QStringLiteral("予約番号")},
        {QStringLiteral("東1"),
         QStringLiteral("1234"),
         QStringLiteral("100"),
         QStringLiteral("1500"),
         {},
         QStringLiteral("12-3"),
         QStringLiteral("注文番号")},
    };
    for (const auto &c : cases) {
        // Cleared per case so texts() holds only this case's box.
        boxes.reset();
        fill(c.market, c.code, c.shares, c.price, c.number, c.orderNo);
        click(*dialog, "cmdSet");
        EXPECT_EQ(boxes.texts(), QStringList{c.label + bad}) << c.label.toStdString();
        // value(0) gives a default call when no box was shown, so the check fails instead of
        // reading past the list.
        EXPECT_EQ(boxes.calls().value(0).style, ui::vbOKOnly + ui::vbExclamation);
        EXPECT_TRUE(dialog->isVisible());
    }
    EXPECT_EQ(rowCount(QStringLiteral("ttresevation")), 0);
    EXPECT_EQ(rowCount(QStringLiteral("ttcontracthistory")), 0);
}

// The clock is a day after the date picker: the new reservation's 登録日付 takes the picker, while the
// history's 入力日時 takes the clock. Full-width digits in the code box read as 1234. With no
// reservation number typed the booking gets number 1, written back into txtYoyakuNo, and the order
// grid is rebuilt to two rows with that number in column 2 of row 1.
TEST_F(ManualExecutionTest, NewNumberIsShownAndTheOrderListRebuilt)
{
    sys::setNow(QDateTime(QDate(2026, 12, 9), QTime(15, 30)));
    child<QDateTimeEdit>(*dialog, "dtpDateST")->setDateTime(QDateTime(QDate(2026, 12, 8), QTime(0, 0)));
    fill(QStringLiteral("東1"), QStringLiteral("１２３４"), QStringLiteral("300"), QStringLiteral("1510"), {},
         QStringLiteral("4321"));
    click(*dialog, "cmdSet");
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtYoyakuNo")->text(), QStringLiteral("1"));
    EXPECT_EQ(reservationValue(1, QStringLiteral("処理区分")).toString(), QStringLiteral("2"));
    EXPECT_EQ(reservationValue(1, QStringLiteral("株数")).toString(), QStringLiteral("300"));
    EXPECT_EQ(reservationValue(1, QStringLiteral("約定株数買")).toString(), QStringLiteral("300"));
    EXPECT_EQ(reservationValue(1, QStringLiteral("指成区分売")).toString(), QStringLiteral("2"));
    EXPECT_EQ(reservationValue(1, QStringLiteral("割合売1")).toString(), QStringLiteral("15.0"));
    EXPECT_EQ(reservationValue(1, QStringLiteral("登録日付")).toString(), QStringLiteral("2026-12-08 00:00:00"));
    EXPECT_EQ(rowCount(QStringLiteral("ttcontracthistory")), 1);
    db::Statement entered = gcnDB.prepare(QStringLiteral("select 入力日時 from ttcontracthistory"));
    ASSERT_TRUE(entered.step());
    EXPECT_EQ(entered.text(0), QStringLiteral("2026-12-09 15:30:00")) << "an entry by hand keeps when it was made";
    EXPECT_EQ(orders.Rows(), 2);
    EXPECT_EQ(orders.TextMatrix(1, 1), QStringLiteral("0"));
    EXPECT_EQ(orders.TextMatrix(1, 2), QStringLiteral("1"));
    // The live order record keeps what the user set.
    EXPECT_EQ(sysOD.ODKabusu, 1000);
    EXPECT_EQ(sysOD.ODBrand, QStringLiteral("7203"));
    EXPECT_EQ(sysOD.ODSasiNariKai1, 1);
    EXPECT_EQ(sysOD.ODSasiNariUri1, 1);
}

// A sale whose notice never came or did not fit is booked on the reservation that holds the
// shares, as the notice would have been: the order it names takes the shares, so that its
// notice cannot count them again.
TEST_F(ManualExecutionTest, ASaleIsBookedOnTheReservationThatHoldsTheShares)
{
    sys::setNow(QDateTime(QDate(2026, 12, 9), QTime(15, 30)));
    // Reservation 7 bought 300 of 1234 at 1500 and has sold none; its placed order 777 covers 300
    // shares with none executed.
    addReservation({.予約番号 = 7,
                    .銘柄コード = QStringLiteral("1234"),
                    .株数 = 300,
                    .処理区分 = 3,
                    .市場コード = QStringLiteral("t1"),
                    .約定金額買 = 1500,
                    .約定株数買 = 300,
                    .約定株数売 = 0,
                    .注文番号 = 777});
    ASSERT_TRUE(recordPlacedOrder({777, QDate(2026, 12, 9), 7, 2, 300, 0}));
    child<QComboBox>(*dialog, "cmbBaibai")->setCurrentText(QStringLiteral("売"));
    child<QDateTimeEdit>(*dialog, "dtpDateST")->setDateTime(QDateTime(QDate(2026, 12, 9), QTime(0, 0)));

    // Each refusal names the wrong field: no reservation number, or reservation 7 under another
    // stock's code, is a wrong 予約番号; 400 against the 300 held is a wrong 約定株数. None writes a
    // history row.
    const struct {
        const char *name;
        QString code, shares, number, label;
    } refusals[] = {
        {"no reservation named", QStringLiteral("1234"), QStringLiteral("300"), {}, QStringLiteral("予約番号")},
        {"another stock's", QStringLiteral("7203"), QStringLiteral("300"), QStringLiteral("7"),
         QStringLiteral("予約番号")},
        {"more than held", QStringLiteral("1234"), QStringLiteral("400"), QStringLiteral("7"),
         QStringLiteral("約定株数")},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.name);
        boxes.reset();
        fill(QStringLiteral("東1"), r.code, r.shares, QStringLiteral("1200"), r.number, QStringLiteral("777"));
        click(*dialog, "cmdSet");
        EXPECT_EQ(boxes.texts(), QStringList{r.label + QStringLiteral("を正しく入力してください。")});
        EXPECT_EQ(rowCount(QStringLiteral("ttcontracthistory")), 0);
    }

    // A valid sale of all 300 at 1200 fills the row: its 処理区分 becomes 9, 300 are sold at 1200, one
    // history row is written and order 777 is charged the 300, so its notice finds nothing left to
    // count.
    boxes.reset();
    fill(QStringLiteral("東1"), QStringLiteral("1234"), QStringLiteral("300"), QStringLiteral("1200"),
         QStringLiteral("7"), QStringLiteral("777"));
    click(*dialog, "cmdSet");
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(reservationValue(7, QStringLiteral("処理区分")).toString(), QStringLiteral("9"));
    EXPECT_EQ(reservationValue(7, QStringLiteral("約定株数売")).toString(), QStringLiteral("300"));
    EXPECT_EQ(reservationValue(7, QStringLiteral("約定金額売")).toDouble(), 1200);
    EXPECT_EQ(rowCount(QStringLiteral("ttcontracthistory")), 1);
    EXPECT_EQ(findPlacedOrder(777, QDate(2026, 12, 9))->executed, 300);
}

// Reservation 5 already exists with two history rows, so typing its number asks Yes/No with No as
// the default. No leaves the reservation and both rows; Yes drops the old history and writes the
// entry, leaving one reservation and one history row. queueAnswer sets the recorder's reply to the
// next box.
TEST_F(ManualExecutionTest, AnExistingNumberIsReplacedOnlyAfterYes)
{
    addReservation({.予約番号 = 5, .処理区分 = 9});
    gcnDB.execute(QStringLiteral("insert into ttcontracthistory (予約番号, 売買区分) values (5, '1'), (5, '2')"));
    fill(QStringLiteral("東1"), QStringLiteral("1234"), QStringLiteral("100"), QStringLiteral("1500"),
         QStringLiteral("5"), QStringLiteral("99"));
    const QString question = QStringLiteral("予約番号5の予約と約定履歴を置き換えます。よろしいですか?");

    boxes.queueAnswer(ui::vbNo);
    click(*dialog, "cmdSet");
    EXPECT_EQ(boxes.texts(), QStringList{question});
    EXPECT_EQ(boxes.calls()[0].style, ui::vbYesNo + ui::vbInformation + ui::vbDefaultButton2);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(reservationValue(5, QStringLiteral("処理区分")).toString(), QStringLiteral("9"));
    EXPECT_EQ(rowCount(QStringLiteral("ttcontracthistory")), 2);

    boxes.queueAnswer(ui::vbYes);
    click(*dialog, "cmdSet");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(reservationValue(5, QStringLiteral("処理区分")).toString(), QStringLiteral("2"));
    EXPECT_EQ(rowCount(QStringLiteral("ttresevation")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("ttcontracthistory")), 1);
}

} // namespace

namespace {

// The close of the question about a sale that may repeat one already booked.
const QString kLotsToldApart = QStringLiteral("同じ株数の二つの約定は、証券会社の約定一覧の約定時刻で見分けられます。");
// The question's last sentence; each expected question is its specific opening followed by these
// two sentences.
const QString kSameOrAnother = QStringLiteral("同じ約定なら登録しません。別の約定として登録しますか?");

// A held row of 1234 bought 300 at 1000 with its sell order 777 of today out, and the
// close of the day before that makes 1450 a price of the day.
class SaleByHandTest : public ManualExecutionTest {
protected:
    // balanceRead is the moment from which getKakuteiSonekiSince sums realised profit; entered is
    // the clock during these tests and appears as a hand entry's time.
    const QDateTime balanceRead{QDate(2026, 12, 10), QTime(9, 0)};
    const QDateTime entered{QDate(2026, 12, 10), QTime(10, 42, 5)};

    // The held row's buy is also in the history as order 555 at 1000, and order 777 is recorded as
    // an open sell. The clock is set before a fresh dialog replaces ManualExecutionTest's, so the
    // date picker starts on the entry date; the dialog is then switched to sell.
    void SetUp() override
    {
        ManualExecutionTest::SetUp();
        gcnDB.execute(QStringLiteral("update ttstocks set 終値 = 1200, 調整終値 = 1200"));
        addReservation({.予約番号 = 7,
                        .銘柄コード = QStringLiteral("1234"),
                        .株数 = 300,
                        .処理区分 = 3,
                        .登録日付 = QStringLiteral("2026-12-10 08:00:00"),
                        .市場コード = QStringLiteral("t1"),
                        .約定金額買 = 1000,
                        .約定株数買 = 300,
                        .注文番号 = 777});
        gcnDB.execute(QStringLiteral("insert into ttcontracthistory (注文番号, 受付日時, 売買区分, 銘柄コード,"
                                     " 約定株数, 約定金額, 予約番号, 市場コード)"
                                     " values (555, '2026-12-10 08:05:00', '1', '1234', 300, 1000, 7, 't1')"));
        ASSERT_TRUE(recordPlacedOrder({777, entered.date(), 7, 2, 300, 0}));
        sys::setNow(entered);
        // The dialog as the user opens it now.
        dialog = std::make_unique<frmSetYakuzyouData>(orders);
        dialog->show();
        child<QComboBox>(*dialog, "cmbBaibai")->setCurrentText(QStringLiteral("売"));
    }

    // The question was the one box, Yes/No with No as the default, and its default answer
    // booked nothing: the row has sold `sold` shares and its order was charged as many.
    void expectAskedBookingNothing(const QString &question, qint64 sold)
    {
        EXPECT_EQ(boxes.texts(), QStringList{question});
        // An ASSERT, so calls()[0] below is never read from an empty list.
        ASSERT_EQ(boxes.calls().size(), 1);
        EXPECT_EQ(boxes.calls()[0].style, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(reservationValue(7, QStringLiteral("約定株数売")).toLongLong(), sold);
        EXPECT_EQ(findPlacedOrder(777, entered.date())->executed, sold);
    }

    // Books a sell notice for order 777 at 1450 inside a committed transaction, as notices arrive,
    // and returns bookNotice's result; its log is dropped. shares and the fill time let a test
    // book part lots and a second lot.
    NoticeBooking bookTheRealNotice(qint64 shares = 300, const QTime &executed = QTime(10, 30))
    {
        YakuzyouNotice notice;
        notice.executedAt = QDateTime(entered.date(), executed);
        notice.orderNo = 777;
        notice.buy = false;
        notice.torihikiKubun = 1;
        notice.code = QStringLiteral("1234");
        notice.shares = shares;
        notice.price = 1450;
        QStringList log;
        db::Transaction transaction(gcnDB);
        const NoticeBooking booking = bookNotice(notice, sys::now(), log);
        transaction.commit();
        return booking;
    }
};

} // namespace

// A sale entered with the date as offered and no order number is charged to the row's open
// sell order and dated now; its notice, when it comes, is known as booked: the sale and its
// profit count once. Without the notice the sale stands as entered.
TEST_F(SaleByHandTest, ASaleByHandCountsOnceWhetherItsNoticeComesOrNot)
{
    // The sale is entered without an order number. The row's state becomes 9 and the sale is dated
    // by the clock. Realised profit is (1450 - 1000) × 300 = 135000. The notice then finds the
    // sale booked: yoyakuNo 0, no misfit, shares and profit unchanged whether summed from
    // balanceRead or from the day's start.
    EXPECT_EQ(child<QDateTimeEdit>(*dialog, "dtpDateST")->date(), entered.date());
    fill(QStringLiteral("東1"), QStringLiteral("1234"), QStringLiteral("300"), QStringLiteral("1450"),
         QStringLiteral("7"), {});
    click(*dialog, "cmdSet");
    ASSERT_TRUE(boxes.calls().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(reservationValue(7, QStringLiteral("処理区分")).toString(), QStringLiteral("9"));
    EXPECT_EQ(reservationValue(7, QStringLiteral("約定日付売")).toString(), QStringLiteral("2026-12-10 10:42:05"));
    EXPECT_EQ(getKakuteiSonekiSince(balanceRead), 135000);
    EXPECT_EQ(findPlacedOrder(777, entered.date())->executed, 300);

    const NoticeBooking booking = bookTheRealNotice();
    EXPECT_EQ(booking.yoyakuNo, 0);
    EXPECT_TRUE(booking.alreadyBooked);
    EXPECT_TRUE(booking.misfit.isEmpty());
    EXPECT_EQ(reservationValue(7, QStringLiteral("約定株数売")).toString(), QStringLiteral("300"));
    EXPECT_EQ(getKakuteiSonekiSince(balanceRead), 135000);
    EXPECT_EQ(getKakuteiSoneki(QDateTime(entered.date(), QTime(0, 0))), 135000);
}

// A sale by hand is refused while a buy of the row is out: that buy's notice would leave a
// finished row holding shares.
TEST_F(SaleByHandTest, ASaleByHandWaitsForTheBuyOut)
{
    // Each case leaves a buy out on the row, with 600 wanted against 300 held; the update has no
    // where clause, and reservation 7 is its only row. Every case gives the same message, sells
    // nothing and keeps the dialog open.
    const struct {
        const char *name;
        int state;
        int errorCode;
        qint64 wanted;
    } cases[] = {
        {"an extra buy accepted", 1, 0, 600},
        {"an extra buy sent, its answer lost", 0, 90, 600},
        {"an extra buy in doubt held again by the day change", 2, 90, 600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gcnDB.execute(QStringLiteral("update ttresevation set 処理区分 = ?, エラーコード = ?, 株数 = ?"), c.state,
                      c.errorCode, c.wanted);
        boxes.reset();
        fill(QStringLiteral("東1"), QStringLiteral("1234"), QStringLiteral("100"), QStringLiteral("1450"),
             QStringLiteral("7"), {});
        click(*dialog, "cmdSet");
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("予約番号7は買い注文の結果が出ていないため売約定を"
                                                            "登録できません。買い注文の約定を先に登録してください。")});
        EXPECT_EQ(reservationValue(7, QStringLiteral("約定株数売")).toString(), QStringLiteral("0"));
        EXPECT_TRUE(dialog->isVisible());
    }
}

// A lot booked from its notice and entered again by hand, with its number or without: the
// dialog names the notice booked, tells how two lots of that size are told apart, and books
// nothing unless the user answers that it is another fill, No being the default. Another
// share count is booked without a question.
TEST_F(SaleByHandTest, ALotBookedFromItsNoticeIsEnteredAgainOnlyOnTheUsersWord)
{
    // A notice for 100 is booked on row 7 first. Entering 100 again, with 777 typed or not, asks
    // the question below and books nothing on the default answer.
    ASSERT_EQ(bookTheRealNotice(100).yoyakuNo, 7);
    const QString question = QStringLiteral("この株数の売約定は約定通知で記帳済みです"
                                            "(注文番号777 約定日時 2026/12/10 10:30 100株)。") +
                             kLotsToldApart + kSameOrAnother;
    for (const QString &typed : {QStringLiteral("777"), QString()}) {
        SCOPED_TRACE(typed.toStdString());
        boxes.reset();
        fill(QStringLiteral("東1"), QStringLiteral("1234"), QStringLiteral("100"), QStringLiteral("1450"),
             QStringLiteral("7"), typed);
        click(*dialog, "cmdSet");
        expectAskedBookingNothing(question, 100);
    }

    // The boxes still hold the last pass's entry, with no order number; Yes books it as a second
    // lot, so 200 are sold on the row and charged to order 777.
    boxes.reset();
    boxes.queueAnswer(ui::vbYes);
    click(*dialog, "cmdSet");
    EXPECT_EQ(boxes.texts(), QStringList{question});
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(reservationValue(7, QStringLiteral("約定株数売")).toString(), QStringLiteral("200"));
    EXPECT_EQ(findPlacedOrder(777, entered.date())->executed, 200);

    // Yes closed the dialog, so a new one is opened; 50 matches no booked lot and is booked at
    // once, bringing the row to 250.
    dialog = std::make_unique<frmSetYakuzyouData>(orders);
    dialog->show();
    child<QComboBox>(*dialog, "cmbBaibai")->setCurrentText(QStringLiteral("売"));
    boxes.reset();
    fill(QStringLiteral("東1"), QStringLiteral("1234"), QStringLiteral("50"), QStringLiteral("1450"),
         QStringLiteral("7"), QStringLiteral("777"));
    click(*dialog, "cmdSet");
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(reservationValue(7, QStringLiteral("約定株数売")).toString(), QStringLiteral("250"));
}

// The same sale entered twice by hand, with its number or without: the second entry is
// asked about as a notice booked is, naming the first entry's moment of entry and shares,
// and books nothing on the default answer. A second lot of the same size, as the user
// answers, is booked; the late notice of the first is then that entry.
TEST_F(SaleByHandTest, TheSameSaleEnteredTwiceIsAskedAbout)
{
    // The question names the first entry's moment of entry, the clock's 10:42, rather than a fill
    // time.
    const QString question = QStringLiteral("この株数の売約定は手入力で登録済みです"
                                            "(注文番号777 入力日時 2026/12/10 10:42 100株)。") +
                             kLotsToldApart + kSameOrAnother;
    for (const QString &typed : {QStringLiteral("777"), QString()}) {
        SCOPED_TRACE(typed.toStdString());
        // Each pass starts from an open row: sell history gone, nothing sold, order 777 charged
        // nothing.
        gcnDB.execute(QStringLiteral("delete from ttcontracthistory where 売買区分 = '2'"));
        gcnDB.execute(QStringLiteral("update ttresevation set 処理区分 = 3, 約定株数売 = 0, 約定金額売 = 0"));
        gcnDB.execute(QStringLiteral("update ttplacedorder set 約定株数 = 0"));
        // Opens a fresh dialog each time, since a booking closes it; an answer of 0 queues
        // nothing, so the box takes its default.
        const auto enterSale = [&](int answer) {
            dialog = std::make_unique<frmSetYakuzyouData>(orders);
            dialog->show();
            child<QComboBox>(*dialog, "cmbBaibai")->setCurrentText(QStringLiteral("売"));
            boxes.reset();
            if (answer)
                boxes.queueAnswer(answer);
            fill(QStringLiteral("東1"), QStringLiteral("1234"), QStringLiteral("100"), QStringLiteral("1450"),
                 QStringLiteral("7"), typed);
            click(*dialog, "cmdSet");
        };
        enterSale(0);
        ASSERT_TRUE(boxes.calls().isEmpty()) << boxes.texts().join(u'|').toStdString();

        enterSale(0); // unsure that it took
        expectAskedBookingNothing(question, 100);
        // The refusal is also logged with the reservation number and share count.
        EXPECT_TRUE(logLines().contains(
            QStringLiteral("★記帳済みの約定と同じ約定のため手入力の売約定を登録しない(予約番号:7/約定株数:100)")));

        enterSale(ui::vbYes); // another lot of the same size
        EXPECT_EQ(boxes.texts(), QStringList{question});
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(reservationValue(7, QStringLiteral("約定株数売")).toString(), QStringLiteral("200"));
        EXPECT_EQ(findPlacedOrder(777, entered.date())->executed, 200);
        // The first lot's notice, arriving after both entries, is matched to an entry and adds
        // nothing: the row stays at 200.
        const NoticeBooking late = bookTheRealNotice(100);
        EXPECT_TRUE(late.alreadyBooked);
        EXPECT_EQ(reservationValue(7, QStringLiteral("約定株数売")).toString(), QStringLiteral("200"));
    }
}

// A sale already booked, from its notice or by hand, that the row has no shares left for is
// not booked again: the dialog says so and names it, with the number typed or without. The
// same after the user answered that the sale is another lot than the one named, when the
// lot's own notice came while the question was open. A reservation that never held the
// stock, or a sale beyond the shares held that nothing booked repeats, is refused as before.
TEST_F(SaleByHandTest, ASaleAlreadyBookedIsNamedAsBooked)
{
    // With all 300 sold from the notice, entering 300 again gets an OK box naming the notice and
    // saying it is not booked; no question is asked, since the row has no shares left for another
    // lot.
    const QString booked = QStringLiteral("この売約定は記帳済みのため登録しません。");
    ASSERT_EQ(bookTheRealNotice(300).yoyakuNo, 7);
    ASSERT_EQ(reservationValue(7, QStringLiteral("処理区分")).toString(), QStringLiteral("9"));
    for (const QString &typed : {QStringLiteral("777"), QString()}) {
        SCOPED_TRACE(typed.toStdString());
        boxes.reset();
        fill(QStringLiteral("東1"), QStringLiteral("1234"), QStringLiteral("300"), QStringLiteral("1450"),
             QStringLiteral("7"), typed);
        click(*dialog, "cmdSet");
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("この株数の売約定は約定通知で記帳済みです"
                                                            "(注文番号777 約定日時 2026/12/10 10:30 300株)。") +
                                             booked});
        EXPECT_EQ(boxes.calls().value(0).style, ui::vbOKOnly + ui::vbExclamation);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(reservationValue(7, QStringLiteral("約定株数売")).toString(), QStringLiteral("300"));
    }
    // No 100 lot is booked and the row has no shares left, so this falls back to the
    // wrong-reservation-number message.
    boxes.reset();
    fill(QStringLiteral("東1"), QStringLiteral("1234"), QStringLiteral("100"), QStringLiteral("1450"),
         QStringLiteral("7"), QStringLiteral("777"));
    click(*dialog, "cmdSet");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("予約番号を正しく入力してください。")})
        << "nothing of that size is booked";

    // An order of 200 fills 100 + 100; the first lot is booked from its notice, and the
    // second's notice comes while the user is asked about the first.
    gcnDB.execute(QStringLiteral("delete from ttcontracthistory where 売買区分 = '2'"));
    gcnDB.execute(QStringLiteral("update ttresevation set 処理区分 = 3, 株数 = 200, 約定株数買 = 200, 約定株数売 = 0"));
    gcnDB.execute(QStringLiteral("update ttplacedorder set 株数 = 200, 約定株数 = 0"));
    // The row is reopened as an order of 200, and the first lot of 100 is booked from its notice.
    ASSERT_EQ(bookTheRealNotice(100).yoyakuNo, 7);
    boxes.reset();
    boxes.queueAnswer(ui::vbYes);
    // setWhileOpen books the second lot's notice, at 10:35, while the question is shown; after Yes
    // the dialog finds that lot booked and the row full, and shows a second box naming it instead
    // of booking.
    boxes.setWhileOpen([this] { bookTheRealNotice(100, QTime(10, 35)); });
    click(*dialog, "cmdSet");
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("この株数の売約定は約定通知で記帳済みです"
                                                         "(注文番号777 約定日時 2026/12/10 10:30 100株)。") +
                                              kLotsToldApart + kSameOrAnother,
                                          QStringLiteral("この株数の売約定は約定通知で記帳済みです"
                                                         "(注文番号777 約定日時 2026/12/10 10:35 100株)。") +
                                              booked}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(reservationValue(7, QStringLiteral("約定株数売")).toString(), QStringLiteral("200"));
    EXPECT_EQ(reservationValue(7, QStringLiteral("処理区分")).toString(), QStringLiteral("9"));
}

// When the sale needs its order's number, the message says why and names the orders that
// could take it.
TEST_F(SaleByHandTest, TheOrderNumberIsAskedForWithItsReason)
{
    // Each case leaves order 777 and one other sell order on row 7. Two open orders of the same
    // day, or an order of the trading day before with only 100 of 300 executed, leave no single
    // order to charge, so the message names the orders and asks for the number; nothing is sold.
    const struct {
        const char *name;
        PlacedOrder other;
        QString text;
    } cases[] = {
        {"two open orders of the day",
         {778, QDate(2026, 12, 10), 7, 2, 100, 0},
         QStringLiteral("当日の売り注文が複数あり、どの注文の約定か決められません(注文番号:778/777)。"
                        "約定した注文の注文番号を入力してください。")},
        {"an order of the trading day before unfilled",
         {776, QDate(2026, 12, 9), 7, 2, 300, 100},
         QStringLiteral("前営業日の売り注文が全部約定しておらず、その約定の通知がまだ届くかもしれません"
                        "(注文番号:776)。当日の売り注文もあります(注文番号:777)。"
                        "約定した注文の注文番号を入力してください。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous pass's other order so each case has one besides 777.
        gcnDB.execute(QStringLiteral("delete from ttplacedorder where 注文番号 <> 777"));
        ASSERT_TRUE(recordPlacedOrder(c.other));
        boxes.reset();
        fill(QStringLiteral("東1"), QStringLiteral("1234"), QStringLiteral("100"), QStringLiteral("1450"),
             QStringLiteral("7"), {});
        click(*dialog, "cmdSet");
        EXPECT_EQ(boxes.texts(), QStringList{c.text});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(reservationValue(7, QStringLiteral("約定株数売")).toString(), QStringLiteral("0"));
    }
}

// A buy entered by hand that replaces a reservation takes its placed orders with it: the
// replaced order's late notice adds nothing to the position entered.
TEST_F(ManualExecutionTest, AReplacedReservationsLateNoticeAddsNothing)
{
    // Reservation 5 is a buy of 300 with order 888 out and nothing filled. The hand entry replaces
    // it after Yes, keeps the fractional price and dates the buy by the clock's time, not the
    // picker's midnight.
    sys::setNow(QDateTime(QDate(2026, 12, 10), QTime(9, 40)));
    addReservation({.予約番号 = 5,
                    .銘柄コード = QStringLiteral("1234"),
                    .株数 = 300,
                    .処理区分 = 1,
                    .市場コード = QStringLiteral("t1"),
                    .注文番号 = 888});
    ASSERT_TRUE(recordPlacedOrder({888, QDate(2026, 12, 10), 5, 1, 300, 0}));
    child<QDateTimeEdit>(*dialog, "dtpDateST")->setDateTime(QDateTime(QDate(2026, 12, 10), QTime(0, 0)));
    boxes.queueAnswer(ui::vbYes);
    fill(QStringLiteral("東1"), QStringLiteral("1234"), QStringLiteral("300"), QStringLiteral("2001.5"),
         QStringLiteral("5"), QStringLiteral("888"));
    click(*dialog, "cmdSet");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_DOUBLE_EQ(reservationValue(5, QStringLiteral("約定金額買")).toDouble(), 2001.5);
    EXPECT_EQ(reservationValue(5, QStringLiteral("約定日付買")).toString(), QStringLiteral("2026-12-10 09:40:00"));

    // The late notice for 888 returns yoyakuNo 0: the row keeps 300 bought and the history keeps
    // only the hand-entered row.
    YakuzyouNotice late;
    late.executedAt = QDateTime(QDate(2026, 12, 10), QTime(9, 31));
    late.orderNo = 888;
    late.code = QStringLiteral("1234");
    late.shares = 300;
    late.price = 2001.5;
    QStringList log;
    db::Transaction transaction(gcnDB);
    EXPECT_EQ(bookNotice(late, sys::now(), log).yoyakuNo, 0);
    transaction.commit();
    EXPECT_EQ(reservationValue(5, QStringLiteral("約定株数買")).toString(), QStringLiteral("300"));
    EXPECT_EQ(rowCount(QStringLiteral("ttcontracthistory")), 1);
}

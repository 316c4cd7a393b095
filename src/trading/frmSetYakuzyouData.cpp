/*
 * Dialog for entering an execution by hand. cmdSet_Click checks every box before anything is
 * written: a four-digit code, a market, shares of at least 1, a price above 0, and reservation and
 * order numbers of 0 or more. A sell then goes to bookSale. It runs bookSaleByHand in a
 * transaction and repeats when the user says a possibly booked sale is another execution. A buy
 * writes a new reservation, or a replacing one, through insertManualExecution. Either success
 * rebuilds the order grid and accepts the dialog. The helpers in the anonymous namespace turn
 * SaleByHandFindings into the messages shown.
 */
#include "trading/frmSetYakuzyouData.h"

#include "core/SettingsRecords.h"
#include "core/modGlobal.h"
#include "core/modLog.h"
#include "core/modLookup.h"
#include "core/modSystem.h"
#include "core/modUtil.h"
#include "platform/sys/Clock.h"
#include "platform/text/VbText.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/WindowBuilder.h"
#include "trading/NoticeBooking.h"
#include "trading/YakuzyouNotice.h"
#include "trading/modOrderGrid.h"
#include "trading/modReservation.h"
#include "trading/modYakuzyouMail.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Sizes are in twips, as ui::twipsRect takes. The rows sit below the menu bar and the market and
// side rows.
constexpr int kMenuHeight = 300;
// The side row above the others.
constexpr int kSideRow = 420;

void refuse(const QString &label)
{
    ui::msgBox(label + QStringLiteral("を正しく入力してください。"), ui::vbOKOnly + ui::vbExclamation);
}

bool reservationExists(qint64 number)
{
    // Existence only, by reservation number: any market counts.
    db::Statement st = gcnDB.prepare(QStringLiteral("select 1 from ttresevation where 予約番号 = ?"));
    st.bind(1, number);
    return st.step();
}

bool ofMarket(qint64 number, const QString &market)
{
    // The reservation must match on both number and market, so a number of another market is
    // refused like a missing one.
    db::Statement st =
        gcnDB.prepare(QStringLiteral("select 1 from ttresevation where 予約番号 = ? and 市場コード = ?"));
    st.bindAll(number, market);
    return st.step();
}

// The time an execution entered for `day` carries: the moment of entry for today, so that
// it counts among today's executions (the realised profit since the balance was read), the
// start of the day otherwise.
QDateTime executionTime(const QDate &day)
{
    const QDateTime now = sys::now();
    // Seconds are kept and milliseconds dropped. For example, entering today at 10:15:30.250 gives
    // 10:15:30, and any other day gives 00:00.
    return day == now.date() ? QDateTime(day, QTime(now.time().hour(), now.time().minute(), now.time().second()))
                             : QDateTime(day, QTime(0, 0));
}

QString orderNumbers(const std::vector<PlacedOrder> &orders)
{
    QStringList numbers;
    for (const PlacedOrder &order : orders)
        numbers << QString::number(order.orderNo);
    // Three orders give, for example, "101/102/103".
    return numbers.join(u'/');
}

// Why the sale needs its order's number, so that the user knows which number to type.
QString orderNumberNeededText(const SaleByHandFindings &findings)
{
    QString text;
    const auto &open = findings.openOrders;
    const auto &earlier = findings.earlierUnfilled;
    // With two or more open orders, the sale cannot be matched to one. With exactly one and no
    // earlier unfilled order, the sale is larger than what that order has left. The
    // earlier-unfilled sentence is added whenever there are such orders, and a single open order
    // is then named after it. With none of either, only the closing request remains.
    if (open.size() > 1)
        text += QStringLiteral("当日の売り注文が複数あり、どの注文の約定か決められません(注文番号:%1)。")
                    .arg(orderNumbers(open));
    else if (open.size() == 1 && earlier.empty())
        text +=
            QStringLiteral("当日の売り注文の残りの株数より多いため、その注文の約定とは決められません(注文番号:%1)。")
                .arg(orderNumbers(open));
    if (!earlier.empty())
        text += QStringLiteral("前営業日の売り注文が全部約定しておらず、その約定の通知がまだ届くかもしれません"
                               "(注文番号:%1)。")
                    .arg(orderNumbers(earlier));
    if (open.size() == 1 && !earlier.empty())
        text += QStringLiteral("当日の売り注文もあります(注文番号:%1)。").arg(orderNumbers(open));
    return text + QStringLiteral("約定した注文の注文番号を入力してください。");
}

// The sales already booked that an entry may repeat: those from their notices by their
// execution time, those entered by hand by their moment of entry.
QString bookedSalesText(const std::vector<BookedSale> &sales)
{
    // Times are shown to the minute, so two sales in the same minute look alike here.
    const auto minute = [](const QDateTime &at) { return at.toString(QStringLiteral("yyyy/MM/dd hh:mm")); };
    QStringList notices;
    QStringList entries;
    for (const BookedSale &sale : sales) {
        // byHand picks both the list and which time is shown: moment of entry for hand entries,
        // execution time for notices.
        const bool byHand = sale.byHand();
        (byHand ? entries : notices) << QStringLiteral("注文番号%1 %2 %3 %4株")
                                            .arg(sale.orderNo)
                                            .arg(byHand ? QStringLiteral("入力日時") : QStringLiteral("約定日時"))
                                            .arg(minute(byHand ? sale.enteredAt : sale.executedAt))
                                            .arg(sale.shares);
    }
    QString text;
    // Sales booked from notices are named before those entered by hand. Either sentence is left
    // out when its list is empty.
    if (!notices.isEmpty())
        text +=
            QStringLiteral("この株数の売約定は約定通知で記帳済みです(%1)。").arg(notices.join(QStringLiteral("、")));
    if (!entries.isEmpty())
        text += QStringLiteral("この株数の売約定は手入力で登録済みです(%1)。").arg(entries.join(QStringLiteral("、")));
    return text;
}

// Whether the user says the sale is another execution than the sales already booked. The
// program cannot tell the same sale from another lot of the same size: the broker's list of
// executions can.
bool anotherExecution(const std::vector<BookedSale> &sales)
{
    const QString question = bookedSalesText(sales) +
                             QStringLiteral("同じ株数の二つの約定は、証券会社の約定一覧の約定時刻で見分けられます。") +
                             QStringLiteral("同じ約定なら登録しません。別の約定として登録しますか?");
    // vbDefaultButton2 makes No the default, so only an explicit Yes books the sale as another
    // execution.
    return ui::msgBox(question, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) == ui::vbYes;
}

} // namespace

frmSetYakuzyouData::frmSetYakuzyouData(ui::FlexGrid &msfgOrder, QWidget *parent)
    : QDialog(parent), m_msfgOrder(msfgOrder)
{
    // The client height is 3600 + 420 + 300 = 4320 twips, leaving room for the menu bar and the
    // side row.
    ui::setupFixedDialog(this, QStringLiteral("frmSetYakuzyouData"), QStringLiteral("約定データ設定"), 4800,
                         3600 + kSideRow + kMenuHeight);
    // The icon is copied from frmMain only when that window is found.
    if (const QWidget *mainWindow = ui::topLevelWindow(QStringLiteral("frmMain")))
        setWindowIcon(mainWindow->windowIcon());

    auto *menuBar = new QMenuBar(this);
    menuBar->setGeometry(ui::twipsRect(0, 0, 4800, kMenuHeight));
    QMenu *mnuFile = menuBar->addMenu(QStringLiteral("ファイル"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    QAction *mnuClose = mnuFile->addAction(QStringLiteral("閉じる"));
    mnuClose->setObjectName(QStringLiteral("mnuClose"));
    connect(mnuClose, &QAction::triggered, this, &QDialog::reject);

    ui::addLabel(this, QStringLiteral("市場"), 240, kMenuHeight + 180);
    m_cmbSizyouCode =
        ui::addComboBox(this, QStringLiteral("cmbSizyouCode"), ui::twipsRect(1560, kMenuHeight + 120, 1500, 300));
    ui::addLabel(this, QStringLiteral("売買"), 240, kMenuHeight + 600);
    m_cmbBaibai = ui::addComboBox(this, QStringLiteral("cmbBaibai"), ui::twipsRect(1560, kMenuHeight + 540, 1500, 300));
    // Index 0 is buy and index 1 is sell; cmdSet_Click tests for index 1.
    m_cmbBaibai->addItems({QStringLiteral("買"), QStringLiteral("売")});
    constexpr int top = kMenuHeight + kSideRow;
    m_txtBrandCode = addRow(QStringLiteral("銘柄コード"), QStringLiteral("txtBrandCode"), 4, top + 540);
    m_txtKabuSu = addRow(QStringLiteral("約定株数"), QStringLiteral("txtKabuSu"), 9, top + 960);
    m_txtKingaku = addRow(QStringLiteral("約定金額"), QStringLiteral("txtKingaku"), 9, top + 1380);
    m_txtYoyakuNo = addRow(QStringLiteral("予約番号"), QStringLiteral("txtYoyakuNo"), 9, top + 1800);
    // The maximum lengths are 4 for the code, 9 for shares, price and reservation, and 12 for the
    // order number.
    m_txtTyumonNo = addRow(QStringLiteral("注文番号"), QStringLiteral("txtTyumonNo"), 12, top + 2220);
    ui::addLabel(this, QStringLiteral("約定日"), 240, top + 2700);
    // An empty placeholder that the date picker is built into at createDatePicker.
    auto *picDateST = new QWidget(this);
    picDateST->setObjectName(QStringLiteral("picDateST"));
    picDateST->setGeometry(ui::twipsRect(1560, top + 2640, 3000, 300));
    QPushButton *cmdSet = ui::addButton(this, QStringLiteral("cmdSet"), QStringLiteral("決定"),
                                        ui::twipsRect(2040, top + 3120, 1215, 375));
    QPushButton *cmdClose = ui::addButton(this, QStringLiteral("cmdClose"), QStringLiteral("閉じる"),
                                          ui::twipsRect(3360, top + 3120, 1215, 375));

    createDatePicker(m_dtpDateST, picDateST);
    m_dtpDateST.editor()->setObjectName(QStringLiteral("dtpDateST"));
    // Midnight of today: only the date is read later, through executionTime.
    m_dtpDateST.setValue(QDateTime(sys::now().date(), QTime(0, 0)));
    setSizyouCombo(m_cmbSizyouCode);
    connect(cmdSet, &QPushButton::clicked, this, &frmSetYakuzyouData::cmdSet_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit *frmSetYakuzyouData::addRow(const QString &caption, const QString &name, int maxLength, int top)
{
    ui::addLabel(this, caption, 240, top + 60);
    QLineEdit *box = ui::addTextBox(this, name, maxLength, ui::twipsRect(1560, top, 1500, 300));
    selectAllTextOnFocus(box);
    return box;
}

std::optional<qint64> frmSetYakuzyouData::wholeNumber(const QLineEdit *box, const QString &label, qint64 least) const
{
    // The text is narrowed and trimmed before matching, so surrounding spaces are never refused.
    const QString text = text::trimSpaces(text::toNarrow(box->text()));
    // An empty box is 0 only when 0 is allowed. For shares (least 1), an empty box falls through,
    // fails the match and is refused.
    if (text.isEmpty() && least <= 0)
        return 0;
    // At most 15 digits keeps toLongLong within qint64. Text that does not match becomes -1, which
    // is below any `least` of 0 or more. For example, "12a" is refused.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    const qint64 value = digits.match(text).hasMatch() ? text.toLongLong() : -1;
    if (value < least) {
        refuse(label);
        return std::nullopt;
    }
    return value;
}

void frmSetYakuzyouData::cmdSet_Click()
{
    // Exactly four ASCII digits after narrowing and trimming; "123" and "12345" are refused.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    const QString code = text::trimSpaces(text::toNarrow(m_txtBrandCode->text()));
    if (!fourDigits.match(code).hasMatch())
        return refuse(QStringLiteral("銘柄コード"));
    // An empty code from getSizyouCode means the combo text has no market code.
    const QString market = getSizyouCode(m_cmbSizyouCode->currentText());
    if (market.isEmpty())
        return refuse(QStringLiteral("市場"));
    // The checks run in the order of the boxes. The first failure shows its message and returns,
    // so at most one box is reported at a time.
    const std::optional<qint64> shares = wholeNumber(m_txtKabuSu, QStringLiteral("約定株数"), 1);
    if (!shares)
        return;
    const std::optional<double> price = positivePrice();
    if (!price)
        return;
    std::optional<qint64> number = wholeNumber(m_txtYoyakuNo, QStringLiteral("予約番号"), 0);
    if (!number)
        return;
    const std::optional<qint64> orderNo = wholeNumber(m_txtTyumonNo, QStringLiteral("注文番号"), 0);
    if (!orderNo)
        return;

    // Sell branch: the grid is rebuilt and the dialog closed only when bookSale booked something.
    // Otherwise the dialog stays open for correction.
    if (m_cmbBaibai->currentIndex() == 1) {
        if (bookSale(*number, code, market, *shares, *price, *orderNo)) {
            setOrderGrid(m_msfgOrder);
            accept();
        }
        return;
    }
    if (*number == 0) {
        // Reservation number 0 means a new one: one more than the current maximum, shown in the
        // box so the user sees the number used.
        number = getMaxYoyakuNo() + 1;
        m_txtYoyakuNo->setText(QString::number(*number));
    } else if (reservationExists(*number)) {
        const QString question = QStringLiteral("予約番号") + QString::number(*number) +
                                 QStringLiteral("の予約と約定履歴を置き換えます。よろしいですか?");
        // Replacing is the Yes answer, and No is the default. Declining leaves everything as it
        // was.
        if (ui::msgBox(question, ui::vbYesNo + ui::vbInformation + ui::vbDefaultButton2) != ui::vbYes)
            return;
    }

    // A copy of the live order record: the template of this one row only.
    const OD order = reservationOrder(sysOD, code, market, int(*shares));
    // endPriceRetests receives `written` as it stands after insertManualExecution, not the number
    // read from the box.
    qint64 written = *number;
    insertManualExecution(executionTime(m_dtpDateST.Value().date()), written, order, *orderNo, *price, *shares);
    // The replaced reservation's orders are gone with it: none of their notices is tested again.
    endPriceRetests({written, 0, 0, {}});
    setOrderGrid(m_msfgOrder);
    accept();
}

std::optional<double> frmSetYakuzyouData::positivePrice() const
{
    // Thousands commas are removed first, so "1,234.5" is read as 1234.5. Up to 12 integer digits
    // and up to 4 decimals are allowed.
    const QString text = text::trimSpaces(text::toNarrow(m_txtKingaku->text())).remove(u',');
    static const QRegularExpression price(QStringLiteral(R"(^[0-9]{1,12}(\.[0-9]{1,4})?$)"));
    // A non-matching text becomes 0, and so does "0"; both fail the test below.
    const double value = price.match(text).hasMatch() ? text.toDouble() : 0;
    if (value <= 0) {
        refuse(QStringLiteral("約定金額"));
        return std::nullopt;
    }
    return value;
}

bool frmSetYakuzyouData::bookSale(qint64 number, const QString &code, const QString &market, qint64 shares,
                                  double price, qint64 orderNo)
{
    // Checked before any transaction, so a wrong number or market writes nothing.
    if (!ofMarket(number, market)) {
        refuse(QStringLiteral("予約番号"));
        return false;
    }
    YakuzyouNotice sale;
    sale.executedAt = executionTime(m_dtpDateST.Value().date());
    sale.orderNo = orderNo;
    sale.buy = false;
    sale.torihikiKubun = 1;
    sale.code = code;
    sale.shares = shares;
    sale.price = price;
    SaleByHandFindings findings;
    // 0 on the first attempt. After a Yes, it is set to the rowid of the last listed booked sale
    // and passed to the next attempt.
    qint64 anotherThanUpTo = 0;
    SaleByHand booked;
    const QString entry = QStringLiteral("(予約番号:%1/約定株数:%2)").arg(number).arg(shares);
    // Asked again when a sale of these shares was booked while the user answered.
    for (;;) {
        QStringList log;
        // Each attempt has its own transaction and commits it before any question. No transaction
        // stays open while the user answers, and the log lines are written only after the commit.
        db::Transaction transaction(gcnDB);
        booked = bookSaleByHand(sale, number, sys::now(), log, &findings, anotherThanUpTo);
        if (booked == SaleByHand::Booked)
            endPriceRetests(findings.charged);
        transaction.commit();
        for (const QString &line : std::as_const(log))
            writeLog(glngLogFileNo, line);
        // Every result but MayBeBooked ends the loop, including Booked.
        if (booked != SaleByHand::MayBeBooked)
            break;
        // Answering No (the default) logs the refusal and returns without booking. The committed
        // attempt booked nothing, since its result was MayBeBooked.
        if (!anotherExecution(findings.bookedSales)) {
            writeLog(glngLogFileNo,
                     QStringLiteral("★記帳済みの約定と同じ約定のため手入力の売約定を登録しない") + entry);
            return false;
        }
        writeLog(glngLogFileNo, QStringLiteral("★記帳済みの約定とは別の約定として手入力の売約定を登録する") + entry);
        anotherThanUpTo = findings.bookedSales.back().rowid;
    }
    // Only Booked returns true. Each other result tells the user which box to correct or why
    // nothing was booked.
    switch (booked) {
    case SaleByHand::Booked:
        return true;
    case SaleByHand::NothingHeld:
        refuse(QStringLiteral("予約番号"));
        return false;
    case SaleByHand::MoreThanHeld:
    case SaleByHand::MoreThanOrdered:
        refuse(QStringLiteral("約定株数"));
        return false;
    case SaleByHand::OrderNumberNeeded:
        ui::msgBox(orderNumberNeededText(findings), ui::vbOKOnly + ui::vbExclamation);
        return false;
    case SaleByHand::AlreadyBooked:
        writeLog(glngLogFileNo, QStringLiteral("★記帳済みの約定のため手入力の売約定を登録しない") + entry);
        ui::msgBox(bookedSalesText(findings.bookedSales) + QStringLiteral("この売約定は記帳済みのため登録しません。"),
                   ui::vbOKOnly + ui::vbExclamation);
        return false;
    // The loop leaves only with another result or returns first, so this case only completes the
    // switch.
    case SaleByHand::MayBeBooked:
        return false;
    case SaleByHand::BuyOut:
        ui::msgBox(QStringLiteral("予約番号") + QString::number(number) +
                       QStringLiteral("は買い注文の結果が出ていないため売約定を登録できません。") +
                       QStringLiteral("買い注文の約定を先に登録してください。"),
                   ui::vbOKOnly + ui::vbExclamation);
        return false;
    }
    // Reached only for a value the switch does not list.
    return false;
}

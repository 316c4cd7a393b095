/*
 * Fills in and submits the broker's order form, then reads the acceptance page for an order number
 * or refusal, and reads the account page for cash and holdings. All three steps read or write
 * shared globals: etrOrder supplies the order, while etrOrderNo, etrGenkinZandaka and the holdings
 * receive results. They move etrRunningMode and etrActionMode between steps. The helpers scan the
 * page HTML with string cuts and throw BrokerPageError when the page differs from what they
 * expect. The order form marks the reservation in the store before clicking, and the acceptance
 * page closes the step through broker::endStep.
 */
#include "trading/modBrokerPages.h"

#include "core/modGlobal.h"
#include "core/modLog.h"
#include "platform/browser/Browser.h"
#include "platform/db/DbDate.h"
#include "platform/sys/Clock.h"
#include "trading/BrokerRefusal.h"
#include "trading/BrokerSite.h"
#include "trading/BrokerStep.h"
#include "trading/BrokerText.h"
#include "trading/modBroker.h"

#include <QRegularExpression>

namespace {

constexpr int kMaxHoldings = 1000;

// Returns the element at zero-based `position` among all elements with `name`, for radio groups;
// position 3 needs at least four of them.
browser::Node &nthNamed(const browser::Document &page, const QString &name, int position)
{
    const QList<browser::Node *> group = page.getElementsByName(name);
    if (group.size() <= position)
        throw BrokerPageError(QStringLiteral("画面に") + name + QStringLiteral("の") + QString::number(position + 1) +
                              QStringLiteral("番目の選択肢がありません"));
    return *group.at(position);
}

void selectMarket(const browser::Document &page)
{
    // The page lists markets by the broker's own code, so the stored code is converted first; an
    // order whose market has no option is never sent with the page's default.
    const QString exchange = etrMarketCode(etrOrder.市場コード);
    for (browser::Node *option : page.elementNamed(QStringLiteral("input_market")).options()) {
        if (option->value() == exchange) {
            option->setSelected(true);
            return;
        }
    }
    throw BrokerPageError(QStringLiteral("注文画面の市場(input_market)に") + exchange + QStringLiteral("(市場コード:") +
                          etrOrder.市場コード + QStringLiteral(")がないため注文しない"));
}

// Before the order leaves, the store says so: should the answer never be read (the
// connection drops, the program ends), the reservation is marked "outcome unknown" and is
// not sent again by itself.
void markOrderSending()
{
    // The row must be updated before the click: if the step ends after this, the store still shows
    // that the order may stand.
    gcnDB.execute(QStringLiteral("update ttresevation set エラーコード = ?, 更新日付 = ? where 予約番号 = ?"),
                  int(etrErrOutcomeUnknown), db::dateTimeText(sys::now()), etrOrder.予約番号);
    // Exactly one row must match, so an order with no reservation behind it stops here, before any
    // request.
    if (gcnDB.changes() != 1)
        throw BrokerPageError(QStringLiteral("予約番号") + QString::number(etrOrder.予約番号) +
                              QStringLiteral("の予約データがないため注文しない"));
    broker::orderSent = true;
    writeLog(glngLogFileNo,
             QStringLiteral("★注文送信(予約番号:") + QString::number(etrOrder.予約番号) + QStringLiteral(")"));
}

// The order number of an acceptance page: all nine cells of the order summary must be found.
QString acceptedOrderNumber(const QString &pageText)
{
    // The nine labels are searched in page order, each search starting where the previous cell
    // ended, so the labels must stay in the order the page shows them.
    const struct {
        const char16_t *label;
        QString terminator;
    } cells[] = {
        {u"受付時間<", QStringLiteral("<")},
        {u"注文番号<", QStringLiteral("<")},
        {u"取引<", QStringLiteral("<")},
        {u"銘柄コード<", QStringLiteral("<")},
        {u"銘柄<", QStringLiteral("<")},
        {u"市場<", QStringLiteral("<")},
        {u"株数<", QStringLiteral("株<")},
        {u"価格<", etrOrder.指成区分 == 1 ? QStringLiteral("円<") : QStringLiteral("<")},
        {u"期間<", QStringLiteral("<")},
    };
    QString s = pageText;
    QString orderNumber;
    for (const auto &cell : cells) {
        s = advancePastFound(s, QString::fromUtf16(cell.label));
        s = advancePastFound(s, QStringLiteral("<TD "));
        const QString value = advancePastFound(takeUpTo(s, cell.terminator), QStringLiteral(">"));
        // Compares the pointers of the labels, which picks the second cell, the order number.
        if (cell.label == cells[1].label)
            orderNumber = value.trimmed();
    }
    // The whole trimmed value must be digits: an empty or garbled cell throws rather than
    // recording a false order number.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(orderNumber).hasMatch())
        throw BrokerPageError(QStringLiteral("注文番号(") + orderNumber + QStringLiteral(")が数字ではありません"));
    return orderNumber;
}

// A number cell: "1,234" reads as 1234; a cell without a number fails the page step.
qint64 cellNumber(QString cell, const char *what)
{
    cell.remove(u',');
    if (!startsWithNumber(cell))
        throw BrokerPageError(QString::fromUtf8(what) + QStringLiteral("(") + cell +
                              QStringLiteral(")が数値ではありません"));
    return pageNumber(cell);
}

// Expects upper-cased HTML, so the tag names it searches for are written in capitals. For example,
// a cell "<FONT COLOR=RED>1,234</FONT>" reads as 1234.
qint64 cashBalance(const QString &upperHtml)
{
    QString s = advancePastFound(upperHtml, QStringLiteral("現金残高"));
    s = advancePastFound(s, QStringLiteral("</TD>"));
    s = takeUpTo(s, QStringLiteral("</FONT>"));
    s = advancePastFound(s, QStringLiteral("<FONT"));
    // Commas go before the ">" cut; cellNumber removes any left as well.
    s.remove(u',');
    s = advancePastFound(s, QStringLiteral(">"));
    return cellNumber(s, "現金残高");
}

// The holdings table: two rows per holding, the code in the first, shares and unit price
// in the second. Only the log reads it.
std::vector<etrHoyuuInfo> holdings(const QString &pageText)
{
    std::vector<etrHoyuuInfo> rows;
    // Cuts the page down to the stock table, past its header row, which ends in the 評価損益 column.
    QString s = advancePast(pageText, QStringLiteral(">株式（現物/"));
    s = takeUpTo(s, QStringLiteral("</TABLE>"));
    s = advancePast(s, QStringLiteral("評価損益"));
    while (s.contains(QStringLiteral("<TR"))) {
        etrHoyuuInfo row;
        s = advancePast(s, QStringLiteral("<TR"));
        QString t = advancePast(s, QStringLiteral("<TD"));
        // The code is the text of the first cell up to its link, after the cell's opening tag.
        t = takeUpTo(t, QStringLiteral("<A HREF"));
        row.銘柄コード = advancePast(t, QStringLiteral(">"));
        // Checked after a holding's first row is read, so the page throws only when a 1001st
        // holding begins.
        if (int(rows.size()) == kMaxHoldings)
            throw BrokerPageError(QStringLiteral("保有銘柄が") + QString::number(kMaxHoldings) +
                                  QStringLiteral("件を超えています"));
        s = advancePast(s, QStringLiteral("<TR"));
        s = advancePast(s, QStringLiteral("<TD"));
        t = advancePast(takeUpTo(s, QStringLiteral("</TD>")), QStringLiteral(">"));
        // The second row gives shares in its first cell and unit price in its next; for example,
        // "1,000" reads as 1000.
        row.株数 = pageNumber(t.remove(u','));
        s = advancePast(s, QStringLiteral("<TD"));
        t = advancePast(takeUpTo(s, QStringLiteral("</TD>")), QStringLiteral(">"));
        row.単価 = pageNumber(t.remove(u','));
        rows.push_back(row);
    }
    return rows;
}

} // namespace

namespace broker {

void orderFormPage(browser::Browser &webOrder)
{
    etrRunningMode = 2;
    if (etrOrder.株数 <= 0)
        throw BrokerPageError(QStringLiteral("注文株数(") + QString::number(etrOrder.株数) +
                              QStringLiteral(")が0以下のため注文しない"));
    const browser::Document &page = webOrder.document();
    page.elementNamed(QStringLiteral("stock_sec_code")).setValue(etrOrder.銘柄コード);
    selectMarket(page);
    page.elementNamed(QStringLiteral("input_quantity")).setValue(QString::number(etrOrder.株数));
    const bool sell = etrOrder.売買区分 == 2;
    // Picks the radio among trade_kbn: the first two for 取引区分 other than 2 (buy 0, sell 1), the
    // last two for 2 (buy 2, sell 3); 取引区分 2 with 売買区分 2 gives index 3.
    const int tradeKind = etrOrder.取引区分 == 2 ? (sell ? 3 : 2) : (sell ? 1 : 0);
    nthNamed(page, QStringLiteral("trade_kbn"), tradeKind).setChecked(true);
    // 指成区分 1 is a limit order, so the price goes in and the first in_sasinari_kbn radio is
    // checked; any other value checks the second, with no price.
    if (etrOrder.指成区分 == 1) {
        page.elementNamed(QStringLiteral("input_price")).setValue(QString::number(etrOrder.指値));
        nthNamed(page, QStringLiteral("in_sasinari_kbn"), 0).setChecked(true);
    } else {
        nthNamed(page, QStringLiteral("in_sasinari_kbn"), 1).setChecked(true);
    }
    page.elementNamed(QStringLiteral("trade_pwd")).setValue(etrPassword2);
    page.elementNamed(QStringLiteral("skip_estimate")).setChecked(true);
    // The button is looked up before the store is marked, so a form without it throws while the
    // reservation is still untouched.
    browser::Node &place = page.elementNamed(QStringLiteral("ACT_place"));
    markOrderSending();
    try {
        place.click();
    } catch (const browser::SubmitRefused &) {
        // A rethrow keeps the failure visible to the caller after the flag is corrected.
        broker::orderSent = false; // refused before any request was made: the order did not leave
        throw;
    }
    broker::markPageActedOn(webOrder);
    // Moves the step on to the acceptance page; running mode 1 lets the next page load be handled.
    etrActionMode = 11;
    etrRunningMode = 1;
}

void acceptancePage(const browser::Document &page, const QString &shownText)
{
    etrRunningMode = 2;
    int code = etrErrNone;
    const QString pageText = brokerPageText(page.bodyContentHTML());
    // A page without the acceptance text is a refusal: the broker's named code when one matches,
    // else the general refusal code.
    if (!shownText.contains(QStringLiteral("ご注文を受け付けました"))) {
        const int named = namedRefusal(shownText);
        code = named != 0 ? named : int(etrErrRefused);
        writeLog(glngLogFileNo, QStringLiteral("★エラーHTML:") + pageText);
    } else if (namedRefusal(shownText) != 0) {
        // An acceptance beside a refusal the broker names cannot be believed either way: the
        // order may stand, so it is never sent again by itself, and the user looks on the
        // broker's site. No other word on an acceptance page (notices, news, help, links)
        // says anything of this order.
        code = etrErrOutcomeUnknown;
        writeLog(glngLogFileNo, QStringLiteral("★注文受付と注文エラーの両方の文言があるため結果不明"));
        writeLog(glngLogFileNo, QStringLiteral("★エラーHTML:") + pageText);
    } else if (page.nestingCapped()) {
        // Part of the page was read otherwise than written: what hides the acceptance or
        // shows a refusal may be in it.
        code = etrErrOutcomeUnknown;
        writeLog(glngLogFileNo, QStringLiteral("★注文受付画面の入れ子が深すぎて全体を読めないため結果不明"));
    } else {
        // Only a plain, fully read acceptance yields an order number; a missing or non-numeric one
        // throws from here.
        etrOrderNo = acceptedOrderNumber(pageText);
    }
    // Every branch that does not throw closes the step with its code before the results are
    // logged.
    broker::endStep(code);
    writeLog(glngLogFileNo, QStringLiteral("etrAction■■■処理終了!!■■■"));
    writeLog(glngLogFileNo, QStringLiteral("エラーコード:") + QString::number(etrError));
    writeLog(glngLogFileNo, QStringLiteral("注文番号:") + etrOrderNo);
}

void accountPage(browser::Browser &webOrder, const QString &shownText)
{
    etrRunningMode = 2;
    writeLog(glngLogFileNo, QStringLiteral("■■■口座管理画面S■■■"));
    browser::Document &page = webOrder.document();
    const QString html = page.bodyContentHTML();
    const QString upper = html.toUpper();
    // A login prompt ends the balance step with its own code before any table is parsed.
    if (shownText.contains(QStringLiteral("顧客サイトへのログインが必要です。"))) {
        writeLog(glngLogFileNo, QStringLiteral("★エラーHTML:") + upper);
        broker::endStep(etrErrLoginRequired);
        return;
    }
    // Both values are read before any global is written, so a page that throws leaves the previous
    // balance and holdings as they were.
    const qint64 cash = cashBalance(upper);
    // Holdings are parsed from the page text of the original HTML, not from the upper-cased copy
    // used for cash.
    const std::vector<etrHoyuuInfo> rows = holdings(brokerPageText(html));
    etrGenkinZandaka = cash;
    etrHoyuuMeigara = rows;
    etrHoyuuCount = int(rows.size());
    for (const etrHoyuuInfo &row : rows)
        writeLog(glngLogFileNo, QStringLiteral("保有銘柄コード:") + row.銘柄コード + QStringLiteral("　市場:") +
                                    row.市場 + QStringLiteral("　株数:") + QString::number(row.株数) +
                                    QStringLiteral("　単価:") + QString::number(row.単価));
    writeLog(glngLogFileNo, QStringLiteral("保有銘柄数:") + QString::number(etrHoyuuCount));
    writeLog(glngLogFileNo, QStringLiteral("現金残高:") + QString::number(etrGenkinZandaka));
    writeLog(glngLogFileNo, QStringLiteral("エラーコード:") + QString::number(etrError));
    writeLog(glngLogFileNo, QStringLiteral("■■■口座管理画面E■■■"));
    writeLog(glngLogFileNo, QStringLiteral("■■■残高取得処理終了!!■■■"));
    etrRunningMode = 3;
    // Leaves the account page for the site's neutral page in running mode 3, and records the
    // navigation as acted on.
    page.setLocation(brokerSite().neutral);
    broker::markPageActedOn(webOrder);
}

} // namespace broker

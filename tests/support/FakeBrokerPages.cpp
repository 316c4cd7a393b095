/*
 * Builds HTML for a fake broker site used by tests. page() wraps a body in a bare document, while
 * sitePage() wraps it in a full layout of header, menu, notice bar, notes, help, FAQ, news,
 * dialogs and footer, much of which uses words like error, failure or refusal outside the body.
 * The screen functions produce the bodies for login, menu, order form, acceptance, refusal,
 * estimate and account. A map of submitted form fields feeds acceptancePage, which
 * acceptanceTemplates reuses to place a copy of a success page inside a comment, a script string,
 * a template element or a hidden div. Boolean and string arguments switch single details on or
 * off, and only constant tables persist between calls.
 */
#include "support/FakeBrokerPages.h"

#include "platform/text/Format.h"

namespace fakebroker {
namespace {

// QString::toHtmlEscaped replaces &, <, > and double quotes with entities.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// One row of the order summary: the value cell on its own indented line, so the cut past
// a label of full-width characters lands before the value cell's "<td ".
QString summaryRow(const QString &label, const QString &value)
{
    // Only the value is escaped. Labels are fixed text supplied inside this file.
    return QStringLiteral("<tr>\n<td class=\"l\">") + label + QStringLiteral("</td>\n  <td class=\"v\">") +
           escaped(value) + QStringLiteral("</td>\n</tr>\n");
}

// This maps a trade-kind code to its name. "1" to "4" select the four names in order, for example
// "3" gives index 2, the third name. Any other text, including non-numbers (toInt gives 0, so
// index -1), gives 不明.
QString tradeName(const QString &kind)
{
    static const QStringList names = {QStringLiteral("現物買"), QStringLiteral("現物売"), QStringLiteral("信用新規買"),
                                      QStringLiteral("信用返済売")};
    const int index = kind.toInt() - 1;
    return index >= 0 && index < names.size() ? names.at(index) : QStringLiteral("不明");
}

} // namespace

QString page(const QString &title, const QString &body, bool reserved, bool maintenance)
{
    return QStringLiteral(
               "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
               "<title>") +
           title + QStringLiteral("</title>\n</head>\n<body>\n") +
           (maintenance ? QStringLiteral("<p class=\"info\">ただいまサービス停止中です。</p>\n") : QString()) + body +
           QStringLiteral("\n<div class=\"footer\">Copyright&nbsp;(C) Fake Securities Co., Ltd. All Rights Reserved") +
           (reserved ? QStringLiteral(".") : QString()) + QStringLiteral("</div>\n</body>\n</html>\n");
}

// The style hides the whole body until the script removes it, which it does only when the page is
// the top frame. Otherwise the script sends the top window to this page.
QString frameGuard()
{
    return QStringLiteral("<style id=\"antiClickjack\">body{display:none !important;}</style>\n"
                          "<script type=\"text/javascript\">\n"
                          "if (self === top) {\n"
                          "  var antiClickjack = document.getElementById(\"antiClickjack\");\n"
                          "  antiClickjack.parentNode.removeChild(antiClickjack);\n"
                          "} else {\n"
                          "  top.location = self.location;\n"
                          "}\n"
                          "</script>\n");
}

// onerror clears itself before switching to the GIF, so a failing fallback cannot trigger it
// again.
QString siteLogo()
{
    return QStringLiteral("<div class=\"logo\"><a href=\"/ETGate/\"><img src=\"/img/logo.png\" "
                          "onerror=\"this.onerror=null;this.src='/img/logo.gif'\" alt=\"フェイク証券\" width=\"160\" "
                          "height=\"40\"></a></div>\n");
}

// The error span carries the hidden attribute, so its error sentence is in the markup on every
// sitePage but is not displayed.
QString siteSearchBox()
{
    return QStringLiteral(
        "<form name=\"search\" id=\"search\" action=\"/search/\" method=\"get\" role=\"search\">\n"
        "<input type=\"text\" name=\"q\" size=\"20\" aria-label=\"銘柄名・コードで検索\" aria-describedby=\"qhelp\" "
        "aria-errormessage=\"qerr\" aria-invalid=\"false\" placeholder=\"銘柄名・コード\">\n"
        "<input type=\"submit\" value=\"検索\">\n"
        "<span id=\"qhelp\" class=\"help\">例：7203、トヨタ</span>\n"
        "<span id=\"qerr\" class=\"errorText\" role=\"alert\" "
        "hidden>エラー：銘柄名またはコードを入力してください。</span>\n"
        "</form>\n");
}

// The table has 13 pairs of control ID and label, each turned into one list item.
QString siteMenu()
{
    static const char *const items[][2] = {
        {"WPLETmnR001Control", "ホーム"},   {"WPLETmkR001Control", "マーケット"}, {"WPLETstT001Control", "国内株式"},
        {"WPLETfdR001Control", "投資信託"}, {"WPLETbdR001Control", "債券"},       {"WPLETfxR001Control", "FX"},
        {"WPLETopR001Control", "先物・OP"}, {"WPLETacR001Control", "口座管理"},   {"WPLETdpR001Control", "入出金"},
        {"WPLETodR001Control", "注文照会"}, {"WPLEThsR001Control", "取引履歴"},   {"WPLETnwR001Control", "お知らせ"},
        {"WPLEThpR001Control", "ヘルプ"},
    };
    QString menu = QStringLiteral("<ul class=\"gnav\">\n");
    for (const auto &item : items)
        menu += QStringLiteral("<li><a href=\"/ETGate/?_ControlID=%1&amp;_PageID=DefaultPID\">%2</li>\n")
                    .arg(QString::fromUtf8(item[0]), QString::fromUtf8(item[1]));
    return menu + QStringLiteral("</ul>\n");
}

QString siteNotes()
{
    // The 13 fixed notes are emitted in order.
    static const char *const notes[] = {
        "※約定後の訂正・取消はできません。",
        "※この注文は訂正・取消を受け付けられません。",
        "※注文受付時間は8:00～15:00です。時間外のご注文は翌営業日の扱いとなります。",
        "※成行注文は、値幅制限の範囲内で約定します。",
        "※お取引の前に①契約締結前交付書面、②取引約款をお読みください。",
        "※当日中に約定しなかった注文は失効します。",
        "※売買手数料は約定代金に応じて頂きます。",
        "※信用取引には委託保証金（最低30万円）が必要です。",
        "※値幅制限を超える指値のご注文はお受けできない場合があります。",
        "※システムメンテナンス中はご利用いただけません。",
        "※株価は20分以上遅れて表示されています。",
        "※注文の状況は「注文照会」画面でご確認ください。",
        "※ご不明な点はカスタマーサポートまでお問い合わせください。",
    };
    QString out = QStringLiteral("<div class=\"notes\">\n");
    int number = 0;
    for (const char *note : notes) {
        ++number;
        // Both %1 markers take the running number, giving anchor noteN and heading ご注意N for N = 1
        // to 13. The following arg() then fills %2 with the note.
        out += QStringLiteral("<h3><a name=\"note%1\"/>ご注意%1</h3>\n<p>%2</p>\n")
                   .arg(number)
                   .arg(QString::fromUtf8(note));
    }
    return out + QStringLiteral("</div>\n");
}

QString siteHelpBox()
{
    return QStringLiteral("<div class=\"helpBox\">\n<h4>エラーが表示されたら</h4>\n"
                          "<p>画面にエラーが表示された場合は、エラーコードを控えて、お手数ですがカスタマーサポート"
                          "センター（平日8:00～17:00）までお問い合わせください。</p>\n</div>\n");
}

// The notice bar is a link whose text reports a past outage as recovered, on every sitePage.
QString siteNoticeBar()
{
    return QStringLiteral(
        "<div class=\"importantNotice\"><a href=\"/news/20261209.html\">【重要】12月9日（水）9:05頃より"
        "一部のお客様で取引画面が表示されにくい障害が発生いたしました。現在は復旧しております。</a></div>\n");
}

// The news block holds items in both a list and a table, some of them mentioning failures.
QString siteNews()
{
    return QStringLiteral(
        "<div class=\"news\">\n<h2>お知らせ</h2>\n<ul>\n"
        "<li><a href=\"/news/20261208.html\">12/08 一部銘柄の気配表示に不具合が発生しました</a></li>\n"
        "<li><a href=\"/news/20261205.html\">12/05 年末年始の営業日のご案内</a></li>\n</ul>\n"
        "<table class=\"newsTable\">\n<tr><td>2026/12/01</td><td><a href=\"/news/20261201.html\">"
        "夜間バッチ処理でシステム障害が発生しました</a></td></tr>\n"
        "<tr><td>2026/11/28</td><td><a href=\"/news/20261128.html\">手数料改定のお知らせ</a></td></tr>\n"
        "</table>\n</div>\n");
}

// The apology sentence contains the phrase 受け付けできません, close to the refusal texts of refusalPage.
QString siteApology()
{
    return QStringLiteral(
        "<div class=\"apology\"><p>12月9日（水）の障害により、一部のお客様のご注文を受け付けできません"
        "でした。ご迷惑をおかけしましたことをお詫び申し上げます。</p></div>\n");
}

// The quoted sentence is the same text refusalPage gives for code 1 and for any out-of-range code,
// so it appears on every sitePage whatever the body.
QString siteFaq()
{
    return QStringLiteral("<div class=\"faq\">\n<h4>よくあるご質問</h4>\n<ul>\n"
                          "<li><a href=\"/faq/order_error.html\">注文エラー</a></li>\n"
                          "<li><a href=\"/faq/not_executed.html\">注文が約定しなかった</a></li>\n</ul>\n"
                          "<p>「ご注文を受け付けできませんでした。」と表示された場合は、注文照会画面でご注文の状況を"
                          "ご確認ください。</p>\n</div>\n");
}

QString siteDialogs()
{
    // The first dialog has no rule hiding it. The second is hidden only by the stylesheet rule for
    // #dialogs .dialog, not by an attribute on the element.
    return QStringLiteral("<div id=\"commError\" class=\"modalDialog\"><p>通信エラーが発生しました。</p>"
                          "<input type=\"button\" value=\"閉じる\"></div>\n"
                          "<style type=\"text/css\">#dialogs .dialog { display: none; }</style>\n"
                          "<div id=\"dialogs\"><div class=\"dialog\"><p>通信エラーが発生しました。</p>"
                          "<input type=\"button\" value=\"再試行\"></div></div>\n");
}

QString sitePersonalAlert()
{
    return QStringLiteral("<div class=\"alert\"><p>ご登録のメールアドレスへの約定通知の配信に失敗しました。"
                          "<a href=\"/ETGate/?_ControlID=WPLETmlR001Control\">メールアドレスのご確認</a></p></div>\n");
}

QString siteFooter(bool reserved)
{
    return QStringLiteral("<div id=\"footer\">\n<ul class=\"fnav\">\n"
                          "<li><a href=\"/support/error.html\">エラー時のお問い合わせ</a></li>\n"
                          "<li><a href=\"/support/\">お問い合わせ</a></li>\n"
                          "<li><a href=\"/policy/\">個人情報保護方針</a></li>\n</ul>\n"
                          "<p class=\"company\">ﾌｪｲｸ証券㈱　金融商品取引業者　関東財務局長（金商）第９９９号</p>\n"
                          "<p class=\"copyright\">Copyright&nbsp;(C) Fake Securities Co., Ltd. All Rights Reserved") +
           (reserved ? QStringLiteral(".") : QString()) + QStringLiteral("</p>\n</div>\n");
}

// The order of parts is: doctype, head with the frame guard and scripts, header (logo, search,
// menu), notice bar, personal alert, #contents holding the optional maintenance notice and the
// body, then notes, help box, FAQ, apology, news, dialogs and footer. Only #contents changes with
// the arguments; the footer follows reserved.
QString sitePage(const QString &title, const QString &body, bool reserved, bool maintenance)
{
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                          "\"http://www.w3.org/TR/html4/loose.dtd\">\n<html lang=\"ja\">\n<head>\n"
                          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
                          "<meta http-equiv=\"Content-Style-Type\" content=\"text/css\">\n<title>") +
           title +
           QStringLiteral("</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"/css/common.css\">\n"
                          "<link rel=\"stylesheet\" type=\"text/css\" href=\"/css/trade.css\">\n") +
           frameGuard() +
           QStringLiteral("<script type=\"text/javascript\" src=\"/js/common.js\"></script>\n"
                          "<script type=\"text/javascript\">\n"
                          "window.onerror = function (message) { if (window.console) console.log(\"error: \" + "
                          "message); return false; };\n</script>\n</head>\n<body>\n"
                          "<noscript><p>JavaScriptを有効にしてご利用ください。</p></noscript>\n<div id=\"header\">\n") +
           siteLogo() + siteSearchBox() + siteMenu() + QStringLiteral("</div>\n") + siteNoticeBar() +
           sitePersonalAlert() + QStringLiteral("<div id=\"contents\">\n") +
           (maintenance ? QStringLiteral("<p class=\"info\">ただいまサービス停止中です。</p>\n") : QString()) + body +
           QStringLiteral("\n</div>\n") + siteNotes() + siteHelpBox() + siteFaq() + siteApology() + siteNews() +
           siteDialogs() + siteFooter(reserved) + QStringLiteral("</body>\n</html>\n");
}

QString loginPage(bool failedLogin)
{
    // On a failed login, the error paragraph comes before the heading. The form posts user_id,
    // user_password and the ACT_login submit.
    return (failedLogin ? QStringLiteral("<p class=\"error\">ユーザーネームまたはパスワードが違います。</p>\n")
                        : QString()) +
           QStringLiteral(
               "<h1>お客様サイトへログイン</h1>\n"
               "<form name=\"form_login\" action=\"/ETGate/login\" method=\"post\">\n"
               "<table>\n<tr><td>ユーザーネーム</td><td><input type=\"text\" name=\"user_id\" value=\"\"></td></tr>\n"
               "<tr><td>パスワード</td><td><input type=\"password\" name=\"user_password\" value=\"\"></td></tr>\n"
               "</table>\n<input type=\"submit\" name=\"ACT_login\" value=\"ログイン\">\n</form>");
}

QString menuPage()
{
    return QStringLiteral(
        "<h1>メインメニュー</h1>\n<ul>\n"
        "<li><a href=\"/ETGate/?_ControlID=WPLETstT001Control&amp;_PageID=DefaultPID\">国内株式 注文</a></li>\n"
        "<li><a href=\"/ETGate/?_ControlID=WPLETacR001Control&amp;_PageID=DefaultPID\">口座管理</a></li>\n</ul>");
}

QString loginRequiredPage()
{
    // This is the body shown in place of a screen when no login is in force, with a link back to
    // the login entry.
    return QStringLiteral("<p class=\"error\">顧客サイトへのログインが必要です。</p>\n"
                          "<p><a href=\"/ETGate/\">ログイン画面へ</a></p>");
}

QString orderFormPage(const QStringList &markets, const QString &missing)
{
    // This returns the markup unless name is the field chosen by missing. A name that matches no
    // field leaves the form whole.
    const auto unless = [&missing](const char *name, const QString &markup) {
        return missing == QLatin1String(name) ? QString() : markup;
    };
    // Each market string is used as both the option value and its text, in the given order.
    QString marketList = QStringLiteral("<select name=\"input_market\">\n");
    for (const QString &market : markets)
        marketList += QStringLiteral("<option value=\"") + market + QStringLiteral("\">") + market +
                      QStringLiteral("</option>\n");
    marketList += QStringLiteral("</select>");
    QString tradeKinds;
    // Four radio buttons with values 1 to 4 are created, and only the first is checked. Labels
    // come from tradeName, so the form and the acceptance page show the same names.
    for (int kind = 1; kind <= 4; ++kind)
        tradeKinds += QStringLiteral("<input type=\"radio\" name=\"trade_kbn\" value=\"%1\"%2>%3\n")
                          .arg(kind)
                          .arg(kind == 1 ? QStringLiteral(" checked") : QString())
                          .arg(tradeName(QString::number(kind)));
    return QStringLiteral("<h1>国内株式 注文</h1>\n<form name=\"FORM\" action=\"/ETGate/order\" method=\"post\">\n"
                          "<input type=\"hidden\" name=\"_ControlID\" value=\"WPLETstT001Control\">\n<table>\n"
                          "<tr><td>銘柄コード</td><td>") +
           unless("stock_sec_code", QStringLiteral("<input type=\"text\" name=\"stock_sec_code\" value=\"\">")) +
           QStringLiteral("</td></tr>\n<tr><td>市場</td><td>") + unless("input_market", marketList) +
           QStringLiteral("</td></tr>\n<tr><td>株数</td><td>") +
           unless("input_quantity", QStringLiteral("<input type=\"text\" name=\"input_quantity\" value=\"\">")) +
           QStringLiteral("株</td></tr>\n<tr><td>取引</td><td>\n") + unless("trade_kbn", tradeKinds) +
           QStringLiteral("</td></tr>\n<tr><td>価格</td><td>\n") +
           unless("in_sasinari_kbn",
                  QStringLiteral("<input type=\"radio\" name=\"in_sasinari_kbn\" value=\"1\" checked>指値\n")) +
           unless("input_price", QStringLiteral("<input type=\"text\" name=\"input_price\" value=\"\">円\n")) +
           unless("in_sasinari_kbn",
                  QStringLiteral("<input type=\"radio\" name=\"in_sasinari_kbn\" value=\"2\">成行\n")) +
           QStringLiteral("</td></tr>\n<tr><td>取引パスワード</td><td>") +
           unless("trade_pwd", QStringLiteral("<input type=\"password\" name=\"trade_pwd\" value=\"\">")) +
           QStringLiteral("</td></tr>\n</table>\n") +
           unless("skip_estimate",
                  QStringLiteral("<input type=\"checkbox\" name=\"skip_estimate\" value=\"1\">注文確認画面を省略\n")) +
           unless("ACT_place", QStringLiteral("<input type=\"submit\" name=\"ACT_place\" value=\"注文する\">\n")) +
           QStringLiteral("</form>");
}

QString acceptancePage(const QMap<QString, QString> &fields, const QString &orderNumber, bool lastRow,
                       bool hiddenRefusal)
{
    // Only "1" counts as a limit order. Any other value, or an absent key (QMap::value gives an
    // empty string), gives the market-order text 成行.
    const bool limit = fields.value(QStringLiteral("in_sasinari_kbn")) == QLatin1String("1");
    QString price = QStringLiteral("成行");
    // With a limit, input_price is turned into a double and passed to text::formatThousands before
    // 円 is appended. A non-numeric price becomes 0.
    if (limit)
        price = text::formatThousands(fields.value(QStringLiteral("input_price")).toDouble()) + QStringLiteral("円");
    // The hidden refusal uses the same sentence as refusalPage code 2, placed before the success
    // message but with display: none.
    return (hiddenRefusal ? QStringLiteral("<div class=\"error\" style=\"display: none\">買付余力が不足しております｡"
                                           "</div>\n")
                          : QString()) +
           QStringLiteral("<p class=\"ok\">ご注文を受け付けました。</p>\n<table class=\"summary\">\n") +
           summaryRow(QStringLiteral("受付時間"), QStringLiteral("12/10 10:15")) +
           summaryRow(QStringLiteral("注文番号"), orderNumber) +
           summaryRow(QStringLiteral("取引"), tradeName(fields.value(QStringLiteral("trade_kbn")))) +
           summaryRow(QStringLiteral("銘柄コード"), fields.value(QStringLiteral("stock_sec_code"))) +
           summaryRow(QStringLiteral("銘柄"), QStringLiteral("銘柄") + fields.value(QStringLiteral("stock_sec_code"))) +
           summaryRow(QStringLiteral("市場"), fields.value(QStringLiteral("input_market"))) +
           summaryRow(QStringLiteral("株数"), fields.value(QStringLiteral("input_quantity")) + QStringLiteral("株")) +
           summaryRow(QStringLiteral("価格"), price) +
           (lastRow ? summaryRow(QStringLiteral("期間"), QStringLiteral("当日中")) : QString()) +
           QStringLiteral("</table>");
}

QString acceptanceTemplates(const QMap<QString, QString> &fields, Templates where)
{
    // Every placement uses the same success markup, with the fixed order number 777777 and the
    // last row present.
    const QString markup = acceptancePage(fields, QStringLiteral("777777"), true);
    switch (where) {
    case Templates::None:
        return {};
    case Templates::CommentAndScript: {
        QString inScript = markup;
        // A single-quoted JavaScript string cannot hold raw newlines, so newlines are turned into
        // spaces for the script copy only. The comment copy keeps them.
        inScript.replace(u'\n', QStringLiteral(" "));
        return QStringLiteral("<!-- ") + markup +
               QStringLiteral(" -->\n<script type=\"text/javascript\">var okText = '") + inScript +
               QStringLiteral("';</script>\n");
    }
    case Templates::TemplateElement:
        return QStringLiteral("<template id=\"ok\">") + markup + QStringLiteral("</template>\n");
    case Templates::DisplayNone:
        return QStringLiteral("<div class=\"template\" style=\"display:none\">") + markup + QStringLiteral("</div>\n");
    // Shown leaves the switch and falls to the visible div after it.
    case Templates::Shown:
        break;
    }
    return QStringLiteral("<div class=\"template\">") + markup + QStringLiteral("</div>\n");
}

QString refusalPage(int code)
{
    static const QStringList reasons = {
        QStringLiteral("ただいまご注文を受け付けできませんでした。"),
        QStringLiteral("買付余力が不足しております｡"),
        QStringLiteral("売買単位が誤っております｡"),
        QStringLiteral("該当する銘柄情報は見つかりませんでした。"),
        QStringLiteral("預り残高が不足しているため、ご注文を受け付けできません。"),
    };
    // Codes 1 to 5 pick their own reason. Anything else, for example 0 or 9, falls back to the
    // first reason.
    const int index = code >= 1 && code <= 5 ? code - 1 : 0;
    return QStringLiteral("<h1>注文エラー</h1>\n<p class=\"error\">") + reasons.at(index) + QStringLiteral("</p>");
}

QString estimatePage()
{
    return QStringLiteral("<h1>注文確認</h1>\n<p>ご注文内容をご確認ください。</p>");
}

QString accountPage(bool cashLabel, const QString &cash, const QList<Holding> &holdings, const QString &sampleCash)
{
    QString rows;
    // Each holding takes two rows. The first row has the code followed directly by a link whose
    // text is 銘柄 plus the code, and a profit cell spanning both rows. The second row has the
    // shares and the price.
    for (const Holding &holding : holdings)
        rows += QStringLiteral("<tr><td class=\"c\">") + holding.code +
                QStringLiteral("<a href=\"/ETGate/?_ControlID=WPLETsiR001Control&amp;code=") + holding.code +
                QStringLiteral("\">銘柄") + holding.code +
                QStringLiteral("</a></td><td rowspan=\"2\">+0</td></tr>\n<tr><td class=\"n\">") + holding.shares +
                QStringLiteral("</td><td class=\"n\">") + holding.price + QStringLiteral("</td></tr>\n");
    // When sampleCash is not empty, a table marked hidden comes before the real cash table. It
    // uses the same cells and the same 現金残高 label, so a search for that label meets the hidden
    // sample first.
    const QString sample =
        sampleCash.isEmpty()
            ? QString()
            : QStringLiteral("<table class=\"sample\" hidden>\n<tr><td class=\"l\"><b>現金残高</b></td>\n"
                             "<td class=\"v\"><font color=\"#000000\">") +
                  sampleCash + QStringLiteral("</font>円</td></tr>\n</table>\n");
    return QStringLiteral("<h1>口座管理</h1>\n") + sample +
           QStringLiteral("<table class=\"cash\">\n<tr><td class=\"l\"><b>") +
           (cashLabel ? QStringLiteral("現金残高") : QStringLiteral("預り金計")) +
           QStringLiteral("</b></td>\n<td class=\"v\"><font color=\"#000000\">") + cash +
           QStringLiteral("</font>円</td></tr>\n</table>\n<table class=\"hold\">\n"
                          "<tr><td colspan=\"4\">株式（現物/信用）</td></tr>\n"
                          "<tr><th>銘柄</th><th>株数</th><th>単価</th><th>評価損益</th></tr>\n") +
           rows + QStringLiteral("</table>");
}

} // namespace fakebroker

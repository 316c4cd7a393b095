/*
 * Serves a scripted broker site over loopback HTTP for tests. route wraps each handler so that
 * every request is logged, the Behaviour switches (500, 307, form retargeting, rewrite, charset
 * header) are applied, and the handler's body is wrapped in a page and encoded in CP932. gateway,
 * login and order share state guarded by one mutex: the session set, the request log, the recorded
 * orders and the next order number. Each step reads Behaviour as a copy taken under that lock.
 * Numbered orders go to sendNotice, which builds one or two ISO-2022-JP mails with noticeMail and
 * passes each to deliverNotice for the mail directory and the callback.
 */
#include "support/FakeBrokerSite.h"

#include "platform/sys/Clock.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace {

// Values of the _ControlID query parameter that gateway dispatches on; login's redirect also
// targets the menu one.
const char kMenuControl[] = "WPLETmnR001Control";
const char kOrderControl[] = "WPLETstT001Control";
const char kAccountControl[] = "WPLETacR001Control";

// Decodes an application/x-www-form-urlencoded body whose values are in CP932.
QMap<QString, QString> formFields(const std::string &body)
{
    // Splits on '&', then on the first '='; a pair without '=' becomes a name with an empty value.
    // '+' becomes a space before percent-decoding, so an encoded %2B stays a plus: "x=1+2&y" gives
    // x "1 2" and y "". A repeated name keeps its last value, because QMap::insert replaces it.
    QMap<QString, QString> fields;
    const QByteArray bytes = QByteArray::fromStdString(body);
    for (const QByteArray &pair : bytes.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        QByteArray name = equals < 0 ? pair : pair.left(equals);
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        name.replace('+', ' ');
        value.replace('+', ' ');
        fields.insert(text::fromCp932(QByteArray::fromPercentEncoding(name)),
                      text::fromCp932(QByteArray::fromPercentEncoding(value)));
    }
    return fields;
}

// Returns the text after the first "session=" up to the next ';' or the end: "a=1; session=42;
// b=2" gives "42". A missing header or key gives an empty string, which login never stores, so it
// matches no session.
std::string sessionCookie(const httplib::Request &request)
{
    const std::string cookies = request.get_header_value("Cookie");
    const std::string key = "session=";
    const size_t at = cookies.find(key);
    if (at == std::string::npos)
        return {};
    const size_t end = cookies.find(';', at);
    return cookies.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

// Builds an RFC 2047 encoded word from the base64 of the text's ISO-2022-JP bytes, so the From and
// Subject headers stay 7-bit.
QByteArray rfc2047(const QString &text)
{
    return "=?ISO-2022-JP?B?" + text::encodeCharset(text, "ISO-2022-JP").toBase64() + "?=";
}

} // namespace

FakeBrokerSite::FakeBrokerSite(Account account) : m_account(std::move(account))
{
    // The gateway is a GET, while login and order are POSTs; only POST routes are subject to
    // redirectFormsTo.
    route("/ETGate/", false, [this](const auto &request, auto &response) { return gateway(request, response); });
    route("/ETGate/login", true, [this](const auto &request, auto &response) { return login(request, response); });
    route("/ETGate/order", true, [this](const auto &request, auto &response) { return order(request, response); });
}

void FakeBrokerSite::route(const char *pattern, bool post, Handler handler)
{
    const auto serve = [this, handler, post](const httplib::Request &request, httplib::Response &response) {
        const Behaviour now = behaviour();
        {
            // The request is logged before any switch can cut it short, so requests() also lists
            // answers that were 500s, redirects or dropped connections.
            const std::lock_guard lock(m_mutex);
            // section takes everything after the first '?' of the raw target. A target without one
            // gives an empty query, and the log entry then has no '?'.
            const QString query = QString::fromStdString(request.target).section(u'?', 1);
            m_requests.append(QString::fromStdString(request.method) + u' ' + QString::fromStdString(request.path) +
                              (query.isEmpty() ? QString() : u'?' + query));
        }
        if (now.http500) {
            response.status = 500;
            response.set_content(text::toCp932(QStringLiteral("Internal Server Error")).toStdString(), "text/html");
            return;
        }
        if (post && !now.redirectFormsTo.isEmpty()) {
            response.status = 307;
            response.set_header("Location", now.redirectFormsTo.toStdString() + request.path.substr(1));
            return;
        }
        const QString body = handler(request, response);
        // Handlers return {}, a null QString, to mean this; an empty but non-null body would still
        // be wrapped in a page.
        if (body.isNull())
            return; // the handler answered by itself (a redirect, a dropped connection)
        const bool reserved = !now.menuWithoutReserved;
        QString html = (now.fullSite ? fakebroker::sitePage : fakebroker::page)(QStringLiteral("オンライン証券"), body,
                                                                                reserved, now.maintenance);
        // Only absolute form actions starting with /ETGate/ anywhere in the wrapped page are
        // changed. The replacement keeps "ETGate/", so formsTo also needs a trailing slash.
        if (!now.formsTo.isEmpty())
            html.replace(QStringLiteral("action=\"/ETGate/"),
                         QStringLiteral("action=\"") + now.formsTo + QStringLiteral("ETGate/"));
        // rewrite runs last, on the text before encoding, so it sees the page as formsTo left it.
        if (now.rewrite)
            html = now.rewrite(html);
        // With metaOnly, the header carries no charset, and the client has only the page's <meta>
        // to decode the CP932 bytes.
        response.set_content(text::toCp932(html).toStdString(),
                             now.metaOnly ? "text/html" : "text/html; charset=Shift_JIS");
    };
    if (post)
        m_http.server().Post(pattern, serve);
    else
        m_http.server().Get(pattern, serve);
}

int FakeBrokerSite::start(int port)
{
    return m_http.start(port);
}

void FakeBrokerSite::stop()
{
    m_http.stop();
}

QString FakeBrokerSite::hostsLines() const
{
    // Points Broker at baseUrl() and BrokerDomain at the loopback address.
    return QStringLiteral("[Hosts]\nBroker=") + baseUrl() +
           QStringLiteral("\nBrokerDomain=127.0.0.1\nNeutral=about:blank\n");
}

void FakeBrokerSite::writeSiteFile(const QString &directory, const QString &exeName) const
{
    QFile file(QDir(directory).filePath(exeName + QStringLiteral("_site.ini")));
    // Failing to open throws, unlike deliverNotice, which skips a notice file it cannot open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the site file in " + directory.toStdString());
    file.write(hostsLines().toUtf8());
}

void FakeBrokerSite::setBehaviour(const Behaviour &behaviour)
{
    // Replaces every switch at once: a later call with {.refusal = 2} also resets any switch set
    // earlier to its default.
    const std::lock_guard lock(m_mutex);
    m_behaviour = behaviour;
}

void FakeBrokerSite::endSessions()
{
    const std::lock_guard lock(m_mutex);
    // The next hasSession fails, so gateway answers with the login page or the login-required page
    // until a new login.
    m_sessions.clear();
}

FakeBrokerSite::Behaviour FakeBrokerSite::behaviour() const
{
    // A copy, including the std::function members, so callers use it after the lock is released.
    const std::lock_guard lock(m_mutex);
    return m_behaviour;
}

void FakeBrokerSite::setMailDirectory(const QString &directory)
{
    const std::lock_guard lock(m_mutex);
    m_mailDirectory = directory;
}

void FakeBrokerSite::setNoticeClock(NoticeClock clock)
{
    const std::lock_guard lock(m_mutex);
    m_noticeClock = std::move(clock);
}

void FakeBrokerSite::setNoticeCallback(NoticeCallback callback)
{
    const std::lock_guard lock(m_mutex);
    m_noticeCallback = std::move(callback);
}

QStringList FakeBrokerSite::requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

QList<FakeBrokerSite::Order> FakeBrokerSite::orders() const
{
    const std::lock_guard lock(m_mutex);
    return m_orders;
}

QList<FakeBrokerSite::Order> FakeBrokerSite::ordersOf(const QString &stockCode) const
{
    // Filters a copy from orders(), so the lock is held only while copying.
    QList<Order> found;
    for (const Order &order : orders()) {
        if (order.fields.value(QStringLiteral("stock_sec_code")) == stockCode)
            found.append(order);
    }
    return found;
}

int FakeBrokerSite::acceptedOrderCount() const
{
    const std::lock_guard lock(m_mutex);
    // Counts orders that have a number, which includes dropAfterOrder orders whose answer never
    // arrived.
    return int(std::count_if(m_orders.cbegin(), m_orders.cend(),
                             [](const Order &order) { return !order.orderNumber.isEmpty(); }));
}

bool FakeBrokerSite::hasSession(const httplib::Request &request) const
{
    const std::lock_guard lock(m_mutex);
    // sessionExpired does not remove sessions, so turning it off makes the existing cookies valid
    // again.
    return !m_behaviour.sessionExpired && m_sessions.count(sessionCookie(request)) == 1;
}

QString FakeBrokerSite::gateway(const httplib::Request &request, httplib::Response &)
{
    const std::string control = request.get_param_value("_ControlID");
    const bool session = hasSession(request);
    // No _ControlID, or the menu one, needs no session. Other values need one, and an unknown
    // value with a session falls back to the menu.
    if (control.empty() || control == kMenuControl)
        return session ? fakebroker::menuPage() : fakebroker::loginPage(false);
    if (!session)
        return fakebroker::loginRequiredPage();
    const Behaviour now = behaviour();
    if (control == kOrderControl) {
        // The delay holds this request's thread and is cut short when the server stops.
        if (now.slowForm.count() > 0)
            m_http.waitUnlessStopping(now.slowForm);
        return fakebroker::orderFormPage(now.markets, now.missingFormElement);
    }
    if (control == kAccountControl)
        return fakebroker::accountPage(now.cashLabel, now.cash, now.holdings, now.sampleCash);
    return fakebroker::menuPage();
}

QString FakeBrokerSite::login(const httplib::Request &request, httplib::Response &response)
{
    const QMap<QString, QString> fields = formFields(request.body);
    // wrongLogin refuses even correct credentials. A failed login answers 200 with the login page
    // marked as failed.
    const bool ok = !behaviour().wrongLogin && fields.value(QStringLiteral("user_id")) == m_account.user &&
                    fields.value(QStringLiteral("user_password")) == m_account.password;
    if (!ok)
        return fakebroker::loginPage(true);
    // The session id is a decimal 64-bit random number. The cookie's Path sends it back only under
    // /ETGate/.
    const std::string session = std::to_string(QRandomGenerator::global()->generate64());
    {
        const std::lock_guard lock(m_mutex);
        m_sessions.insert(session);
    }
    response.status = 302;
    response.set_header("Set-Cookie", "session=" + session + "; Path=/ETGate/; HttpOnly");
    response.set_header("Location", std::string("/ETGate/?_ControlID=") + kMenuControl + "&_PageID=DefaultPID");
    // Null body: route sends the 302 as set here, without a page.
    return {};
}

QString FakeBrokerSite::order(const httplib::Request &request, httplib::Response &response)
{
    if (!hasSession(request))
        return fakebroker::loginRequiredPage();
    const Behaviour now = behaviour();
    // Every posted form is recorded, whether it is refused, answered with an estimate or accepted.
    // Only accepted and dropped orders get a number.
    Order recorded{formFields(request.body), {}};
    const bool passwordOk = recorded.fields.value(QStringLiteral("trade_pwd")) == m_account.tradePassword;
    const bool estimated = !recorded.fields.contains(QStringLiteral("skip_estimate"));
    // All conditions must hold. Example: refusal 2, the right trade_pwd and skip_estimate present
    // give no acceptance and refusal text 2. A wrong trade_pwd gives code 1 whatever refusal says.
    const bool accepted = now.refusal == 0 && passwordOk && !estimated && !now.dropAfterOrder && !now.stoppedAtOrder;
    if (accepted || now.dropAfterOrder) {
        const std::lock_guard lock(m_mutex);
        // The counter is read and incremented under the lock, so concurrent orders get distinct
        // numbers from 100001 upward.
        recorded.orderNumber = QString::number(m_nextOrderNumber++);
    }
    {
        const std::lock_guard lock(m_mutex);
        m_orders.append(recorded);
    }
    // The notice goes out before the answer and before any slowAnswer delay, so a mail can exist
    // before the browser sees the acceptance page.
    if (accepted || now.dropAfterOrder)
        sendNotice(recorded);
    if (now.dropAfterOrder) {
        // The order stands at the broker, but its answer never arrives.
        response.set_chunked_content_provider("text/html", [](size_t, httplib::DataSink &) { return false; });
        return {};
    }
    if (now.slowAnswer.count() > 0)
        m_http.waitUnlessStopping(now.slowAnswer);
    if (now.stoppedAtOrder)
        return QStringLiteral("<p class=\"info\">ただいまサービス停止中です。</p>");
    if (estimated)
        return fakebroker::estimatePage();
    const QString templates = fakebroker::acceptanceTemplates(recorded.fields, now.templates);
    if (!accepted)
        return templates + fakebroker::refusalPage(passwordOk ? now.refusal : 1);
    return templates + fakebroker::acceptancePage(recorded.fields, recorded.orderNumber, !now.missingAcceptanceRow,
                                                  now.hiddenRefusal);
}

void FakeBrokerSite::sendNotice(const Order &order)
{
    QString directory;
    NoticeCallback callback;
    int price = 0;
    int firstFill = 0;
    std::function<int(const QString &)> marketPrice;
    NoticeClock clock;
    {
        // Everything is copied under the lock, and the mails are built and delivered outside it. A
        // callback that calls back into the site, for example orders(), therefore does not
        // deadlock on the non-recursive mutex.
        const std::lock_guard lock(m_mutex);
        clock = m_noticeClock;
        directory = m_mailDirectory;
        callback = m_noticeCallback;
        price = m_behaviour.fillPrice;
        firstFill = m_behaviour.firstFill;
        marketPrice = m_behaviour.marketPrice;
    }
    // With neither a directory nor a callback, no mail is built.
    if (directory.isEmpty() && !callback)
        return;
    // fillPrice wins when it is not 0. Otherwise an in_sasinari_kbn of "1" takes input_price
    // (input_price "2500" gives 2500), then marketPrice of the stock code if it is set, else 1000.
    if (price == 0)
        price = order.fields.value(QStringLiteral("in_sasinari_kbn")) == QLatin1String("1")
                    ? order.fields.value(QStringLiteral("input_price")).toInt()
                : marketPrice ? marketPrice(order.fields.value(QStringLiteral("stock_sec_code")))
                              : 1000;
    const QString name = QStringLiteral("notice-") + order.orderNumber;
    const QDateTime executed = clock ? clock() : sys::now();
    const qint64 ordered = order.fields.value(QStringLiteral("input_quantity")).toLongLong();
    // A firstFill outside 1..quantity-1 gives one mail for the whole quantity with no part suffix.
    // Example: quantity 300 and firstFill 100 give notice-N-1 for 100 shares and notice-N-2 for
    // 200, at the same price and time.
    if (firstFill <= 0 || firstFill >= ordered) {
        deliverNotice(directory, callback, name, noticeMail(order, price, 0, 0, executed));
        return;
    }
    deliverNotice(directory, callback, name + QStringLiteral("-1"), noticeMail(order, price, firstFill, 1, executed));
    deliverNotice(directory, callback, name + QStringLiteral("-2"),
                  noticeMail(order, price, ordered - firstFill, 2, executed));
}

void FakeBrokerSite::deliverNotice(const QString &directory, const NoticeCallback &callback, const QString &name,
                                   const QByteArray &mail)
{
    if (!directory.isEmpty()) {
        // An unopenable file is skipped silently, and the callback still runs.
        QFile file(QDir(directory).filePath(name + QStringLiteral(".eml")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(mail);
    }
    if (callback)
        callback(name, mail);
}

QByteArray FakeBrokerSite::noticeMail(const Order &order, int price, qint64 shares, int part, const QDateTime &executed)
{
    static const QStringList kinds = {QStringLiteral("現物買"), QStringLiteral("現物売"), QStringLiteral("信用新規買"),
                                      QStringLiteral("信用返済売")};
    // trade_kbn 1..4 picks the kind; any other value, and a missing field (toInt gives 0), falls
    // back to the first kind. shares 0 reports the order's whole input_quantity.
    const int kind = order.fields.value(QStringLiteral("trade_kbn")).toInt();
    const QDateTime now = executed.isValid() ? executed : sys::now();
    // The reader finds the line "約定日時" and takes the others by their distance from it.
    const QStringList lines = {
        QStringLiteral("お客様"),
        QStringLiteral("ご注文が約定しましたのでお知らせいたします。"),
        QStringLiteral("注文番号"),
        order.orderNumber,
        QString(),
        QStringLiteral("約定日時"),
        now.toString(QStringLiteral("yyyy-MM-dd hh:mm")),
        QStringLiteral("注文番号"),
        order.orderNumber,
        kind >= 1 && kind <= 4 ? kinds.at(kind - 1) : QStringLiteral("現物買"),
        QStringLiteral("銘柄コード"),
        order.fields.value(QStringLiteral("stock_sec_code")),
        QStringLiteral("銘柄名"),
        QStringLiteral("市場:") + order.fields.value(QStringLiteral("input_market")),
        QStringLiteral("約定株数:") +
            text::formatThousands(shares > 0 ? double(shares)
                                             : order.fields.value(QStringLiteral("input_quantity")).toDouble()),
        QStringLiteral("約定単価:") + text::formatThousands(price),
        QString(),
    };
    QByteArray mail;
    mail += "From: " + rfc2047(QStringLiteral("オンライン証券")) + " <notice@broker.example>\r\n";
    mail += "To: customer@example.jp\r\n";
    mail += "Subject: " + rfc2047(QStringLiteral("約定通知")) + "\r\n";
    // RFC 2822 dates are ASCII, so toLatin1 loses nothing.
    mail += "Date: " + now.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    const QByteArray partId = part > 0 ? "-" + QByteArray::number(part) : QByteArray();
    mail += "Message-ID: <notice-" + order.orderNumber.toLatin1() + partId + "@broker.example>\r\n";
    mail +=
        "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=ISO-2022-JP\r\nContent-Transfer-Encoding: 7bit\r\n\r\n";
    // The trailing empty entry in lines makes the body end with CR LF after the last field.
    mail += text::encodeCharset(lines.join(QStringLiteral("\r\n")), "ISO-2022-JP");
    return mail;
}

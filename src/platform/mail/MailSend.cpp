/*
 * Builds a mail with GMime from the caller's strings and hands it to libcurl as an SMTP upload.
 * sendMail first runs buildMessage, which blanks control characters in header values, checks both
 * addresses with isPlainAddress, and writes either one text part or a multipart/mixed of the text
 * and each attachment with CR LF line ends. It then wraps the same checked addresses in angle
 * brackets for the envelope and runs send through net::offThreadResult, where readUpload feeds the
 * message to libcurl by moving the Upload cursor.
 */
#include "platform/mail/MailSend.h"

#include "platform/mail/GMimeSupport.h"
#include "platform/net/CurlEasy.h"
#include "platform/net/OffThread.h"
#include "platform/sys/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>

namespace mail {
namespace {

// Header values are one line of printable text.
QString blankControls(QString value)
{
    // Every control character (CR, LF and TAB among them) and the Unicode line and paragraph
    // separators become a blank, so "Hi\r\nBcc: x" stays on one header line as "Hi  Bcc: x".
    for (QChar &c : value)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    // Leading and trailing blanks go too, including those just made from controls at either end.
    return value.trimmed();
}

bool isPlainAddress(const QString &address)
{
    // The local part takes the usual atom characters, then one '@', then labels of letters, digits
    // and hyphens joined by dots. Blanks, brackets, commas, quotes and a second '@' never match,
    // so the value cannot carry a name or a second address.
    static const QRegularExpression form(
        QStringLiteral(R"(^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~\-]+@[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)*$)"));
    return form.match(address).hasMatch();
}

struct Mailbox {
    QString name;
    QString address;
};

// "Name <address>" or a bare address.
Mailbox parseMailbox(const QString &text)
{
    // The greedy (.*) runs to the last '<' and the line must end in '>': "A <b> <c@d>" gives the
    // name "A <b>" and the address "c@d".
    static const QRegularExpression named(QStringLiteral(R"(^(.*)<([^<>]*)>$)"));
    const QString line = blankControls(text);
    const QRegularExpressionMatch m = named.match(line);
    if (m.hasMatch())
        return {m.captured(1).trimmed(), m.captured(2).trimmed()};
    // Without angle brackets the whole cleaned line is the address and there is no name;
    // isPlainAddress then decides whether it stands.
    return {{}, line};
}

// Reads the whole file into memory and makes an application/octet-stream part named after the
// file's base name, always base64; an unreadable path fails with that path in the text.
sys::Result<GRef<GMimeObject>> attachmentPart(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return sys::Result<GRef<GMimeObject>>::failure(
            QStringLiteral("error: cannot read the attachment %1").arg(path));
    const QByteArray data = file.readAll();
    GMimePart *part = g_mime_part_new_with_type("application", "octet-stream");
    const GRef<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(data.constData(), size_t(data.size())));
    const GRef<GMimeDataWrapper> content(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, content.get());
    // The file name goes into a header parameter, so it gets the same blanking as any other header
    // value.
    g_mime_part_set_filename(part, blankControls(QFileInfo(path).fileName()).toUtf8().constData());
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    return GRef<GMimeObject>(GMIME_OBJECT(part));
}

// The body as UTF-8 text/plain. Plain ASCII goes as 7bit lines (the writer gives them CR LF);
// anything else as base64 of its CR LF text, so no line end or byte is changed on the way.
GRef<GMimeObject> textPart(const QString &body)
{
    QByteArray utf8 = body.toUtf8();
    // CR LF and lone CR both become LF first: "a\r\nb\rc" turns into "a\nb\nc", and the ASCII test
    // below then picks the line end that is stored.
    utf8.replace("\r\n", "\n");
    utf8.replace('\r', '\n');
    bool ascii = true;
    for (const char c : utf8)
        ascii = ascii && uchar(c) < 0x80;
    if (!ascii)
        utf8.replace("\n", "\r\n");
    GMimeTextPart *part = g_mime_text_part_new_with_subtype("plain");
    const GRef<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(utf8.constData(), size_t(utf8.size())));
    const GRef<GMimeDataWrapper> content(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(GMIME_PART(part), content.get());
    g_mime_text_part_set_charset(part, "utf-8");
    g_mime_part_set_content_encoding(GMIME_PART(part),
                                     ascii ? GMIME_CONTENT_ENCODING_7BIT : GMIME_CONTENT_ENCODING_BASE64);
    return GRef<GMimeObject>(GMIME_OBJECT(part));
}

struct Upload {
    QByteArray data;
    qsizetype at = 0;
};

// This is libcurl's read callback. It copies at most size*count bytes from the cursor and moves
// the cursor on, and returns 0 once everything has gone out, which ends the upload. With 10 bytes
// left and a 16 KiB buffer it returns 10, then 0.
size_t readUpload(char *buffer, size_t size, size_t count, void *source)
{
    Upload &upload = *static_cast<Upload *>(source);
    const size_t n = std::min(size * count, size_t(upload.data.size() - upload.at));
    std::memcpy(buffer, upload.data.constData() + upload.at, n);
    upload.at += qsizetype(n);
    return n;
}

// Runs one SMTP transaction: one envelope sender, one recipient and the wire message as the
// upload. Only smtp and smtps are allowed, the peer and host name are verified, and both the
// connect and the total time are bounded by timeout.
sys::Status send(const QByteArray &url, const QByteArray &from, const QByteArray &to, const QByteArray &message,
                 std::chrono::milliseconds timeout)
{
    const net::CurlEasy curl(curl_easy_init());
    if (!curl)
        return sys::Status::failure(QStringLiteral("error: cannot start a connection"));
    CURL *h = curl.get();
    // libcurl writes its detailed message here. When the first byte stays 0, the generic text for
    // rc is used instead.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Upload upload{message};
    curl_slist *recipients = curl_slist_append(nullptr, to.constData());
    // Frees the recipient list on every return after curl_easy_perform.
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipientsOwner(recipients, &curl_slist_free_all);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(timeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(timeout.count()));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    // When a program end is requested, the transfer stops with CURLE_ABORTED_BY_CALLBACK and is
    // reported as an SMTP error like any other.
    net::endWhenProgramEnds(h);
    const CURLcode rc = curl_easy_perform(h);
    if (rc == CURLE_OK)
        return sys::Status::success();
    return sys::Status::failure(
        QStringLiteral("SMTP error: %1").arg(QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc))));
}

} // namespace

sys::Result<QByteArray> buildMessage(const QString &to, const QString &from, const QString &subject,
                                     const QString &body, const QString &attachments)
{
    using Built = sys::Result<QByteArray>;
    const Mailbox sender = parseMailbox(from);
    const QString recipient = blankControls(to);
    // Only the parsed address is checked. The display name may hold any text once its controls are
    // blanked.
    if (!isPlainAddress(sender.address))
        return Built::failure(QStringLiteral("error: the sender \"%1\" is not one plain address").arg(sender.address));
    if (!isPlainAddress(recipient))
        return Built::failure(QStringLiteral("error: the recipient \"%1\" is not one plain address").arg(recipient));
    // Both addresses are checked before this point, so a bad address fails before any GMime object
    // exists.
    initGMime();
    const GRef<GMimeMessage> message(g_mime_message_new(TRUE));
    g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_FROM, sender.name.toUtf8().constData(),
                               sender.address.toUtf8().constData());
    g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_TO, nullptr, recipient.toUtf8().constData());
    g_mime_message_set_subject(message.get(), blankControls(subject).toUtf8().constData(), "utf-8");
    const std::unique_ptr<GDateTime, decltype(&g_date_time_unref)> date(
        g_date_time_new_from_unix_local(sys::now().toSecsSinceEpoch()), &g_date_time_unref);
    g_mime_message_set_date(message.get(), date.get());
    // The Message-ID domain is the text after the sender's '@'. isPlainAddress allows exactly one
    // '@', so this is the whole domain.
    const QString domain = sender.address.mid(sender.address.indexOf(u'@') + 1);
    const GText messageId(g_mime_utils_generate_message_id(domain.toUtf8().constData()));
    g_mime_message_set_message_id(message.get(), messageId.get());

    const GRef<GMimeObject> text = textPart(body);

    // Empty pieces are dropped: "" and "\t\t" mean no attachments and a single-part message, while
    // "a\t\tb" gives two paths.
    const QStringList paths = attachments.split(u'\t', Qt::SkipEmptyParts);
    if (paths.isEmpty()) {
        g_mime_message_set_mime_part(message.get(), text.get());
    } else {
        const GRef<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixed.get(), text.get());
        for (const QString &path : paths) {
            const sys::Result<GRef<GMimeObject>> part = attachmentPart(path);
            // The first unreadable attachment fails the whole build, so no message goes out with a
            // file missing.
            if (!part.ok())
                return Built::failure(part.problem());
            g_mime_multipart_add(mixed.get(), part.value().get());
        }
        g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(mixed.get()));
    }
    GMimeFormatOptions *format = g_mime_format_options_new();
    // DOS newline format ends every line with CR LF, as SMTP expects.
    g_mime_format_options_set_newline_format(format, GMIME_NEWLINE_FORMAT_DOS);
    const GText wire(g_mime_object_to_string(GMIME_OBJECT(message.get()), format));
    g_mime_format_options_free(format);
    return QByteArray(wire.get());
}

sys::Status sendMail(const QString &serverUrl, const QString &to, const QString &from, const QString &subject,
                     const QString &body, const QString &attachments, std::chrono::milliseconds timeout)
{
    const sys::Result<QByteArray> message = buildMessage(to, from, subject, body, attachments);
    if (!message.ok())
        return sys::Status::failure(message.problem());
    // The envelope uses the same parsed, checked sender address as the From header, wrapped as
    // "<a@b>". For the recipient, blankControls yields exactly the string that buildMessage
    // checked.
    const QByteArray envelopeFrom = '<' + parseMailbox(from).address.toUtf8() + '>';
    const QByteArray envelopeTo = '<' + blankControls(to).toUtf8() + '>';
    // The lambda captures locals by reference, so it relies on offThreadResult returning only
    // after the lambda has run.
    return net::offThreadResult(
        [&] { return send(serverUrl.toUtf8(), envelopeFrom, envelopeTo, message.value(), timeout); });
}

} // namespace mail

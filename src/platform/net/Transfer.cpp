/*
 * Fetches one HTTP(S) page with libcurl, bounded in size, time and redirects. fetch encodes the
 * URL as UTF-8 and runs perform through offThreadResult. perform calls performOnce in a loop with
 * a new handle for each request, and follows a 3xx only while its target has the scheme, host and
 * port first asked for. performOnce gathers the body through appendBody and turns each way a
 * transfer can end into a TransferResult through fail, which clears the body so that a failed
 * result never holds a partial page.
 */
#include "platform/net/Transfer.h"

#include "platform/net/CurlEasy.h"
#include "platform/net/OffThread.h"
#include "platform/sys/TerminationRequests.h"

#include <QUrl>

namespace net {
namespace {

const QString kProgramEndingText = QStringLiteral("the program is ending");

// The body so far and the size it may reach; a write past the limit ends the transfer.
struct BodySink {
    QByteArray &body;
    qsizetype limit;
    bool exceeded = false;
};

size_t appendBody(char *data, size_t size, size_t count, void *target)
{
    auto *sink = static_cast<BodySink *>(target);
    const qsizetype bytes = qsizetype(size * count);
    // The check comes before the append, so the body never passes the limit. With a limit of 100
    // and 90 bytes held, a 20-byte chunk gives 110 > 100 and ends the transfer.
    if (sink->body.size() + bytes > sink->limit) {
        sink->exceeded = true;
        return 0; // libcurl ends the transfer with a write error
    }
    sink->body.append(data, bytes);
    return size * count;
}

void fail(TransferResult &result, int error, const QString &text)
{
    result.error = error;
    result.errorText = text;
    result.body.clear();
}

// One request without following redirects; `redirect` receives the address a 3xx points to.
TransferResult performOnce(const QByteArray &url, const TransferOptions &options, QByteArray &redirect)
{
    TransferResult result;
    // Checked before any handle exists, and so again before every redirect hop.
    if (sys::endRequested()) {
        fail(result, kErrorProgramEnding, kProgramEndingText);
        return result;
    }
    const CurlEasy curl(curl_easy_init());
    if (!curl) {
        fail(result, CURLE_FAILED_INIT, QString::fromLatin1(curl_easy_strerror(CURLE_FAILED_INIT)));
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    BodySink sink{result.body, options.maxBodyBytes};
    CURL *h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    // libcurl stops early when the server announces a larger length; appendBody catches bodies
    // sent without one.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBodyBytes));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L); // timeouts without SIGALRM: safe on worker threads
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(options.totalTimeout.count()));
    // perform follows redirects itself, so each target can be checked before it is requested.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // An empty string accepts every encoding libcurl can decode; the size limit then counts
    // decoded bytes as they reach appendBody.
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Nimbra");
    endWhenProgramEnds(h);

    const CURLcode rc = curl_easy_perform(h);
    // Status, type and redirect target are read even after an error, and fail leaves httpStatus
    // and contentType as they are.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    const char *contentType = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        result.contentType = contentType;
    const char *location = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        redirect = location;
    // The size case is tested first because a write callback returning 0 makes libcurl report a
    // plain write error.
    if (sink.exceeded || rc == CURLE_FILESIZE_EXCEEDED)
        fail(result, kErrorBodyTooLarge, QStringLiteral("the page is larger than %1 bytes").arg(options.maxBodyBytes));
    else if (rc == CURLE_ABORTED_BY_CALLBACK)
        fail(result, kErrorProgramEnding, kProgramEndingText);
    else if (rc != CURLE_OK)
        fail(result, rc, QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc)));
    return result;
}

bool sameSite(const QUrl &a, const QUrl &b)
{
    // Scheme and host are compared without regard to case; an absent port counts as 0 on both
    // sides.
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(0) == b.port(0);
}

// Follows redirects only to the host (scheme and port) of the address asked for: a page
// sent elsewhere is not the page the caller's site serves.
TransferResult perform(const QByteArray &url, const TransferOptions &options)
{
    const QUrl asked(QString::fromUtf8(url));
    QByteArray next = url;
    for (long redirects = 0;; ++redirects) {
        QByteArray redirect;
        TransferResult result = performOnce(next, options, redirect);
        // Only an error-free 3xx with a target goes round again; a 3xx without a Location is
        // returned as it came.
        if (result.error != 0 || redirect.isEmpty() || result.httpStatus < 300 || result.httpStatus >= 400)
            return result;
        // redirects counts the hops already followed: with maxRedirects 5, five hops are followed
        // and a 3xx on the sixth request fails.
        if (redirects >= options.maxRedirects) {
            fail(result, CURLE_TOO_MANY_REDIRECTS, QString::fromLatin1(curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS)));
            return result;
        }
        // The target is compared with the first address, not with the previous hop.
        if (!sameSite(asked, QUrl(QString::fromUtf8(redirect)))) {
            fail(result, kErrorForeignRedirect,
                 QStringLiteral("redirected to another host: ") + QString::fromUtf8(redirect));
            return result;
        }
        next = redirect;
    }
}

} // namespace

TransferResult fetch(const QString &url, const TransferOptions &options)
{
    const QByteArray encodedUrl = url.toUtf8();
    return offThreadResult([&] { return perform(encodedUrl, options); });
}

} // namespace net

/*
 * Opens a raw TCP or TLS connection with libcurl and exchanges CRLF-ended lines over it. The
 * constructor connects; sendLine then sends every byte of a line, and readLine collects received
 * bytes in m_buffer and hands them out one line per call. When libcurl answers CURLE_AGAIN, both
 * calls wait on the socket with poll, bounded by m_timeout and looking every 100 ms whether the
 * program should end. fail keeps only the first error text.
 */
#include "platform/mail/LineConnection.h"

#include "platform/sys/TerminationRequests.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>

#include <poll.h>

namespace mail {
namespace {

// A mail line may be at most 1000 bytes; far longer means the peer is not speaking the protocol.
constexpr qsizetype kMaxLineBytes = 1 << 20;
// How often a wait for the peer looks whether the program has been asked to end.
constexpr int kEndCheckMs = 100;

} // namespace

// If curl_easy_init fails, the constructor records the error and tries no connection.
LineConnection::LineConnection(const QString &host, int port, bool tls, std::chrono::milliseconds timeout)
    : m_curl(curl_easy_init()), m_timeout(timeout)
{
    if (!m_curl) {
        fail(QStringLiteral("error: cannot start a connection"));
        return;
    }
    // The scheme chooses only plain TCP or TLS: with CONNECT_ONLY libcurl opens the
    // connection (and does the TLS handshake) and speaks no protocol on it.
    const QString url =
        QStringLiteral("%1://%2:%3/").arg(tls ? QStringLiteral("https") : QStringLiteral("http"), host).arg(port);
    const QByteArray encoded = url.toUtf8();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL *h = m_curl.get();
    curl_easy_setopt(h, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(h, CURLOPT_PROXY, ""); // an HTTP proxy of the environment is no way to a mail server
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(timeout.count()));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_SSL_ENABLE_ALPN, 0L);
    net::endWhenProgramEnds(h);
    const CURLcode rc = curl_easy_perform(h);
    // The error buffer is a local array, so it is unset before the constructor returns; later
    // libcurl calls could otherwise write into dead stack memory.
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    if (rc != CURLE_OK)
        fail(QStringLiteral("error: cannot connect to %1:%2: %3")
                 .arg(host)
                 .arg(port)
                 .arg(QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc))));
}

void LineConnection::fail(const QString &text)
{
    // A later failure never overwrites the first text, so the error names what went wrong first.
    if (m_errorText.isEmpty())
        m_errorText = text;
}

bool LineConnection::waitFor(bool forWrite)
{
    curl_socket_t socket = CURL_SOCKET_BAD;
    // The socket is the one the connect-only perform left open.
    if (curl_easy_getinfo(m_curl.get(), CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK || socket == CURL_SOCKET_BAD) {
        fail(QStringLiteral("error: the connection is closed"));
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (sys::endRequested()) {
            fail(QStringLiteral("error: the program is ending"));
            return false;
        }
        // The timeout covers the whole wait, not each poll. For example, with 30000 ms and 29950
        // ms already waited, only 50 ms are left.
        const qint64 left = m_timeout.count() - waited.elapsed();
        if (left <= 0) {
            fail(QStringLiteral("error: no answer from the server in time"));
            return false;
        }
        pollfd fd{socket, short(forWrite ? POLLOUT : POLLIN), 0};
        // A poll lasts at most kEndCheckMs, so endRequested is looked at again. With 250 ms left,
        // this poll waits 100 ms.
        const int ready = poll(&fd, 1, int(std::min<qint64>(left, kEndCheckMs)));
        if (ready > 0)
            return true;
        // A timeout (0) or an interrupted poll loops again. Only other errors give up.
        if (ready < 0 && errno != EINTR) {
            fail(QStringLiteral("error: the connection cannot be waited for"));
            return false;
        }
    }
}

bool LineConnection::sendLine(const QByteArray &line)
{
    if (!isOpen())
        return false;
    const QByteArray data = line + "\r\n";
    qsizetype sent = 0;
    while (sent < data.size()) {
        size_t n = 0;
        // curl_easy_send may take only part of the data, and n tells how far to advance.
        const CURLcode rc = curl_easy_send(m_curl.get(), data.constData() + sent, size_t(data.size() - sent), &n);
        if (rc == CURLE_AGAIN) {
            if (!waitFor(true))
                return false;
            continue;
        }
        if (rc != CURLE_OK) {
            fail(QStringLiteral("error: sending failed: %1").arg(QString::fromUtf8(curl_easy_strerror(rc))));
            return false;
        }
        sent += qsizetype(n);
    }
    return true;
}

std::optional<QByteArray> LineConnection::readLine()
{
    while (isOpen()) {
        // Lines already buffered are returned before anything more is received.
        const qsizetype end = m_buffer.indexOf('\n');
        if (end >= 0) {
            QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            // A bare LF also ends a line, and a trailing CR is dropped.
            if (line.endsWith('\r'))
                line.chop(1);
            return line;
        }
        // The bound is checked only when no newline is buffered, so the buffer can exceed it by up
        // to one chunk before failing.
        if (m_buffer.size() > kMaxLineBytes) {
            fail(QStringLiteral("error: the server sent an overlong line"));
            break;
        }
        char chunk[16384];
        size_t n = 0;
        const CURLcode rc = curl_easy_recv(m_curl.get(), chunk, sizeof chunk, &n);
        if (rc == CURLE_AGAIN) {
            if (!waitFor(false))
                break;
            continue;
        }
        // CURLE_OK with zero bytes means the peer closed the connection.
        if (rc != CURLE_OK || n == 0) {
            fail(QStringLiteral("error: the server closed the connection"));
            break;
        }
        m_buffer.append(chunk, qsizetype(n));
    }
    // Reached only after a failure or when the connection is not open; unfinished bytes stay in
    // m_buffer.
    return std::nullopt;
}

} // namespace mail

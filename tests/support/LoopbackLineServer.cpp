/*
 * Runs the accept loop on a worker thread and hands each accepted client to the session callback
 * through a LineSession. That session reads and writes by polling the socket in short steps, so a
 * stop request set by stop() is noticed within one step. start() blocks until the thread has bound
 * the port or failed, and gets the port through a promise. Recorded lines go into m_commands under
 * m_mutex, because the test thread reads them while the server thread appends.
 */
#include "support/LoopbackLineServer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <stdexcept>

namespace {

// Every wait below is cut into steps of this length, so m_stopping and the socket's state are
// checked at least this often.
constexpr int kPollMs = 20;
constexpr qint64 kIdleLimitMs = 60000;

} // namespace

LineSession::LineSession(QTcpSocket &socket, const std::atomic<bool> &stopping,
                         std::function<void(const QByteArray &)> record)
    : m_socket(socket), m_stopping(stopping), m_record(std::move(record))
{
}

bool LineSession::isOpen() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

bool LineSession::readLine(QByteArray &line, bool record)
{
    QElapsedTimer idle;
    idle.start();
    while (!m_socket.canReadLine()) {
        if (m_stopping || !isOpen() || idle.elapsed() > kIdleLimitMs)
            return false;
        m_socket.waitForReadyRead(kPollMs);
    }
    line = m_socket.readLine();
    // Strips every trailing CR and LF, so "\r\n" and a bare "\n" end a line alike.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (record)
        m_record(line);
    return true;
}

void LineSession::write(const QByteArray &data)
{
    m_socket.write(data);
    // Blocks until the socket's buffer is empty, the client has gone or the server stops; this
    // thread runs no event loop that could send the data later.
    while (m_socket.bytesToWrite() > 0 && isOpen() && !m_stopping)
        m_socket.waitForBytesWritten(kPollMs);
}

void LineSession::pause(std::chrono::milliseconds delay)
{
    QElapsedTimer waited;
    waited.start();
    // Waiting for ready-read serves as a sleep that wakes early, since isOpen() turns false once
    // the client has closed.
    while (waited.elapsed() < delay.count() && !m_stopping && isOpen())
        m_socket.waitForReadyRead(kPollMs);
}

void LineSession::drop()
{
    m_socket.abort();
}

LoopbackLineServer::LoopbackLineServer(Session session) : m_session(std::move(session)) {}

LoopbackLineServer::~LoopbackLineServer()
{
    stop();
}

int LoopbackLineServer::start(int port)
{
    m_stopping = false;
    std::promise<int> bound;
    std::future<int> boundPort = bound.get_future();
    // Capturing bound by reference holds only because get() below waits until serve has set its
    // value, before bound leaves scope.
    m_thread = std::thread([this, port, &bound] { serve(port, bound); });
    m_port = boundPort.get();
    // serve sets 0 when listen failed and has then already returned, so this join does not block.
    if (m_port <= 0) {
        m_thread.join();
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    return m_port;
}

void LoopbackLineServer::stop()
{
    m_stopping = true;
    // joinable() lets stop() run again from the destructor, or before any start, without a second
    // join.
    if (m_thread.joinable())
        m_thread.join();
}

void LoopbackLineServer::serve(int port, std::promise<int> &bound)
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, quint16(port))) {
        bound.set_value(0);
        return;
    }
    bound.set_value(server.serverPort());
    while (!m_stopping) {
        if (!server.waitForNewConnection(kPollMs))
            continue;
        // One client at a time: the next connection waits in the listen queue until this session
        // returns.
        const std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        // A multi-line answer goes out line by line: without this each line after the first
        // waits for the client's delayed acknowledgement.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        LineSession session(*socket, m_stopping, [this](const QByteArray &line) {
            const std::lock_guard lock(m_mutex);
            m_commands.push_back(QString::fromUtf8(line));
        });
        m_session(session);
        // A session that ended without drop() has its connection closed politely, with up to a
        // second for the client to finish.
        if (session.isOpen()) {
            socket->disconnectFromHost();
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->waitForDisconnected(1000);
        }
    }
}

QStringList LoopbackLineServer::commands() const
{
    const std::lock_guard lock(m_mutex);
    return m_commands;
}

void LoopbackLineServer::clearCommands()
{
    const std::lock_guard lock(m_mutex);
    m_commands.clear();
}

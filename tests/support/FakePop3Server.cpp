/*
 * Serves a directory as a POP3 maildrop for tests, one session per connection: a greeting, USER
 * and PASS, then STAT, LIST, UIDL, RETR, DELE, RSET, NOOP and QUIT. At login the session takes the
 * directory's file names in name order as its numbered message list, so files added later stay
 * unseen by it; a file's name is its UIDL. DELE only marks a message, files are removed at QUIT,
 * and RSET clears the marks. Member switches refuse logins or deletions, drop the connection after
 * some RETRs and delay each answer.
 */
#include "support/FakePop3Server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <chrono>

FakePop3Server::FakePop3Server(QString maildrop, QString user, QString password)
    : m_dir(std::move(maildrop)), m_user(std::move(user)), m_password(std::move(password)),
      m_server([this](LineSession &client) { session(client); })
{
}

QString FakePop3Server::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QStringList FakePop3Server::maildrop() const
{
    return QDir(m_dir).entryList(QDir::Files, QDir::Name);
}

bool FakePop3Server::addSparseMessage(const QString &name, qint64 size) const
{
    QFile file(QDir(m_dir).filePath(name));
    // Returns false if creating or resizing fails. Growing an empty file this way fills it with
    // zero bytes.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

void FakePop3Server::session(LineSession &client)
{
    const auto answer = [&](const QByteArray &line) {
        // Each status line waits m_answerDelayMs first. The rows of a LIST, UIDL or RETR listing
        // follow without a delay.
        client.pause(std::chrono::milliseconds(int(m_answerDelayMs)));
        client.writeLine(line);
    };
    answer("+OK fake POP3 ready");
    bool userGiven = false;
    bool loggedIn = false;
    QStringList messages;
    QSet<int> deleted;
    int retrieved = 0;
    const auto message = [&](const QByteArray &argument) -> int {
        bool ok = false;
        const int n = argument.toInt(&ok);
        // Numbers are 1-based ("2" means messages[1]). Anything not a number, out of range or
        // marked deleted gives 0.
        return ok && n >= 1 && n <= messages.size() && !deleted.contains(n) ? n : 0;
    };
    const auto content = [&](int n) {
        QFile file(QDir(m_dir).filePath(messages[n - 1]));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto size = [&](int n) { return QFileInfo(QDir(m_dir).filePath(messages[n - 1])).size(); };
    QByteArray line;
    // When readLine fails, the loop ends without QUIT, so marked deletions are never applied.
    while (client.readLine(line)) {
        const qsizetype blank = line.indexOf(' ');
        // The verb is matched case-insensitively. The argument is everything after the first
        // space, so "PASS a b" checks "a b".
        const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
        const QByteArray argument = blank < 0 ? QByteArray() : line.mid(blank + 1);
        // QUIT is accepted before login too, when nothing can be marked deleted.
        if (verb == "QUIT") {
            for (const int n : deleted)
                QFile::remove(QDir(m_dir).filePath(messages[n - 1]));
            answer("+OK bye");
            return;
        }
        if (!loggedIn) {
            if (verb == "USER") {
                // USER answers +OK even for an unknown user, so a wrong user shows only at PASS.
                // Any other command before login gets the authentication error.
                userGiven = QString::fromUtf8(argument) == m_user;
                answer("+OK");
            } else if (verb == "PASS" && userGiven && !m_refuseLogin && QString::fromUtf8(argument) == m_password) {
                loggedIn = true;
                messages = maildrop();
                answer("+OK maildrop locked");
            } else {
                answer("-ERR authentication failed");
            }
            continue;
        }
        if (verb == "STAT" || verb == "LIST" || verb == "UIDL") {
            QList<QByteArray> rows;
            qint64 total = 0;
            // Deleted messages are skipped but keep their numbers: after DELE 1 of three, the rows
            // are 2 and 3, and STAT reports 2.
            for (int n = 1; n <= messages.size(); ++n) {
                if (deleted.contains(n))
                    continue;
                total += size(n);
                rows.push_back(QByteArray::number(n) + ' ' +
                               (verb == "UIDL" ? messages[n - 1].toUtf8() : QByteArray::number(size(n))));
            }
            if (verb == "STAT") {
                answer("+OK " + QByteArray::number(rows.size()) + ' ' + QByteArray::number(total));
            } else if (!argument.isEmpty()) {
                const int n = message(argument);
                answer(n ? "+OK " + QByteArray::number(n) + ' ' +
                               (verb == "UIDL" ? messages[n - 1].toUtf8() : QByteArray::number(size(n)))
                         : QByteArray("-ERR no such message"));
            } else {
                answer("+OK");
                for (const QByteArray &row : rows)
                    client.writeLine(row);
                client.writeLine(".");
            }
        } else if (verb == "RETR") {
            const int n = message(argument);
            if (!n) {
                answer("-ERR no such message");
                continue;
            }
            QByteArray data = content(n);
            // Line ends are normalised to LF and a final newline is dropped, so no empty row comes
            // before the terminating ".". Rows starting with '.' get an extra '.'.
            data.replace("\r\n", "\n");
            answer("+OK message follows");
            if (data.endsWith('\n'))
                data.chop(1);
            for (const QByteArray &row : data.split('\n'))
                client.writeLine(row.startsWith('.') ? '.' + row : row);
            client.writeLine(".");
            // RETRs are counted over the whole session, and the connection drops after the
            // m_dropAfterRetr-th full message, so its marked deletions are lost.
            if (m_dropAfterRetr > 0 && ++retrieved >= m_dropAfterRetr) {
                client.drop();
                return;
            }
        } else if (verb == "DELE") {
            const int n = message(argument);
            // Only a valid message gets the read-only refusal. An invalid or already deleted
            // number gets "no such message".
            if (n && m_refuseDeletions) {
                answer("-ERR permission denied: the maildrop is read-only");
                continue;
            }
            if (n)
                deleted.insert(n);
            answer(n ? QByteArray("+OK deleted") : QByteArray("-ERR no such message"));
        } else if (verb == "RSET") {
            deleted.clear();
            answer("+OK");
        } else if (verb == "NOOP") {
            answer("+OK");
        } else {
            answer("-ERR unknown command");
        }
    }
}

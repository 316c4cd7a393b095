/*
 * Tests mail receiving through mail::Basp::RcvMail against a FakePop3Server on the local host, and
 * the parsing of the POP3 server setting. SetUp starts the server over the temporary mailbox
 * folder m_box, putMail drops messages into it, and receive() runs one session that saves into
 * m_folder. Each test then checks the answer's list of saved paths, the files on disk, what the
 * server still holds in maildrop() and the order of commands in its log. Server faults (a cut
 * connection, refused deletions, delays) are switched on per test before receive() and off again
 * before the next pass.
 */
#include "platform/mail/Basp.h"
#include "platform/mail/MailLimits.h"
#include "platform/mail/MailServer.h"
#include "platform/sys/TerminationRequests.h"
#include "support/FakePop3Server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class MailReceive : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An invalid temporary folder stops the test here, before the server is started over a
        // path that does not exist.
        ASSERT_TRUE(m_box.isValid());
        ASSERT_TRUE(m_folder.isValid());
        m_server.start();
    }

    void putMail(const QString &name, const QByteArray &content)
    {
        // The file's name in the mailbox is the name maildrop() reports later, as in the check
        // that it still holds "1" and "2".
        QFile file(QDir(m_box.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file closes when it goes out of scope, so the content is complete before any session
        // reads it.
        file.write(content);
    }

    // The default password matches the one the server was built with, so only a test that passes
    // another one gets a refused login.
    RcvMailAnswer receive(const QString &password = QStringLiteral("secret"))
    {
        return mail::Basp().RcvMail(m_server.address(), QStringLiteral("user"), password, QStringLiteral("SAVEALLD"),
                                    m_folder.path());
    }

    // Hidden files are listed too, so a leftover dot-named temporary file would change the count
    // checked after each session.
    QStringList savedFiles() const { return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    static QByteArray mail(int n)
    {
        // mail(2) gives "Subject: mail 2\r\n\r\nbody 2\r\n", so each message's saved content can
        // be compared byte for byte.
        return "Subject: mail " + QByteArray::number(n) + "\r\n\r\nbody " + QByteArray::number(n) + "\r\n";
    }

    QTemporaryDir m_box;
    QTemporaryDir m_folder;
    // Declared after m_box, so it is built after m_box and can take its path.
    FakePop3Server m_server{m_box.path(), QStringLiteral("user"), QStringLiteral("secret")};
};

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty array, so the comparison with the expected mail
    // fails instead of the test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(MailReceive, EmptyMailboxGivesAnEmptyList)
{
    const RcvMailAnswer answer = receive();
    ASSERT_TRUE(answer.isList) << qPrintable(answer.text);
    EXPECT_TRUE(answer.list.isEmpty());
    // Even with nothing to fetch, the session ends with QUIT.
    EXPECT_EQ(m_server.commands().back(), QStringLiteral("QUIT"));
}

TEST_F(MailReceive, EveryMailIsSavedThenTakenOffTheServer)
{
    for (int n = 1; n <= 3; ++n)
        putMail(QStringLiteral("m%1").arg(n), mail(n));
    const RcvMailAnswer answer = receive();
    ASSERT_TRUE(answer.isList) << qPrintable(answer.text);
    ASSERT_EQ(answer.list.size(), 3);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(contentOf(answer.list[n - 1]), mail(n));
    EXPECT_TRUE(m_server.maildrop().isEmpty());
    EXPECT_EQ(savedFiles().size(), 3); // no temporary file is left behind
    // Each message is on disk before the server is told to delete it.
    const QStringList commands = m_server.commands();
    EXPECT_LT(commands.indexOf(QStringLiteral("RETR 1")), commands.indexOf(QStringLiteral("DELE 1")));
    EXPECT_LT(commands.indexOf(QStringLiteral("DELE 1")), commands.indexOf(QStringLiteral("RETR 2")));
}

TEST_F(MailReceive, SessionCutOffIsFinishedByTheNextPassWithoutDuplicates)
{
    for (int n = 1; n <= 3; ++n)
        putMail(QStringLiteral("m%1").arg(n), mail(n));
    // The server cuts the connection after the second RETR: two mails are saved, and with no QUIT
    // all three stay on the server.
    m_server.setDropAfterRetr(2);
    const RcvMailAnswer cut = receive();
    EXPECT_FALSE(cut.isList);
    EXPECT_TRUE(cut.text.contains(QLatin1String("error"))) << qPrintable(cut.text);
    EXPECT_EQ(savedFiles().size(), 2);
    EXPECT_EQ(m_server.maildrop().size(), 3); // without QUIT the server deletes nothing

    m_server.setDropAfterRetr(0);
    m_server.clearCommands();
    const RcvMailAnswer next = receive();
    ASSERT_TRUE(next.isList) << qPrintable(next.text);
    ASSERT_EQ(next.list.size(), 1);
    EXPECT_EQ(contentOf(next.list[0]), mail(3));
    // The second pass fetches only mail 3 and does not fetch the first mail again.
    EXPECT_FALSE(m_server.commands().contains(QStringLiteral("RETR 1")));
    EXPECT_TRUE(m_server.maildrop().isEmpty());
    EXPECT_EQ(savedFiles().size(), 3);
}

// A request to end the program cuts the read in hand: the mail saved stays saved, the
// server deletes nothing (no QUIT), and the next read takes the rest without a duplicate.
TEST_F(MailReceive, ARequestToEndTheProgramCutsTheReadAndTheServerKeepsEveryMail)
{
    putMail(QStringLiteral("1"), mail(1));
    putMail(QStringLiteral("2"), mail(2));
    // Each answer comes well after the client's next look at the request (every 100 ms), so
    // the request raised on RETR 2 is seen while that answer is still awaited.
    m_server.setAnswerDelayMs(500);
    {
        // The block keeps the requests object alive only for the cut read, so SIGTERM is raised
        // while it exists and the next read runs without it.
        const sys::TerminationRequests requests;
        QTimer asker;
        QObject::connect(&asker, &QTimer::timeout, [&] {
            if (m_server.commands().contains(QStringLiteral("RETR 2"))) {
                asker.stop();
                std::raise(SIGTERM);
            }
        });
        // Polls the command log every 5 ms while receive() runs and stops itself, so SIGTERM is
        // raised only once.
        asker.start(5);
        const RcvMailAnswer cut = receive();
        EXPECT_FALSE(cut.isList);
        EXPECT_TRUE(cut.text.contains(QStringLiteral("error"))) << qPrintable(cut.text);
    }
    EXPECT_EQ(m_server.maildrop(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_FALSE(m_server.commands().contains(QStringLiteral("QUIT")));
    // Only mail 1 is on disk, because the answer to RETR 2 was still awaited when the request was
    // seen.
    ASSERT_EQ(savedFiles().size(), 1) << savedFiles().join(u' ').toStdString();
    EXPECT_EQ(contentOf(QDir(m_folder.path()).filePath(savedFiles().first())), mail(1));

    m_server.setAnswerDelayMs(0);
    const RcvMailAnswer rest = receive();
    ASSERT_TRUE(rest.isList) << qPrintable(rest.text);
    EXPECT_EQ(savedFiles().size(), 2);
    EXPECT_TRUE(m_server.maildrop().isEmpty());
}

TEST_F(MailReceive, AMailboxThatRefusesDeletionsIsStillReadWhole)
{
    for (int n = 1; n <= 3; ++n)
        putMail(QStringLiteral("m%1").arg(n), mail(n));
    // With deletions refused, every mail is still saved, and the refusal text comes back in
    // deletionRefusal rather than as an error.
    m_server.setRefuseDeletions(true);
    const RcvMailAnswer first = receive();
    ASSERT_TRUE(first.isList) << qPrintable(first.text);
    ASSERT_EQ(first.list.size(), 3);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(contentOf(first.list[n - 1]), mail(n));
    EXPECT_TRUE(first.deletionRefusal.contains(QLatin1String("read-only"))) << qPrintable(first.deletionRefusal);
    EXPECT_EQ(m_server.maildrop().size(), 3);

    // The next session fetches nothing again and asks once more for each deletion.
    m_server.clearCommands();
    const RcvMailAnswer again = receive();
    ASSERT_TRUE(again.isList) << qPrintable(again.text);
    EXPECT_TRUE(again.list.isEmpty());
    EXPECT_FALSE(again.deletionRefusal.isEmpty());
    const QStringList commands = m_server.commands();
    // Mails already saved are not fetched again, yet DELE is sent for each of the three.
    EXPECT_FALSE(std::any_of(commands.begin(), commands.end(),
                             [](const QString &c) { return c.startsWith(QLatin1String("RETR")); }));
    EXPECT_EQ(commands.filter(QStringLiteral("DELE")).size(), 3);

    m_server.setRefuseDeletions(false);
    const RcvMailAnswer accepted = receive();
    ASSERT_TRUE(accepted.isList) << qPrintable(accepted.text);
    EXPECT_TRUE(accepted.deletionRefusal.isEmpty());
    EXPECT_TRUE(m_server.maildrop().isEmpty());
    EXPECT_EQ(savedFiles().size(), 3);
}

TEST_F(MailReceive, AMailTooLargeToBeANoticeStaysOnTheServerUnread)
{
    // A sparse message one byte over kMaxMailBytes; the checks on RETR 1 and DELE 1 take it as
    // message 1, so it is reported in oversized with its key and size and left on the server.
    ASSERT_TRUE(m_server.addSparseMessage(QStringLiteral("m0-huge"), mail::kMaxMailBytes + 1));
    putMail(QStringLiteral("m1"), mail(1));
    const RcvMailAnswer answer = receive();
    ASSERT_TRUE(answer.isList) << qPrintable(answer.text);
    ASSERT_EQ(answer.list.size(), 1);
    EXPECT_EQ(contentOf(answer.list[0]), mail(1));
    ASSERT_EQ(answer.oversized.size(), 1);
    EXPECT_EQ(answer.oversized[0].key, mail::uidlFileKey("m0-huge"));
    EXPECT_EQ(answer.oversized[0].size, mail::kMaxMailBytes + 1);
    EXPECT_EQ(m_server.maildrop(), QStringList{QStringLiteral("m0-huge")});
    const QStringList commands = m_server.commands();
    EXPECT_FALSE(commands.contains(QStringLiteral("RETR 1")));
    EXPECT_FALSE(commands.contains(QStringLiteral("DELE 1")));
    EXPECT_EQ(commands.back(), QStringLiteral("QUIT"));
}

TEST_F(MailReceive, RefusedLoginAndUnreachableServerGiveAnErrorText)
{
    putMail(QStringLiteral("m1"), mail(1));
    const RcvMailAnswer wrong = receive(QStringLiteral("wrong"));
    EXPECT_FALSE(wrong.isList);
    EXPECT_TRUE(wrong.text.contains(QLatin1String("error"))) << qPrintable(wrong.text);
    // The refused password must not appear in the error text.
    EXPECT_FALSE(wrong.text.contains(QLatin1String("wrong"))); // the password is never shown
    EXPECT_EQ(m_server.maildrop().size(), 1);

    const int port = m_server.port();
    m_server.stop();
    const BaspAnswer unreachable =
        mail::Basp().RcvMail(QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("user"), QStringLiteral("secret"),
                             QStringLiteral("SAVEALLD"), m_folder.path());
    EXPECT_FALSE(unreachable.isList);
    EXPECT_TRUE(unreachable.text.contains(QLatin1String("error"))) << qPrintable(unreachable.text);
    EXPECT_TRUE(savedFiles().isEmpty());
}

TEST_F(MailReceive, LinesStartingWithADotSurvive)
{
    // POP3 doubles a leading dot on the wire and ends a message with a lone "." line; the saved
    // file must match the original, a lone dot inside the body included.
    const QByteArray content = "Subject: dots\r\n\r\n.\r\n..two\r\n.one\r\nend\r\n";
    putMail(QStringLiteral("dots"), content);
    const RcvMailAnswer answer = receive();
    ASSERT_TRUE(answer.isList) << qPrintable(answer.text);
    ASSERT_EQ(answer.list.size(), 1);
    EXPECT_EQ(contentOf(answer.list[0]), content);
}

TEST(MailServerAddress, FormsOfTheSetting)
{
    struct Case {
        const char *text;
        const char *host;
        int port;
        bool tls;
    } const cases[] = {
        {"mail.example.jp", "mail.example.jp", 110, false},
        {"mail.example.jp:1110", "mail.example.jp", 1110, false},
        {"pop3://127.0.0.1:11110", "127.0.0.1", 11110, false},
        {"pop3s://mail.example.jp", "mail.example.jp", 995, true},
        {"POP3S://mail.example.jp:9950/", "mail.example.jp", 9950, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const sys::Result<mail::ServerAddress> parsed = mail::parsePop3Server(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed.ok()) << qPrintable(parsed.problem());
        const mail::ServerAddress &address = parsed.value();
        EXPECT_EQ(address.host, QString::fromLatin1(c.host));
        EXPECT_EQ(address.port, c.port);
        EXPECT_EQ(address.tls, c.tls);
    }
    // Rejected: an empty setting, a scheme other than pop3, a port above 65535 and a host with a
    // space.
    for (const char *bad : {"", "imap://host", "host:99999", "host name"})
        EXPECT_FALSE(mail::parsePop3Server(QString::fromLatin1(bad)).ok()) << bad;
}

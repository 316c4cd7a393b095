/*
 * Checks the helpers that read the broker's pages and the reading of the broker's site settings.
 * The text helpers are called directly on literal strings. The site tests rewrite the fixture's
 * site file before each brokerSite() call, so every case reads only the lines it wrote.
 */
#include "support/ProgramDirFixture.h"
#include "trading/BrokerRefusal.h"
#include "trading/BrokerSite.h"
#include "trading/BrokerText.h"
#include "trading/modBroker.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// advancePast finds the first occurrence of the key, then skips as many characters as the key
// takes bytes in CP932, counting from where the key starts. In the first case the key starts at
// index 4 and takes 9 bytes (four double-byte characters and '<'), so the result starts at index
// 13, the newline. An absent key acts as if found at index -1, so 4 - 1 = 3 characters go.
// advancePastFound throws when the key is absent.
TEST(BrokerText, AdvancePastMovesByTheKeysWidthInCp932Bytes)
{
    const struct {
        const char *text;
        const char *key;
        const char *expected;
    } cases[] = {
        {"<TD>注文番号</TD>\n  <TD CLASS=V>1", "注文番号<", "\n  <TD CLASS=V>1"}, // 5 characters, 9 bytes
        {"取引</TD>x", "取引<", "D>x"},                                           // lands 2 characters after the key
        {"<TD CLASS=V>1", "<TD ", "CLASS=V>1"},                                   // ASCII: exactly after the key
        {"abcdef", "<TD ", "def"},         // absent: the first (4 - 1) characters are dropped
        {"abcdefghij", "注文番号<", "ij"}, // absent: the first (9 - 1) characters are dropped
        {"a<b<c", "<", "b<c"},             // the first occurrence
    };
    for (const auto &c : cases)
        EXPECT_EQ(advancePast(QString::fromUtf8(c.text), QString::fromUtf8(c.key)), QString::fromUtf8(c.expected))
            << c.text << " / " << c.key;
    EXPECT_THROW(advancePastFound(QStringLiteral("abc"), QStringLiteral("<TD ")), BrokerPageError);
}

// takeUpTo returns what precedes the key, empty when the key opens the text, and throws when the
// key is absent. pageNumber skips leading blanks, stops at the first non-number character and
// rounds halves to the even neighbour: 12.5 gives 12, 13.5 gives 14, .5 gives 0. startsWithNumber
// is false for empty text or a lone minus, yet true for .5.
TEST(BrokerText, TakeUpToAndNumbers)
{
    EXPECT_EQ(takeUpTo(QStringLiteral("CLASS=V>100株</TD>"), QStringLiteral("株<")), QStringLiteral("CLASS=V>100"));
    EXPECT_EQ(takeUpTo(QStringLiteral("<x"), QStringLiteral("<")), QString());
    EXPECT_THROW(takeUpTo(QStringLiteral("1,000"), QStringLiteral("円<")), BrokerPageError);

    const struct {
        const char *text;
        qint64 number;
        bool isNumber;
    } numbers[] = {
        {"1234567", 1234567, true},
        {" 12.5円", 12, true},
        {"13.5", 14, true},
        {"-3", -3, true},
        {"12345678901", 12345678901, true},
        {"abc", 0, false},
        {"", 0, false},
        {"-", 0, false},
        {".5", 0, true},
    };
    for (const auto &n : numbers) {
        EXPECT_EQ(pageNumber(QString::fromUtf8(n.text)), n.number) << n.text;
        EXPECT_EQ(startsWithNumber(QString::fromUtf8(n.text)), n.isNumber) << n.text;
    }
}

// brokerPageText upper-cases the page, drops double quotes and removes each &nbsp; outright rather
// than making it a space, so keys such as <TD CLASS=V> match literally.
TEST(BrokerText, PageTextIsUpperCaseWithoutQuotesAndNoBreakSpaces)
{
    EXPECT_EQ(brokerPageText(QStringLiteral("<td class=\"v\">a&nbsp;b</td>")), QStringLiteral("<TD CLASS=V>AB</TD>"));
}

// The four refusals the broker names, and what an ordinary page shows beside an acceptance
// (notices, news, apologies, help texts, links, alerts) that names none of them.
TEST(BrokerText, OnlyTheFourRefusalsTheBrokerNamesAreRefusals)
{
    // namedRefusal gives 2 to 5 for the four phrases and 0 otherwise; a text holding both the
    // first and the fourth gives 2. The stop is part of the phrase: the first uses a half-width
    // stop, so the full-width one gives 0.
    const struct {
        const char *shown;
        int named;
    } cases[] = {
        {"買付余力が不足しております｡", 2},
        {"売買単位が誤っております｡", 3},
        {"該当する銘柄情報は見つかりませんでした。", 4},
        {"預り残高が不足しているため、ご注文を受け付けできません。", 5},
        {"買付余力が不足しております｡\n預り残高が不足しているため", 2},
        {"ご注文を承ることができませんでした。", 0},
        {"システムエラーが発生しました。", 0},
        {"注文エラー\nお手数ですが再度お試しください。", 0},
        {"【重要】12月9日（水）9:05頃より一部のお客様で取引画面が表示されにくい障害が発生いたしました。"
         "現在は復旧しております。",
         0},
        {"一部のお客様のご注文を受け付けできませんでした。ご迷惑をおかけしましたことをお詫び申し上げます。", 0},
        {"「ご注文を受け付けできませんでした。」と表示された場合は、注文照会をご確認ください。", 0},
        {"ご登録のメールアドレスへの約定通知の配信に失敗しました。", 0},
        {"※約定後の訂正・取消はできません。", 0},
        {"エラー時のお問い合わせ お問い合わせ", 0},
        // The refusals are the broker's own words with their stops: a text that only
        // resembles one names none.
        {"買付余力が不足しております。", 0},
        {"該当する銘柄情報は見つかりませんでした", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(broker::namedRefusal(QString::fromUtf8(c.shown)), c.named) << c.shown;
}

// Each lower-case market code maps to its exchange's three letters; an upper-case spelling, a bare
// prefix such as hc, an unknown code or an empty one gives three blanks.
TEST(BrokerText, ExchangeCodesOfEveryMarket)
{
    const struct {
        const char *exchange;
        const char *markets; // separated by blanks
    } table[] = {
        {"TKY", "t1 t2 te tg ty tr tm"}, {"OSK", "o1 o2 og oe"}, {"NDJ", "hc1 hc2 hcg"}, {"NGY", "n1 n2 nm ns"},
        {"FKO", "f1 f2 fm fq"},          {"SPR", "s1 s2 sm sa"}, {"OTC", "js"},          {"   ", "na T1 hc JS"},
    };
    for (const auto &row : table)
        for (const QString &market : QString::fromUtf8(row.markets).split(u' '))
            EXPECT_EQ(etrMarketCode(market), QString::fromUtf8(row.exchange)) << market.toStdString();
    EXPECT_EQ(etrMarketCode(QString()), QStringLiteral("   "));
}

// writeHosts replaces the whole site file with a [Hosts] section of the given lines; QFile opened
// WriteOnly truncates, so a test may call it again to start over.
class BrokerSiteFile : public ProgramDirFixture {
protected:
    void writeHosts(const QString &lines)
    {
        QFile file(path(QStringLiteral("Nimbra_site.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((QStringLiteral("[Hosts]\n") + lines).toUtf8());
    }
};

// With BrokerDomain set, a page is the broker's when its host equals that domain or ends with a
// dot plus the domain, compared without case, and its scheme and port match the Broker address,
// 443 written out included. The gateway appends ETGate/ to the Broker address.
TEST_F(BrokerSiteFile, PagesOfTheBrokerAreThoseOnItsDomainSchemeAndPort)
{
    writeHosts(QStringLiteral("Broker=https://trade.example.co.jp/\nBrokerDomain=Example.co.jp\n"));
    const BrokerSite site = brokerSite();
    ASSERT_TRUE(site.ok()) << site.problem.toStdString();
    EXPECT_EQ(site.gateway, QStringLiteral("https://trade.example.co.jp/ETGate/"));
    EXPECT_EQ(site.neutral, QStringLiteral("about:blank"));
    const struct {
        const char *url;
        bool broker;
    } cases[] = {
        {"https://trade.example.co.jp/ETGate/?_ControlID=x", true},
        {"https://example.co.jp/", true},
        {"https://WWW.EXAMPLE.CO.JP/a", true},
        {"https://trade.example.co.jp:443/ETGate/", true},   // the default port named
        {"http://trade.example.co.jp/ETGate/", false},       // another scheme
        {"https://trade.example.co.jp:8443/ETGate/", false}, // another port
        {"https://badexample.co.jp/", false},                // merely ends with the letters
        {"https://example.co.jp.evil.test/", false},         // contains the domain
        {"https://evil.test/?next=example.co.jp", false},    // contains the domain
        {"about:blank", false},
        {"about:neterror", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isBrokerPage(QString::fromUtf8(c.url), site), c.broker) << c.url;

    // A broker address with a port: only that port is the broker's.
    writeHosts(QStringLiteral("Broker=http://127.0.0.1:18440/\n"));
    const BrokerSite local = brokerSite();
    EXPECT_TRUE(isBrokerPage(QStringLiteral("http://127.0.0.1:18440/ETGate/"), local));
    EXPECT_FALSE(isBrokerPage(QStringLiteral("http://127.0.0.1:18441/ETGate/"), local));
    EXPECT_FALSE(isBrokerPage(QStringLiteral("http://127.0.0.1/ETGate/"), local));
}

TEST_F(BrokerSiteFile, BrokerMustBeHttpsExceptOnThisMachine)
{
    const struct {
        const char *lines;
        bool ok;
        const char *domain;
    } cases[] = {
        {"Broker=http://127.0.0.1:18440/\n", true, "127.0.0.1"},
        {"Broker=http://localhost:18440/\nNeutral=http://127.0.0.1/n.html\n", true, "localhost"},
        {"Broker=https://trade.example.co.jp/\n", true, "trade.example.co.jp"},
        {"Broker=http://trade.example.co.jp/\n", false, ""},
        {"Broker=trade.example.co.jp\n", false, ""},
        {"Yahoo=http://127.0.0.1/\n", false, ""},
    };
    for (const auto &c : cases) {
        writeHosts(QString::fromUtf8(c.lines));
        const BrokerSite site = brokerSite();
        EXPECT_EQ(site.ok(), c.ok) << c.lines;
        if (site.ok())
            EXPECT_EQ(site.domain, QString::fromUtf8(c.domain)) << c.lines;
        else
            EXPECT_TRUE(site.problem.contains(QStringLiteral("Broker"))) << site.problem.toStdString();
    }
}

} // namespace

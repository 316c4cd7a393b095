#include "trading/BrokerRefusal.h"

#include "trading/modBroker.h"

#include <QRegularExpression>

namespace broker {
namespace {

// A sentence that tells of this order: it names the order or its taking.
bool namesTheOrder(const QString &sentence)
{
    static const QRegularExpression order(QStringLiteral("注文|発注|受付|受け付け|承"));
    return sentence.contains(order);
}

// Whether one sentence (its end mark taken off) reports a refusal or a failure.
bool reportsFailure(const QString &sentence)
{
    // Past tense negatives: "…できませんでした", "…られませんでした", "…できなかった".
    static const QRegularExpression notTaken(QStringLiteral("(ませんでした|なかった)$"));
    // An error or a failure that came up: "…エラーが発生しました", "…に失敗しました".
    static const QRegularExpression failed(QStringLiteral("((エラー|障害|不具合)(が|の)?発生(しました|いたしました)|"
                                                          "エラー(と|に)なりました|失敗(しました|いたしました))$"));
    // A heading that says so: "注文エラー", "ご注文失敗".
    static const QRegularExpression heading(QStringLiteral("^ご?(注文|発注)(エラー|失敗)$"));
    return (namesTheOrder(sentence) && sentence.contains(notTaken)) || sentence.contains(failed) ||
           sentence.contains(heading);
}

} // namespace

int namedRefusal(const QString &shownText)
{
    const struct {
        const char16_t *text;
        int code;
    } refusals[] = {
        {u"買付余力が不足しております｡", etrErrBuyingPower},
        {u"売買単位が誤っております｡", etrErrTradingUnit},
        {u"該当する銘柄情報は見つかりませんでした。", etrErrNoStock},
        {u"預り残高が不足しているため", etrErrHoldingsShort},
    };
    for (const auto &refusal : refusals)
        if (shownText.contains(QString::fromUtf16(refusal.text)))
            return refusal.code;
    return 0;
}

bool saysRefused(const QString &shownText)
{
    if (namedRefusal(shownText) != 0)
        return true;
    // Sentences end at their stop marks and at the end of a line (a block, a cell's row, a
    // line break): a quotation goes on past its closing bracket, so it never ends a sentence.
    static const QRegularExpression ends(QStringLiteral("[。｡！!？?\\n]"));
    const QStringList sentences = shownText.split(ends, Qt::SkipEmptyParts);
    for (const QString &sentence : sentences)
        if (reportsFailure(sentence.trimmed()))
            return true;
    return false;
}

} // namespace broker

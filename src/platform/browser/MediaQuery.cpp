#include "platform/browser/MediaQuery.h"

#include "platform/browser/CssText.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace browser {
namespace {

constexpr double kViewportWidth = 1280; // pixels, a desktop browser's window
constexpr double kFontSize = 16;        // pixels of 1em in a media query

// A length in pixels ("768px", "48em", "0"); nothing when it is no length the reader reads.
std::optional<double> pixels(const QString &text)
{
    static const QRegularExpression length(QStringLiteral(R"(^([0-9]*\.?[0-9]+)(px|em|rem)?$)"));
    const QRegularExpressionMatch match = length.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const double number = match.captured(1).toDouble();
    if (match.captured(2).isEmpty())
        return number == 0 ? std::optional<double>(0) : std::nullopt;
    return match.captured(2) == QLatin1String("px") ? number : number * kFontSize;
}

Certainty holdsIf(bool condition)
{
    return condition ? Certainty::Yes : Certainty::No;
}

// Whether `width` compares with `value` by `op` ("<", "<=", ">", ">=", "=").
Certainty compared(double width, const QString &op, double value)
{
    if (op == QLatin1String("<"))
        return holdsIf(width < value);
    if (op == QLatin1String("<="))
        return holdsIf(width <= value);
    if (op == QLatin1String(">"))
        return holdsIf(width > value);
    if (op == QLatin1String(">="))
        return holdsIf(width >= value);
    return holdsIf(width == value);
}

bool isWidth(const QString &name)
{
    return name == QLatin1String("width") || name == QLatin1String("device-width");
}

// One feature in parentheses, without them: "min-width: 768px", "orientation: landscape",
// "width >= 768px", "768px <= width".
Certainty featureHolds(const QString &feature)
{
    static const QRegularExpression range(QStringLiteral(R"(^\s*([a-z0-9.-]+)\s*(<=|>=|<|>|=)\s*([a-z0-9.-]+)\s*$)"));
    const QRegularExpressionMatch ranged = range.match(feature);
    if (ranged.hasMatch()) {
        const QString op = ranged.captured(2);
        if (isWidth(ranged.captured(1)))
            if (const auto value = pixels(ranged.captured(3)))
                return compared(kViewportWidth, op, *value);
        if (isWidth(ranged.captured(3)))
            if (const auto value = pixels(ranged.captured(1))) {
                // "768px <= width" is "width >= 768px".
                QString mirrored = op;
                mirrored.replace(u'<', u'#').replace(u'>', u'<').replace(u'#', u'>');
                return compared(kViewportWidth, mirrored, *value);
            }
        return Certainty::Maybe;
    }
    const qsizetype colon = feature.indexOf(u':');
    const QString name = (colon < 0 ? feature : feature.left(colon)).trimmed();
    const QString value = colon < 0 ? QString() : feature.mid(colon + 1).trimmed();
    if (name == QLatin1String("orientation"))
        return value == QLatin1String("landscape")  ? Certainty::Yes
               : value == QLatin1String("portrait") ? Certainty::No
                                                    : Certainty::Maybe;
    for (const char *prefix : {"", "min-", "max-"}) {
        const QString bare = name.mid(qsizetype(qstrlen(prefix)));
        if (!name.startsWith(QLatin1String(prefix)) || !isWidth(bare) || colon < 0)
            continue;
        const auto length = pixels(value);
        if (!length)
            return Certainty::Maybe;
        const QString op = QLatin1String(prefix) == QLatin1String("min-")   ? QStringLiteral(">=")
                           : QLatin1String(prefix) == QLatin1String("max-") ? QStringLiteral("<=")
                                                                            : QStringLiteral("=");
        return compared(kViewportWidth, op, *length);
    }
    return Certainty::Maybe;
}

Certainty mediaTypeHolds(const QString &type)
{
    static const QStringList others = {
        QStringLiteral("print"),      QStringLiteral("speech"),   QStringLiteral("aural"),
        QStringLiteral("braille"),    QStringLiteral("embossed"), QStringLiteral("handheld"),
        QStringLiteral("projection"), QStringLiteral("tty"),      QStringLiteral("tv")};
    if (type == QLatin1String("all") || type == QLatin1String("screen"))
        return Certainty::Yes;
    return others.contains(type) ? Certainty::No : Certainty::Maybe;
}

// One query: [only | not] type [and (feature)]... or (feature) [and (feature)]...
Certainty queryHolds(const QString &query)
{
    QStringList words;
    for (qsizetype at = 0; at < query.size();) {
        if (css::isSpace(query.at(at))) {
            ++at;
        } else if (query.at(at) == u'(') {
            const qsizetype close = css::blockEnd(query, at);
            words << query.mid(at, close + 1 - at);
            at = close + 1;
        } else {
            const qsizetype start = at;
            while (at < query.size() && !css::isSpace(query.at(at)) && query.at(at) != u'(')
                ++at;
            words << query.mid(start, at - start);
        }
    }
    if (words.isEmpty())
        return Certainty::Maybe;
    // A "<!--" or "-->" outside parentheses belongs to no query: a browser reads the query
    // as "not all", whatever "not" it starts with.
    for (const QString &word : words)
        if (!word.startsWith(u'(') && css::holdsCommentMarker(word))
            return Certainty::No;
    const bool negate = words.first() == QLatin1String("not");
    if (negate || words.first() == QLatin1String("only"))
        words.removeFirst();
    Certainty holds = Certainty::Yes;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (i % 2 == 1) {
            if (word != QLatin1String("and"))
                return Certainty::Maybe; // "or", "not (...)" inside: not read
            continue;
        }
        if (word.startsWith(u'(') && word.endsWith(u')'))
            holds = both(holds, featureHolds(word.mid(1, word.size() - 2)));
        else if (i == 0)
            holds = mediaTypeHolds(word);
        else
            return Certainty::Maybe;
    }
    if (words.size() % 2 == 0)
        return Certainty::Maybe; // a trailing "and"
    return negate ? negated(holds) : holds;
}

} // namespace

Certainty mediaQueryHolds(const QString &queryList)
{
    const QString list = css::withoutComments(queryList).toLower().trimmed();
    if (list.isEmpty())
        return Certainty::Yes;
    Certainty holds = Certainty::No;
    for (const QString &query : css::splitOutside(list, u',', true))
        holds = either(holds, queryHolds(query.trimmed()));
    return holds;
}

} // namespace browser

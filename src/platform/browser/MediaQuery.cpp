#include "platform/browser/MediaQuery.h"

#include <QStringList>

#include <cmath>
#include <optional>
#include <vector>

namespace browser {

using css::Token;
using css::TokenRange;
using css::TokenType;

namespace {

constexpr double kViewportWidth = 1280; // pixels, a desktop browser's window
constexpr double kFontSize = 16;        // pixels of 1em in a media query

// A length in pixels ("768px", "48em", "0"); nothing when it is no length the reader reads.
std::optional<double> pixels(const css::Tokens &tokens, const Token &token)
{
    if (token.type == TokenType::Number)
        return tokens.number(token) == 0 ? std::optional<double>(0) : std::nullopt;
    if (token.type != TokenType::Dimension)
        return std::nullopt;
    const QString unit = tokens.lowerValue(token);
    if (unit == QLatin1String("px"))
        return tokens.number(token);
    if (unit == QLatin1String("em") || unit == QLatin1String("rem"))
        return tokens.number(token) * kFontSize;
    return std::nullopt;
}

Certainty holdsIf(bool condition)
{
    return condition ? Certainty::Yes : Certainty::No;
}

// Whether `width` compares with `value` by `op` ("<", "<=", ">", ">=", "="). A browser lays
// out in 64ths of a pixel, so a length within one of them of the width may count as equal.
Certainty compared(double width, const QString &op, double value)
{
    constexpr double kLayoutUnit = 1.0 / 64;
    if (width != value && std::abs(width - value) <= kLayoutUnit)
        return Certainty::Maybe;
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

// "768px <= width" is "width >= 768px".
QString mirrored(QString op)
{
    return op.replace(u'<', u'#').replace(u'>', u'<').replace(u'#', u'>');
}

bool isWidth(const QString &name)
{
    return name == QLatin1String("width") || name == QLatin1String("device-width");
}

// The component values of a range, white space left out.
std::vector<std::size_t> valuesOf(const TokenRange &range)
{
    std::vector<std::size_t> values;
    for (std::size_t i = range.first; i < range.last; i = range.next(i))
        if (range.at(i).type != TokenType::Whitespace)
            values.push_back(i);
    return values;
}

// The comparison that starts at value `k` ("<", "<=", ">", ">=", "=", each "<" or ">" and
// its "=" written together); `k` moves past it. Empty where there is none.
QString comparisonAt(const TokenRange &range, const std::vector<std::size_t> &values, std::size_t &k)
{
    if (k >= values.size() || range.at(values[k]).type != TokenType::Delim)
        return {};
    const QString op = range.tokens->value(range.at(values[k]));
    if (op != QLatin1String("<") && op != QLatin1String(">") && op != QLatin1String("="))
        return {};
    ++k;
    const bool equalsFollows =
        k < values.size() && values[k] == values[k - 1] + 1 && range.tokens->isDelim(range.at(values[k]), u'=');
    if (op != QLatin1String("=") && equalsFollows) {
        ++k;
        return op + u'=';
    }
    return op;
}

// One feature inside its parentheses: "min-width: 768px", "orientation: landscape",
// "width >= 768px", "768px <= width", "400px < width < 900px".
Certainty featureHolds(const TokenRange &feature)
{
    const css::Tokens &tokens = *feature.tokens;
    const std::vector<std::size_t> values = valuesOf(feature);
    if (values.empty())
        return Certainty::Maybe;
    const Token &first = feature.at(values[0]);
    if (first.type == TokenType::Ident && values.size() == 3 && feature.at(values[1]).type == TokenType::Colon) {
        const QString name = tokens.lowerValue(first);
        const Token &value = feature.at(values[2]);
        if (name == QLatin1String("orientation")) {
            const QString keyword = value.type == TokenType::Ident ? tokens.lowerValue(value) : QString();
            return keyword == QLatin1String("landscape")  ? Certainty::Yes
                   : keyword == QLatin1String("portrait") ? Certainty::No
                                                          : Certainty::Maybe;
        }
        for (const char *prefix : {"", "min-", "max-"}) {
            const QLatin1String start(prefix);
            if (!name.startsWith(start) || !isWidth(name.mid(start.size())))
                continue;
            const auto length = pixels(tokens, value);
            if (!length)
                return Certainty::Maybe;
            const QString op = start == QLatin1String("min-")   ? QStringLiteral(">=")
                               : start == QLatin1String("max-") ? QStringLiteral("<=")
                                                                : QStringLiteral("=");
            return compared(kViewportWidth, op, *length);
        }
        return Certainty::Maybe;
    }
    // The range forms: "width >= 768px", "768px <= width", and "400px < width < 900px" with
    // both comparisons the same way.
    const auto isWidthAt = [&](std::size_t k) {
        const Token &token = feature.at(values[k]);
        return token.type == TokenType::Ident && isWidth(tokens.lowerValue(token));
    };
    const auto lengthAt = [&](std::size_t k) { return pixels(tokens, feature.at(values[k])); };
    std::size_t k = 1;
    const QString op = comparisonAt(feature, values, k);
    if (op.isEmpty() || k >= values.size())
        return Certainty::Maybe;
    const std::size_t second = k++;
    if (k == values.size()) {
        if (isWidthAt(0) && !isWidthAt(second))
            if (const auto length = lengthAt(second))
                return compared(kViewportWidth, op, *length);
        if (isWidthAt(second) && !isWidthAt(0))
            if (const auto length = lengthAt(0))
                return compared(kViewportWidth, mirrored(op), *length);
        return Certainty::Maybe;
    }
    const QString secondOp = comparisonAt(feature, values, k);
    const auto low = lengthAt(0);
    const std::optional<double> high = k + 1 == values.size() ? lengthAt(k) : std::nullopt;
    if (!isWidthAt(second) || !low || !high || secondOp.isEmpty() || op.front() == u'=' ||
        op.front() != secondOp.front())
        return Certainty::Maybe;
    return both(compared(kViewportWidth, mirrored(op), *low), compared(kViewportWidth, secondOp, *high));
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
Certainty queryHolds(const TokenRange &query)
{
    const css::Tokens &tokens = *query.tokens;
    const std::vector<std::size_t> values = valuesOf(query);
    if (values.empty())
        return Certainty::Maybe;
    // A "<!--" or "-->" outside parentheses belongs to no query: a browser reads the query
    // as "not all", whatever "not" it starts with.
    for (const std::size_t i : values)
        if (query.at(i).type == TokenType::Cdo || query.at(i).type == TokenType::Cdc)
            return Certainty::No;
    const auto keyword = [&](std::size_t k) {
        const Token &token = query.at(values[k]);
        return token.type == TokenType::Ident ? tokens.lowerValue(token) : QString();
    };
    std::size_t k = 0;
    const bool negate = keyword(0) == QLatin1String("not");
    const bool only = keyword(0) == QLatin1String("only");
    if (negate || only)
        ++k;
    if (k == values.size())
        return Certainty::Maybe;
    if (query.at(values[k]).type != TokenType::Ident) {
        // "only" stands before a media type alone; "not" before one, or before one condition.
        if (only || (negate && values.size() > 2))
            return Certainty::Maybe;
    }
    Certainty holds = Certainty::Yes;
    for (std::size_t word = 0; k < values.size(); ++k, ++word) {
        const Token &token = query.at(values[k]);
        if (word % 2 == 1) {
            if (keyword(k) != QLatin1String("and"))
                return Certainty::Maybe; // "or", "not (...)" inside: not read
            if (k + 1 == values.size())
                return Certainty::Maybe; // a trailing "and"
            continue;
        }
        if (token.type == TokenType::OpenParen)
            holds = both(holds, featureHolds(query.inside(values[k])));
        else if (word == 0 && token.type == TokenType::Ident)
            holds = mediaTypeHolds(keyword(k));
        else
            return Certainty::Maybe;
    }
    return negate ? negated(holds) : holds;
}

} // namespace

Certainty mediaQueryHolds(const TokenRange &queryList)
{
    if (queryList.trimmed().empty())
        return Certainty::Yes;
    Certainty holds = Certainty::No;
    for (const TokenRange &query : queryList.splitAtCommas())
        holds = either(holds, queryHolds(query));
    return holds;
}

Certainty mediaQueryHolds(const QString &queryList)
{
    const css::Tokens tokens(queryList);
    return mediaQueryHolds(css::wholeRange(tokens));
}

} // namespace browser

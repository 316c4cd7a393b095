/*
 * Scans CSS text the way a tokeniser would, stepping over strings and backslash escapes while
 * tracking nesting, and decodes escapes and identifiers. scanOutside is the shared walker behind
 * indexOutside and blockEnd, and splitOutside repeats indexOutside to cut text into pieces.
 * declarations chains withoutComments, splitOutside, indexOutside and decodedEscapes to turn a
 * block into a property map. holdsCommentMarker moves token by token with stringEnd and identEnd.
 * The only state beyond each call is the static regular expression in declarations.
 */
#include "platform/browser/CssText.h"

#include <QRegularExpression>

#include <algorithm>

namespace browser::css {
namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isIdentCharacter(QChar c)
{
    // Any code point at or above 0x80 counts as an identifier character, whatever its category.
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c.unicode() >= 0x80;
}

QChar closerOf(QChar open)
{
    // Every character other than '{' or '(' maps to ']', so callers must pass one of the three
    // openers.
    return open == u'{' ? u'}' : open == u'(' ? u')' : u']';
}

// Offers `stop` each character of `text` from `from` on that stands outside strings and
// escapes, until it says to stop there; that position, or -1 when it never does.
template <typename Stop>
qsizetype scanOutside(const QString &text, qsizetype from, Stop stop)
{
    // A null QChar means the scan is outside any string, so inside a string `stop` is never
    // offered a character; an unterminated string hides the rest of the text and gives -1.
    QChar quote;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\')
            ++i;
        else if (!quote.isNull())
            quote = c == quote ? QChar() : quote;
        else if (c == u'"' || c == u'\'')
            quote = c;
        else if (stop(c))
            return i;
    }
    return -1;
}

// The position after the string that opens at `open` (its closing quote), or the text's end.
qsizetype stringEnd(const QString &text, qsizetype open)
{
    // `open` must index a quote character. A backslash skips the next character, so an escaped
    // quote does not close the string.
    const QChar quote = text.at(open);
    for (qsizetype at = open + 1; at < text.size(); ++at) {
        if (text.at(at) == u'\\')
            ++at;
        else if (text.at(at) == quote)
            return at + 1;
    }
    return text.size();
}

// Where the identifier that starts at `at` ends, its escapes included; `at` when none does.
qsizetype identEnd(const QString &text, qsizetype at)
{
    while (at < text.size()) {
        // A backslash in the last position is not an escape; it is no identifier character either,
        // so the identifier ends before it.
        if (text.at(at) == u'\\' && at + 1 < text.size()) {
            ++at;
            if (!isHexDigit(text.at(at))) {
                ++at;
                continue;
            }
            // At most six hex digits are taken, then one optional whitespace: in "\6e x" the
            // identifier runs through the space and stops before "x".
            for (int digits = 0; digits < 6 && at < text.size() && isHexDigit(text.at(at)); ++digits)
                ++at;
            if (at < text.size() && isSpace(text.at(at)))
                ++at;
        } else if (isIdentCharacter(text.at(at))) {
            ++at;
        } else {
            break;
        }
    }
    return at;
}

} // namespace

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

QString withoutComments(const QString &css)
{
    QString out;
    out.reserve(css.size());
    QChar quote;
    for (qsizetype i = 0; i < css.size(); ++i) {
        const QChar c = css.at(i);
        if (c == u'\\' && i + 1 < css.size()) {
            out += c;
            out += css.at(++i);
        } else if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            out += c;
        } else if (c == u'/' && i + 1 < css.size() && css.at(i + 1) == u'*') {
            const qsizetype end = css.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                break;
            out += u' ';
            i = end + 1;
        } else {
            out += c;
        }
    }
    return out;
}

qsizetype indexOutside(const QString &text, QChar c, qsizetype from, bool nested)
{
    return indexOutside(text, QStringView(&c, 1), from, nested);
}

qsizetype indexOutside(const QString &text, QStringView any, qsizetype from, bool nested)
{
    int depth = 0;
    return scanOutside(text, from, [&](QChar c) {
        // A match counts only at depth 0, and depth stays 0 when `nested` is false. A stray ')' or
        // ']' at depth 0 is ignored, and braces are never counted.
        if (depth == 0 && any.contains(c))
            return true;
        if (nested && (c == u'(' || c == u'['))
            ++depth;
        else if (nested && (c == u')' || c == u']') && depth > 0)
            --depth;
        return false;
    });
}

QStringList splitOutside(const QString &text, QChar separator, bool nested)
{
    QStringList parts;
    qsizetype from = 0;
    for (qsizetype at = indexOutside(text, separator, 0, nested); at >= 0;
         at = indexOutside(text, separator, from, nested)) {
        parts << text.mid(from, at - from);
        from = at + 1;
    }
    // The piece after the last separator is always added, so "" gives one empty piece and "a;"
    // gives "a" and "".
    parts << text.mid(from);
    return parts;
}

QString decodedEscapes(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'\\') {
            out += text.at(i);
            continue;
        }
        qsizetype j = i + 1;
        char32_t code = 0;
        int digits = 0;
        while (j < text.size() && digits < 6 && isHexDigit(text.at(j))) {
            code = code * 16 + char32_t(QStringView(text).mid(j, 1).toUInt(nullptr, 16));
            ++j;
            ++digits;
        }
        // A non-hex escape keeps the next character literally, but an escaped newline is dropped
        // and a trailing backslash yields nothing.
        if (digits == 0) {
            if (j < text.size() && text.at(j) != u'\n')
                out += text.at(j);
            i = j;
            continue;
        }
        if (j < text.size() && isSpace(text.at(j)))
            ++j;
        // Zero, values beyond U+10FFFF and surrogates become U+FFFD; "\0" therefore decodes to
        // U+FFFD.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        out += QString::fromUcs4(&code, 1);
        // Setting `i` to one before `j` makes the loop's increment land on the first character
        // after the escape.
        i = j - 1;
    }
    return out;
}

qsizetype blockEnd(const QString &text, qsizetype open)
{
    const QChar opener = text.at(open);
    const QChar closer = closerOf(opener);
    int depth = 0;
    // The scan starts at the opener itself, so depth begins at 1. For "{a{b}c}" with `open` 0,
    // depth goes 1, 2, 1, 0 and the result is 6; brackets of other kinds are ignored.
    const qsizetype end = scanOutside(text, open, [&](QChar c) {
        if (c == opener)
            ++depth;
        else if (c == closer && --depth == 0)
            return true;
        return false;
    });
    return end < 0 ? text.size() : end;
}

QString readIdent(const QString &text, qsizetype &at)
{
    const qsizetype start = at;
    at = identEnd(text, at);
    return decodedEscapes(text.mid(start, at - start));
}

qsizetype commentMarkerLength(QStringView rest)
{
    for (const QStringView marker : {u"<!--", u"-->"})
        if (rest.startsWith(marker))
            return marker.size();
    return 0;
}

bool holdsCommentMarker(const QString &text)
{
    qsizetype at = 0;
    while (at < text.size()) {
        if (commentMarkerLength(QStringView(text).sliced(at)) > 0)
            return true;
        // Whole strings are skipped, so markers inside them never count. std::max makes spaces and
        // punctuation advance by one character.
        const QChar c = text.at(at);
        if (c == u'"' || c == u'\'')
            at = stringEnd(text, at);
        else if (c == u'#' || c == u'@') // a hash or an at-keyword goes on through "--": "#-->" is "#--", ">"
            at = identEnd(text, at + 1);
        else // an identifier or a number goes on through the "--" of "a-->" and "1-->"
            at = std::max(at + 1, identEnd(text, at));
    }
    return false;
}

QHash<QString, Declaration> declarations(const QString &block)
{
    // Anchored at the value's end, this allows blanks around "!"; the value is already in lower
    // case when it is tested, so "!IMPORTANT" matches.
    static const QRegularExpression importantMark(QStringLiteral(R"(\s*!\s*important\s*$)"));
    QHash<QString, Declaration> found;
    // Comments are removed before splitting, so a ';' inside a comment does not end a declaration.
    // Escapes are decoded only after splitting, so "\;" never splits.
    for (const QString &declaration : splitOutside(withoutComments(block), u';')) {
        const qsizetype colon = indexOutside(declaration, u':');
        // Pieces without a colon, including the empty piece after a final ';', are dropped.
        if (colon < 0)
            continue;
        const QString property = decodedEscapes(declaration.left(colon)).trimmed().toLower();
        QString value = decodedEscapes(declaration.mid(colon + 1)).trimmed().toLower();
        const bool important = value.contains(importantMark);
        value.remove(importantMark);
        const auto known = found.constFind(property);
        // "color: red !important; color: blue" keeps red: a later plain declaration never replaces
        // an important one, while any other later one wins.
        if (known != found.constEnd() && known->important && !important)
            continue;
        found.insert(property, {value, important});
    }
    return found;
}

} // namespace browser::css

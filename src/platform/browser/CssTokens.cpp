/*
 * Normalises CSS text, then cuts it into tokens in one pass that moves a cursor forward. Before
 * each token the pass skips comments, then picks a scanner from the next characters; each token
 * holds only offsets into the normalised text. While scanning, a stack of open brackets and
 * functions is kept so each opener's match field points at its own closer, or at EndOfFile when
 * none comes. Tokens keeps the text and the tokens, and decodes escapes only when value() or
 * lowerValue() reads them. TokenRange walks runs of token indices and uses match to step over a
 * whole block at once.
 */
#include "platform/browser/CssTokens.h"

#include <limits>

namespace browser::css {
namespace {

// Negative, so every character test below is false for it, which stops each scanning loop at the
// text's end.
constexpr int kEnd = -1; // past the text's end

bool isHexDigit(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool isIdentStart(int c)
{
    // Every UTF-16 unit from 0x80 up counts, surrogate halves included, so non-ASCII names pass
    // unit by unit.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool isIdentCharacter(int c)
{
    return isIdentStart(c) || isDigit(c) || c == '-';
}

bool isWhitespace(int c)
{
    // CR and FF need no test here: preprocessing has already turned them into LF.
    return c == ' ' || c == '\t' || c == '\n';
}

bool isNonPrintable(int c)
{
    return (c >= 0 && c <= 8) || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
}

int hexValue(int c)
{
    // Expects a hex digit; OR-ing 0x20 lowers a letter, so 'F' becomes 'f' and gives 15.
    return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

// CR LF, CR and FF become LF, NUL becomes U+FFFD.
QString preprocessed(const QString &css)
{
    QString out;
    out.reserve(css.size());
    for (qsizetype i = 0; i < css.size(); ++i) {
        const QChar c = css.at(i);
        if (c == u'\r') {
            out += u'\n';
            // A CR LF pair yields one LF: "a\r\nb" becomes "a\nb", not two line breaks.
            if (i + 1 < css.size() && css.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\f') {
            out += u'\n';
        } else if (c.unicode() == 0) {
            out += QChar(0xFFFD);
        } else {
            out += c;
        }
    }
    return out;
}

// Declared here because identLike needs it before its definition below the class.
QString decoded(QStringView text);

// Holds a reference to the text, which must outlive it; run() is meant to be called once, since
// the cursor never goes back.
class Tokenizer {
public:
    explicit Tokenizer(const QString &text) : m_text(text) {}

    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        std::vector<std::uint32_t> open; // the opening tokens not yet closed
        while (true) {
            skipComments();
            Token token = next();
            const auto index = std::uint32_t(tokens.size());
            if (opens(token.type)) {
                open.push_back(index);
            } else if (!open.empty() && token.type == closerOf(tokens[open.back()].type)) {
                tokens[open.back()].match = std::uint32_t(index);
                open.pop_back();
            }
            // Pushed after the matching so that index is this token's own position.
            tokens.push_back(token);
            if (token.type == TokenType::EndOfFile)
                break;
        }
        // Openers left unclosed match the EndOfFile token: in "f(a" the function's match is 2, the
        // index of EndOfFile.
        for (const std::size_t unclosed : open)
            tokens[unclosed].match = std::uint32_t(tokens.size() - 1);
        return tokens;
    }

private:
    static bool opens(TokenType type)
    {
        return type == TokenType::OpenCurly || type == TokenType::OpenSquare || type == TokenType::OpenParen ||
               type == TokenType::Function;
    }
    static TokenType closerOf(TokenType open)
    {
        return open == TokenType::OpenCurly    ? TokenType::CloseCurly
               : open == TokenType::OpenSquare ? TokenType::CloseSquare
                                               : TokenType::CloseParen;
    }

    int at(qsizetype i) const { return i < m_text.size() ? m_text.at(i).unicode() : kEnd; }
    int peek(qsizetype ahead = 0) const { return at(m_at + ahead); }

    // A backslash at the text's end counts as valid; decoded() turns it into U+FFFD.
    static bool validEscape(int first, int second) { return first == '\\' && second != '\n'; }
    bool startsIdentSequence(qsizetype from) const
    {
        const int c = at(from);
        // After "-" a name start, a second "-" (as in "--x") or an escape makes an identifier.
        if (c == '-')
            return isIdentStart(at(from + 1)) || at(from + 1) == '-' || validEscape(at(from + 1), at(from + 2));
        if (isIdentStart(c))
            return true;
        return validEscape(c, at(from + 1));
    }
    bool startsNumber(qsizetype from) const
    {
        const int c = at(from);
        // "+5" and "-.5" start numbers, "+." does not.
        if (c == '+' || c == '-')
            return isDigit(at(from + 1)) || (at(from + 1) == '.' && isDigit(at(from + 2)));
        if (c == '.')
            return isDigit(at(from + 1));
        return isDigit(c);
    }

    void skipComments()
    {
        while (peek() == '/' && peek(1) == '*') {
            // An unterminated comment swallows the rest of the text; the loop also drops
            // back-to-back comments.
            const qsizetype end = m_text.indexOf(QStringLiteral("*/"), m_at + 2);
            m_at = end < 0 ? m_text.size() : end + 2;
        }
    }

    // Past the escape whose backslash stands at m_at.
    void skipEscape()
    {
        // Steps over the backslash; a non-hex character after it is consumed as itself unless the
        // text has ended.
        ++m_at;
        if (!isHexDigit(peek())) {
            if (peek() != kEnd)
                ++m_at;
            return;
        }
        // At most six hex digits, then one optional white space: in "\1234567" the "7" is left
        // over.
        for (int digits = 0; digits < 6 && isHexDigit(peek()); ++digits)
            ++m_at;
        if (isWhitespace(peek()))
            ++m_at;
    }

    void skipIdentSequence()
    {
        while (true) {
            if (isIdentCharacter(peek()))
                ++m_at;
            else if (validEscape(peek(), peek(1)))
                skipEscape();
            else
                return;
        }
    }

    // Uses the cursor as the end, so callers advance before calling; the value range defaults to
    // the whole token and callers narrow it.
    Token make(TokenType type, qsizetype start) const
    {
        Token token;
        token.type = type;
        token.start = std::uint32_t(start);
        token.length = std::uint32_t(m_at - start);
        token.valueAt = token.start;
        token.valueEnd = token.start + token.length;
        return token;
    }

    Token next()
    {
        const qsizetype start = m_at;
        const int c = peek();
        if (c == kEnd)
            return make(TokenType::EndOfFile, start);
        if (isWhitespace(c)) {
            while (isWhitespace(peek()))
                ++m_at;
            return make(TokenType::Whitespace, start);
        }
        if (c == '"' || c == '\'')
            return string(start);
        if (c == '#') {
            // Digits and "-" qualify here, so "#1a" is a Hash too, but idHash stays false because
            // "1" cannot start an identifier.
            if (isIdentCharacter(peek(1)) || validEscape(peek(1), peek(2))) {
                ++m_at;
                const bool id = startsIdentSequence(m_at);
                skipIdentSequence();
                Token token = make(TokenType::Hash, start);
                token.idHash = id;
                token.valueAt = token.start + 1;
                return token;
            }
            return delim(start);
        }
        if (c == '+' || c == '.')
            return startsNumber(m_at) ? numeric(start) : delim(start);
        if (c == '-') {
            // The order matters: a number ("-5") first, then "-->", then an identifier ("-x"),
            // else a lone "-".
            if (startsNumber(m_at))
                return numeric(start);
            if (peek(1) == '-' && peek(2) == '>') {
                m_at += 3;
                return make(TokenType::Cdc, start);
            }
            return startsIdentSequence(m_at) ? identLike(start) : delim(start);
        }
        if (c == '<') {
            if (peek(1) == '!' && peek(2) == '-' && peek(3) == '-') {
                m_at += 4;
                return make(TokenType::Cdo, start);
            }
            return delim(start);
        }
        if (c == '@') {
            if (startsIdentSequence(m_at + 1)) {
                ++m_at;
                skipIdentSequence();
                Token token = make(TokenType::AtKeyword, start);
                token.valueAt = token.start + 1;
                return token;
            }
            return delim(start);
        }
        if (c == '\\')
            return validEscape(c, peek(1)) ? identLike(start) : delim(start);
        if (isDigit(c))
            return numeric(start);
        if (isIdentStart(c))
            return identLike(start);
        // Every token below is one character long, so the cursor advances once for all of them.
        ++m_at;
        switch (c) {
        case '(':
            return make(TokenType::OpenParen, start);
        case ')':
            return make(TokenType::CloseParen, start);
        case '[':
            return make(TokenType::OpenSquare, start);
        case ']':
            return make(TokenType::CloseSquare, start);
        case '{':
            return make(TokenType::OpenCurly, start);
        case '}':
            return make(TokenType::CloseCurly, start);
        case ',':
            return make(TokenType::Comma, start);
        case ':':
            return make(TokenType::Colon, start);
        case ';':
            return make(TokenType::Semicolon, start);
        default:
            return make(TokenType::Delim, start);
        }
    }

    Token delim(qsizetype start)
    {
        ++m_at;
        return make(TokenType::Delim, start);
    }

    Token string(qsizetype start)
    {
        // Only the opening quote's kind ends the string; the other kind inside is an ordinary
        // character.
        const int quote = peek();
        ++m_at;
        while (true) {
            const int c = peek();
            // A string cut off by the text's end is still a String; the value range leaves out
            // both quotes.
            if (c == kEnd || c == quote) {
                const qsizetype valueEnd = m_at;
                if (c == quote)
                    ++m_at;
                Token token = make(TokenType::String, start);
                token.valueAt = token.start + 1;
                token.valueEnd = std::uint32_t(valueEnd);
                return token;
            }
            // The cursor stays on the newline so it becomes the next Whitespace token.
            if (c == '\n') { // the newline is not part of the bad string
                Token token = make(TokenType::BadString, start);
                token.valueAt = token.start + 1;
                return token;
            }
            // A backslash before a newline continues the string; decoded() drops both characters.
            if (c == '\\' && peek(1) == '\n')
                m_at += 2;
            else if (c == '\\' && peek(1) != kEnd)
                skipEscape();
            else
                ++m_at;
        }
    }

    Token numeric(qsizetype start)
    {
        if (peek() == '+' || peek() == '-')
            ++m_at;
        while (isDigit(peek()))
            ++m_at;
        // A dot without a digit after it is left out: "1." gives Number "1" then Delim ".".
        if (peek() == '.' && isDigit(peek(1))) {
            m_at += 1;
            while (isDigit(peek()))
                ++m_at;
        }
        // The exponent may carry a sign, as in "1e+3"; "1em" has no digit after "e", so "em"
        // becomes a unit.
        const int sign = peek(1) == '+' || peek(1) == '-' ? 1 : 0;
        if ((peek() == 'e' || peek() == 'E') && isDigit(peek(1 + sign))) {
            m_at += 1 + sign;
            while (isDigit(peek()))
                ++m_at;
        }
        const qsizetype numberEnd = m_at;
        if (startsIdentSequence(m_at)) {
            skipIdentSequence();
            Token token = make(TokenType::Dimension, start);
            // valueAt marks the unit's start, which both value() and number() rely on.
            token.valueAt = std::uint32_t(numberEnd);
            return token;
        }
        if (peek() == '%') {
            ++m_at;
            return make(TokenType::Percentage, start);
        }
        return make(TokenType::Number, start);
    }

    Token identLike(qsizetype start)
    {
        skipIdentSequence();
        const qsizetype nameEnd = m_at;
        if (peek() != '(')
            return make(TokenType::Ident, start);
        const QStringView name = QStringView(m_text).mid(start, nameEnd - start);
        // The name is compared after decoding, so an escaped spelling of "url" is also treated as
        // url.
        const bool url =
            (name.contains(u'\\') ? decoded(name) : name.toString()).compare(u"url", Qt::CaseInsensitive) == 0;
        ++m_at;
        if (url) {
            // Runs of white space shrink to one before the look ahead, so "url(  'a')" still sees
            // its quote and stays a Function followed by a String.
            while (isWhitespace(peek()) && isWhitespace(peek(1)))
                ++m_at;
            const int first = isWhitespace(peek()) ? peek(1) : peek();
            if (first != '"' && first != '\'')
                return urlToken(start);
        }
        Token token = make(TokenType::Function, start);
        // The value ends before "(", so value() gives the bare name.
        token.valueEnd = std::uint32_t(nameEnd);
        return token;
    }

    // The rest of an unquoted url, after "url(".
    Token urlToken(qsizetype start)
    {
        // Leading white space is outside the url's value.
        while (isWhitespace(peek()))
            ++m_at;
        const qsizetype valueAt = m_at;
        qsizetype valueEnd = m_at;
        const auto finish = [&](TokenType type) {
            Token token = make(type, start);
            token.valueAt = std::uint32_t(valueAt);
            token.valueEnd = std::uint32_t(valueEnd);
            return token;
        };
        while (true) {
            const int c = peek();
            if (c == ')' || c == kEnd) {
                if (c == ')')
                    ++m_at;
                return finish(TokenType::Url);
            }
            // White space may only come before ")": "url(a b)" is a BadUrl.
            if (isWhitespace(c)) {
                while (isWhitespace(peek()))
                    ++m_at;
                if (peek() == ')' || peek() == kEnd) {
                    if (peek() == ')')
                        ++m_at;
                    return finish(TokenType::Url);
                }
                return badUrl(start);
            }
            if (c == '"' || c == '\'' || c == '(' || isNonPrintable(c))
                return badUrl(start);
            if (c == '\\') {
                if (!validEscape(c, peek(1)))
                    return badUrl(start);
                skipEscape();
            } else {
                ++m_at;
            }
            // Moved only past value characters, so trailing white space stays outside the value.
            valueEnd = m_at;
        }
    }

    // A bad url runs on to its ")" or the text's end, escaped ")" included.
    Token badUrl(qsizetype start)
    {
        // Escapes are stepped over whole, so "\)" does not end the bad url.
        while (peek() != ')' && peek() != kEnd) {
            if (validEscape(peek(), peek(1)))
                skipEscape();
            else
                ++m_at;
        }
        if (peek() == ')')
            ++m_at;
        return make(TokenType::BadUrl, start);
    }

    // A reference to the Tokens' own text, which outlives the tokenizer.
    const QString &m_text;
    qsizetype m_at = 0;
};

// The text with its escapes decoded: a backslash before a newline (in a string) stands for
// nothing, one at the end for U+FFFD.
QString decoded(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'\\') {
            out += text.at(i);
            continue;
        }
        if (i + 1 >= text.size()) {
            out += QChar(0xFFFD);
            break;
        }
        // A backslash before a newline vanishes with it.
        if (text.at(i + 1) == u'\n') {
            ++i;
            continue;
        }
        // A non-hex character after a backslash stands for itself: "\;" gives ";".
        if (!isHexDigit(text.at(i + 1).unicode())) {
            out += text.at(++i);
            continue;
        }
        char32_t code = 0;
        qsizetype j = i + 1;
        for (int digits = 0; digits < 6 && j < text.size() && isHexDigit(text.at(j).unicode()); ++digits, ++j)
            code = code * 16 + char32_t(hexValue(text.at(j).unicode()));
        if (j < text.size() && isWhitespace(text.at(j).unicode()))
            ++j;
        // Zero, values past U+10FFFF and surrogate code points all become U+FFFD.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        // fromUcs4 yields a surrogate pair for code points above U+FFFF.
        out += QString::fromUcs4(&code, 1);
        // The loop's ++i then lands on j, the first character after the escape.
        i = j - 1;
    }
    return out;
}

} // namespace

Tokens::Tokens(const QString &css) : m_text(preprocessed(css))
{
    // Offsets are stored as 32-bit unsigned, and this cap keeps every one of them in range.
    constexpr qsizetype kLongest = std::numeric_limits<std::int32_t>::max();
    if (m_text.size() > kLongest)
        m_text.truncate(kLongest);
    // Runs after any truncation, over the member text the tokens will later index.
    m_tokens = Tokenizer(m_text).run();
}

QString Tokens::value(const Token &token) const
{
    const QStringView raw = QStringView(m_text).mid(token.valueAt, token.valueEnd - token.valueAt);
    // Only text with a backslash needs decoding; other values are copied as they stand.
    return raw.contains(u'\\') ? decoded(raw) : raw.toString();
}

QString Tokens::lowerValue(const Token &token) const
{
    QString name = value(token);
    // Only ASCII letters change; other letters keep their case.
    for (QChar &c : name)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return name;
}

double Tokens::number(const Token &token) const
{
    // Reads only the number's text: a Dimension ends where its unit starts, and a Percentage drops
    // its "%", so "12.5%" reads "12.5".
    qsizetype length = token.length;
    if (token.type == TokenType::Dimension)
        length = token.valueAt - token.start;
    else if (token.type == TokenType::Percentage)
        length -= 1;
    return QStringView(m_text).mid(token.start, length).toDouble();
}

QStringView Tokens::text(const Token &token) const
{
    return QStringView(m_text).mid(token.start, token.length);
}

QStringView Tokens::text(std::size_t first, std::size_t last) const
{
    // An empty or reversed range gives an empty view.
    if (first >= last)
        return {};
    const std::uint32_t from = m_tokens[first].start;
    const Token &end = m_tokens[last - 1];
    // Whatever lies between the tokens, comments included, is part of the result.
    return QStringView(m_text).mid(from, end.start + end.length - from);
}

bool Tokens::isDelim(const Token &token, QChar c) const
{
    // A Delim is one character long, so its first character is the delimiter.
    return token.type == TokenType::Delim && m_text.at(token.start) == c;
}

bool isSpace(QChar c)
{
    return isWhitespace(c.unicode());
}

std::size_t TokenRange::next(std::size_t index) const
{
    const Token &token = at(index);
    const bool opens = token.type == TokenType::OpenCurly || token.type == TokenType::OpenSquare ||
                       token.type == TokenType::OpenParen || token.type == TokenType::Function;
    // Clamped to last so a block whose match lies past the range, or at EndOfFile, never steps
    // outside it; with "(" at 1 matching 3, next(1) is 4.
    return std::min(last, opens ? std::size_t(token.match) + 1 : index + 1);
}

TokenRange TokenRange::trimmed() const
{
    TokenRange range = *this;
    while (!range.empty() && at(range.first).type == TokenType::Whitespace)
        ++range.first;
    while (!range.empty() && at(range.last - 1).type == TokenType::Whitespace)
        --range.last;
    return range;
}

std::vector<TokenRange> TokenRange::splitAtCommas() const
{
    std::vector<TokenRange> parts;
    std::size_t from = first;
    // Stepping with next() keeps commas inside brackets from splitting: "a, f(b, c)" gives two
    // parts.
    for (std::size_t i = first; i < last; i = next(i)) {
        if (at(i).type == TokenType::Comma) {
            parts.push_back({tokens, from, i});
            from = i + 1;
        }
    }
    // The last part is always added, so a trailing comma gives an empty final part and an empty
    // range gives one empty part.
    parts.push_back({tokens, from, last});
    return parts;
}

TokenRange TokenRange::inside(std::size_t index) const
{
    // Clamped like next(), so an opener left unclosed yields its contents up to the range's end.
    const std::size_t close = std::min(last, std::size_t(at(index).match));
    return {tokens, index + 1, close};
}

TokenRange wholeRange(const Tokens &tokens)
{
    // The token list is never empty, since the last token is always EndOfFile, so size() - 1
    // cannot wrap.
    return {&tokens, 0, tokens.size() - 1};
}

} // namespace browser::css

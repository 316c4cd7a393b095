#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

// CSS text cut into tokens as a browser's tokenizer cuts it (CSS Syntax Level 3): the text
// is preprocessed (CR LF, CR and FF become LF, NUL becomes U+FFFD), comments are dropped,
// and strings, urls, escapes, numbers, names and brackets end where a browser ends them: a
// string at its quote or, as a bad string, at a newline; an unquoted url at its ")" or, as
// a bad url, where a quote, "(" or a bad escape makes it one, running on to its ")". Each
// "{", "[", "(" and function knows where its own closing token stands (a closer of another
// kind inside is an ordinary token), so that a reader can step over a block in one step.
// The work and the memory grow with the text's length.
namespace browser::css {

enum class TokenType : std::uint8_t {
    Ident,
    Function, // a name followed by "(": "calc(", "url(" before a quoted url
    AtKeyword,
    Hash,
    String,
    BadString,
    Url,
    BadUrl,
    Delim,
    Number,
    Percentage,
    Dimension,
    Whitespace,
    Cdo, // "<!--"
    Cdc, // "-->"
    Colon,
    Semicolon,
    Comma,
    OpenSquare,
    CloseSquare,
    OpenParen,
    CloseParen,
    OpenCurly,
    CloseCurly,
    EndOfFile,
};

struct Token {
    std::uint32_t start = 0;    // where the token's text starts in the preprocessed text
    std::uint32_t length = 0;   // how long its text is
    std::uint32_t valueAt = 0;  // where its name, string, url or unit starts
    std::uint32_t valueEnd = 0; // and where it ends, escapes not yet decoded
    std::uint32_t match = 0;    // for an opening token: the index of its closing token (or the end)
    TokenType type = TokenType::EndOfFile;
    bool idHash = false; // a hash whose name would start an identifier ("#ok", not "#1a")
};

class Tokens {
public:
    // `css` as written; a text longer than 2^31 characters is cut there.
    explicit Tokens(const QString &css);

    // The tokens in order; the last is always EndOfFile.
    const std::vector<Token> &all() const { return m_tokens; }
    const Token &at(std::size_t index) const { return m_tokens[index]; }
    std::size_t size() const { return m_tokens.size(); }

    // The name of an identifier, function, at-keyword or hash, the text of a string or url,
    // the unit of a dimension, the character of a delimiter: escapes decoded.
    QString value(const Token &token) const;
    // The same, ASCII letters in lower case (CSS keywords are matched so).
    QString lowerValue(const Token &token) const;
    // The number of a number, a percentage or a dimension.
    double number(const Token &token) const;
    // The token's text as written (after preprocessing).
    QStringView text(const Token &token) const;
    // The text from the start of token `first` to the end of token `last - 1`.
    QStringView text(std::size_t first, std::size_t last) const;

    bool isDelim(const Token &token, QChar c) const;

private:
    QString m_text;
    std::vector<Token> m_tokens;
};

// Whether `c` is white space after preprocessing: a blank, a tab or a line feed.
bool isSpace(QChar c);

// A run of tokens [first, last) of one Tokens, walked so that a block, a parenthesis or a
// function counts as one step (a component value).
struct TokenRange {
    const Tokens *tokens = nullptr;
    std::size_t first = 0;
    std::size_t last = 0;

    bool empty() const { return first >= last; }
    const Token &at(std::size_t index) const { return tokens->at(index); }
    // The index after the component value that starts at `index`, within the range.
    std::size_t next(std::size_t index) const;
    // The range without white space at either end.
    TokenRange trimmed() const;
    // The parts between the commas that stand at the range's own level.
    std::vector<TokenRange> splitAtCommas() const;
    // The inside of the block or function that starts at `index`, without its opening and
    // closing tokens.
    TokenRange inside(std::size_t index) const;
};

TokenRange wholeRange(const Tokens &tokens); // every token but the final EndOfFile

} // namespace browser::css

#include "platform/browser/CssParser.h"

#include <optional>

namespace browser::css {
namespace {

enum class Level { Sheet, Rules, StyleContents };

// "--x" names a custom property; "--" alone is kept back for CSS itself.
bool isCustomPropertyName(QStringView name)
{
    return name.size() > 2 && name.startsWith(u"--");
}

std::size_t pastSpace(const TokenRange &range, std::size_t i)
{
    while (i < range.last && range.at(i).type == TokenType::Whitespace)
        ++i;
    return i;
}

// A "{}" block is a value only where it is the whole value.
bool holdsBlockBesideOthers(const TokenRange &value)
{
    bool block = false;
    std::size_t values = 0;
    for (std::size_t i = value.first; i < value.last; i = value.next(i)) {
        const TokenType type = value.at(i).type;
        block = block || type == TokenType::OpenCurly;
        values += type == TokenType::Whitespace ? 0 : 1;
    }
    return block && values > 1;
}

struct ReadDeclaration {
    Declaration declaration;
    bool blockBesideOthers = false; // its value holds a "{}" block beside other values
};

// The declaration "name: value [!important]" that `statement` holds; nothing where it
// holds none.
std::optional<ReadDeclaration> declarationIn(const TokenRange &statement)
{
    const Tokens &tokens = *statement.tokens;
    if (statement.empty() || statement.at(statement.first).type != TokenType::Ident)
        return std::nullopt;
    const std::size_t colon = pastSpace(statement, statement.first + 1);
    if (colon >= statement.last || statement.at(colon).type != TokenType::Colon)
        return std::nullopt;
    Declaration declaration;
    declaration.property = tokens.lowerValue(statement.at(statement.first));
    TokenRange value = TokenRange{&tokens, colon + 1, statement.last}.trimmed();
    if (value.last - value.first >= 2) {
        const Token &last = value.at(value.last - 1);
        std::size_t bang = value.last - 2;
        while (bang > value.first && value.at(bang).type == TokenType::Whitespace)
            --bang;
        if (last.type == TokenType::Ident && tokens.lowerValue(last) == QLatin1String("important") &&
            tokens.isDelim(value.at(bang), u'!')) {
            declaration.important = true;
            value = TokenRange{&tokens, value.first, bang}.trimmed();
        }
    }
    if (value.last - value.first == 1 && value.at(value.first).type == TokenType::Ident)
        declaration.value = tokens.lowerValue(value.at(value.first));
    else
        declaration.value = tokens.text(value.first, value.last).toString().toLower();
    return ReadDeclaration{std::move(declaration), holdsBlockBesideOthers(value)};
}

class Parser {
public:
    Parser(const Tokens &tokens, SheetReader &reader) : m_tokens(tokens), m_all(wholeRange(tokens)), m_reader(reader) {}

    // Reads the sheet from its first token to its end.
    void run()
    {
        m_open.push_back({Level::Sheet, {}});
        while (true) {
            const Token &token = m_tokens.at(m_at);
            if (token.type == TokenType::EndOfFile) {
                while (!m_open.empty())
                    close();
                return;
            }
            if (token.type == TokenType::CloseCurly && m_open.size() > 1) {
                close();
                ++m_at;
                continue;
            }
            switch (m_open.back().level) {
            case Level::Sheet:
            case Level::Rules:
                readRule(token, m_open.back().level == Level::Rules);
                break;
            case Level::StyleContents:
                readInStyleContents(token);
                break;
            }
        }
    }

private:
    struct Open {
        Level level;
        std::vector<Declaration> pending; // the declarations read since the last rule
    };

    // A statement of a list of rules: the sheet's own (`nested` false, where "<!--" and "-->"
    // are skipped) or a block's, as an @media block's at the sheet's level.
    void readRule(const Token &token, bool nested)
    {
        const bool marker = token.type == TokenType::Cdo || token.type == TokenType::Cdc;
        if (token.type == TokenType::Whitespace || (marker && !nested))
            ++m_at;
        else if (token.type == TokenType::AtKeyword)
            atRule(nested);
        else
            qualifiedRule(nested);
    }

    void readInStyleContents(const Token &token)
    {
        if (token.type == TokenType::Whitespace || token.type == TokenType::Semicolon) {
            ++m_at;
        } else if (token.type == TokenType::AtKeyword) {
            flush();
            atRule(true);
        } else if (std::optional<Declaration> declaration = readDeclaration()) {
            m_open.back().pending.push_back(std::move(*declaration));
        } else {
            qualifiedRule(true);
        }
    }

    // Hands on the declarations read since the last rule of the innermost block.
    void flush()
    {
        std::vector<Declaration> &pending = m_open.back().pending;
        if (!pending.empty())
            m_reader.declarations(pending);
        pending.clear();
    }

    void close()
    {
        flush();
        m_open.pop_back();
        if (!m_open.empty())
            m_reader.blockClosed();
    }

    void openBlock(BlockContents contents)
    {
        if (contents == BlockContents::Skipped) {
            m_at = m_all.next(m_at);
            return;
        }
        m_open.push_back({contents == BlockContents::Rules ? Level::Rules : Level::StyleContents, {}});
        ++m_at;
    }

    // An at-rule from its at-keyword on: its prelude runs to its ";", to its block or, in a
    // block, to the "}" that closes the block.
    void atRule(bool nested)
    {
        const QString name = m_tokens.lowerValue(m_tokens.at(m_at));
        const std::size_t preludeStart = ++m_at;
        while (true) {
            const Token &token = m_tokens.at(m_at);
            if (token.type == TokenType::EndOfFile || token.type == TokenType::Semicolon ||
                (token.type == TokenType::CloseCurly && nested)) {
                m_reader.atRuleStatement(name, {&m_tokens, preludeStart, m_at});
                m_at += token.type == TokenType::Semicolon ? 1 : 0;
                return;
            }
            if (token.type == TokenType::OpenCurly) {
                openBlock(m_reader.atRuleBlock(name, {&m_tokens, preludeStart, m_at}, nested && isInStyle()));
                return;
            }
            m_at = m_all.next(m_at);
        }
    }

    // A qualified rule from its first token on: its prelude runs to its block. At the
    // sheet's own level a "}" is part of the prelude; in a block it ends the block, and the
    // rule with it; in a style rule's block a ";" ends the statement, rule and all.
    void qualifiedRule(bool nested)
    {
        const std::size_t preludeStart = m_at;
        while (true) {
            const Token &token = m_tokens.at(m_at);
            if (token.type == TokenType::EndOfFile || (token.type == TokenType::Semicolon && isInStyle()))
                return;
            if (token.type == TokenType::CloseCurly) {
                if (nested)
                    return;
                ++m_at;
                continue;
            }
            if (token.type == TokenType::OpenCurly) {
                const TokenRange prelude{&m_tokens, preludeStart, m_at};
                if (looksLikeCustomProperty(prelude)) { // "--x:{...}" is no rule
                    if (isInStyle())
                        skipBadDeclaration();
                    else
                        m_at = m_all.next(m_at);
                    return;
                }
                if (isInStyle())
                    flush();
                openBlock(m_reader.styleRuleBlock(prelude));
                return;
            }
            m_at = m_all.next(m_at);
        }
    }

    bool isInStyle() const { return m_open.back().level == Level::StyleContents; }

    bool looksLikeCustomProperty(const TokenRange &prelude) const
    {
        std::size_t i = prelude.trimmed().first;
        if (i >= prelude.last || m_tokens.at(i).type != TokenType::Ident ||
            !isCustomPropertyName(m_tokens.value(m_tokens.at(i))))
            return false;
        for (++i; i < prelude.last && m_tokens.at(i).type == TokenType::Whitespace; ++i) {
        }
        return i < prelude.last && m_tokens.at(i).type == TokenType::Colon;
    }

    // Past what is left of a statement that is no declaration: to its ";" or the block's "}".
    void skipBadDeclaration()
    {
        while (true) {
            const TokenType type = m_tokens.at(m_at).type;
            if (type == TokenType::EndOfFile || type == TokenType::CloseCurly)
                return;
            if (type == TokenType::Semicolon) {
                ++m_at;
                return;
            }
            m_at = m_all.next(m_at);
        }
    }

    // A declaration "name: value [!important]" from m_at on, up to its ";" or the block's
    // "}"; nothing, and m_at where it was, where the statement is none.
    std::optional<Declaration> readDeclaration()
    {
        const Token &name = m_tokens.at(m_at);
        if (name.type != TokenType::Ident)
            return std::nullopt;
        const std::size_t colon = pastSpace(m_all, m_at + 1);
        if (m_tokens.at(colon).type != TokenType::Colon)
            return std::nullopt;
        // A "{}" block beside other values makes the statement a nested rule: where one
        // shows, the reading stops there, so that a block of such statements without a ";"
        // is not read to its end once for each of them.
        const bool custom = isCustomPropertyName(m_tokens.value(name));
        bool valueBefore = false;
        bool block = false;
        std::size_t end = colon + 1;
        for (; !endsDeclaration(m_tokens.at(end).type); end = m_all.next(end)) {
            const Token &token = m_tokens.at(end);
            if (custom || token.type == TokenType::Whitespace)
                continue;
            if (token.type == TokenType::OpenCurly ? valueBefore : block && !mayEndImportant(token))
                return std::nullopt;
            block = block || token.type == TokenType::OpenCurly;
            valueBefore = true;
        }
        std::optional<ReadDeclaration> read = declarationIn({&m_tokens, m_at, end});
        if (!read || (read->blockBesideOthers && !isCustomPropertyName(read->declaration.property)))
            return std::nullopt;
        m_at = end;
        return std::move(read->declaration);
    }

    // Whether `token` may belong to a "!important" after a declaration's value.
    bool mayEndImportant(const Token &token) const
    {
        return m_tokens.isDelim(token, u'!') ||
               (token.type == TokenType::Ident && m_tokens.lowerValue(token) == QLatin1String("important"));
    }

    static bool endsDeclaration(TokenType type)
    {
        return type == TokenType::EndOfFile || type == TokenType::Semicolon || type == TokenType::CloseCurly;
    }

    const Tokens &m_tokens;
    const TokenRange m_all;
    SheetReader &m_reader;
    std::size_t m_at = 0;
    std::vector<Open> m_open;
};

} // namespace

void parseSheet(const Tokens &tokens, SheetReader &reader)
{
    Parser(tokens, reader).run();
}

std::vector<Declaration> styleAttributeDeclarations(const QString &style)
{
    // A style attribute is a plain list of declarations: each statement runs to its ";" (a
    // "}" in it is an ordinary token), an at-rule to its ";" or its block, and a statement
    // that is no declaration is left out.
    const Tokens tokens(style);
    const TokenRange all = wholeRange(tokens);
    std::vector<Declaration> found;
    std::size_t at = 0;
    while (at < all.last) {
        const TokenType type = tokens.at(at).type;
        if (type == TokenType::Whitespace || type == TokenType::Semicolon) {
            ++at;
            continue;
        }
        std::size_t end = at + (type == TokenType::AtKeyword ? 1 : 0);
        while (end < all.last && tokens.at(end).type != TokenType::Semicolon) {
            const bool block = tokens.at(end).type == TokenType::OpenCurly;
            end = all.next(end);
            if (block && type == TokenType::AtKeyword)
                break;
        }
        if (std::optional<ReadDeclaration> read = declarationIn({&tokens, at, end}))
            found.push_back(std::move(read->declaration));
        at = end;
    }
    return found;
}

} // namespace browser::css

#include "platform/browser/CssParser.h"

#include <optional>

namespace browser::css {
namespace {

// The reader of a style attribute: it keeps the declarations and reads no rule.
class AttributeReader : public SheetReader {
public:
    BlockContents atRuleBlock(const QString &, const TokenRange &, bool) override { return BlockContents::Skipped; }
    BlockContents styleRuleBlock(const TokenRange &) override { return BlockContents::Skipped; }
    void declarations(const std::vector<Declaration> &run) override
    {
        found.insert(found.end(), run.begin(), run.end());
    }
    void atRuleStatement(const QString &, const TokenRange &) override {}
    void blockClosed() override {}

    std::vector<Declaration> found;
};

enum class Level { Sheet, Rules, StyleContents };

// "--x" names a custom property; "--" alone is kept back for CSS itself.
bool isCustomPropertyName(QStringView name)
{
    return name.size() > 2 && name.startsWith(u"--");
}

class Parser {
public:
    Parser(const Tokens &tokens, SheetReader &reader) : m_tokens(tokens), m_all(wholeRange(tokens)), m_reader(reader) {}

    // Reads from the first token to the end; `root` is the level the text stands at.
    void run(Level root)
    {
        m_open.push_back({root, {}});
        while (true) {
            const Token &token = m_tokens.at(m_at);
            const bool closing = token.type == TokenType::CloseCurly;
            // A style attribute's contents end at a stray "}" as at their end.
            if (token.type == TokenType::EndOfFile || (closing && m_open.size() == 1 && root == Level::StyleContents)) {
                while (!m_open.empty())
                    close();
                return;
            }
            if (closing && m_open.size() > 1) {
                close();
                ++m_at;
                continue;
            }
            switch (m_open.back().level) {
            case Level::Sheet:
                readAtSheetLevel(token);
                break;
            case Level::Rules:
                readInRules(token);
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

    void readAtSheetLevel(const Token &token)
    {
        if (token.type == TokenType::Whitespace || token.type == TokenType::Cdo || token.type == TokenType::Cdc)
            ++m_at;
        else if (token.type == TokenType::AtKeyword)
            atRule(false);
        else
            qualifiedRule(false);
    }

    void readInRules(const Token &token)
    {
        if (token.type == TokenType::Whitespace)
            ++m_at;
        else if (token.type == TokenType::AtKeyword)
            atRule(true);
        else
            qualifiedRule(true);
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

    std::size_t pastSpace(std::size_t i) const
    {
        while (m_tokens.at(i).type == TokenType::Whitespace)
            ++i;
        return i;
    }

    // A declaration "name: value [!important]" from m_at on, up to its ";" or the block's
    // "}"; nothing, and m_at where it was, where the statement is none.
    std::optional<Declaration> readDeclaration()
    {
        const Token &name = m_tokens.at(m_at);
        if (name.type != TokenType::Ident)
            return std::nullopt;
        std::size_t i = pastSpace(m_at + 1);
        if (m_tokens.at(i).type != TokenType::Colon)
            return std::nullopt;
        TokenRange value{&m_tokens, pastSpace(i + 1), 0};
        std::size_t end = value.first;
        while (true) {
            const TokenType type = m_tokens.at(end).type;
            if (type == TokenType::EndOfFile || type == TokenType::Semicolon || type == TokenType::CloseCurly)
                break;
            end = m_all.next(end);
        }
        value.last = end;
        Declaration declaration;
        declaration.property = m_tokens.lowerValue(name);
        value = value.trimmed();
        if (value.last - value.first >= 2) {
            const Token &last = m_tokens.at(value.last - 1);
            std::size_t bang = value.last - 2;
            while (bang > value.first && m_tokens.at(bang).type == TokenType::Whitespace)
                --bang;
            if (last.type == TokenType::Ident && m_tokens.lowerValue(last) == QLatin1String("important") &&
                m_tokens.isDelim(m_tokens.at(bang), u'!')) {
                declaration.important = true;
                value = TokenRange{&m_tokens, value.first, bang}.trimmed();
            }
        }
        if (!isCustomPropertyName(declaration.property) && holdsBlockBesideOthers(value))
            return std::nullopt;
        if (value.last - value.first == 1 && m_tokens.at(value.first).type == TokenType::Ident)
            declaration.value = m_tokens.lowerValue(m_tokens.at(value.first));
        else
            declaration.value = m_tokens.text(value.first, value.last).toString().toLower();
        m_at = end;
        return declaration;
    }

    // A "{}" block is a value only where it is the whole value.
    bool holdsBlockBesideOthers(const TokenRange &value) const
    {
        bool block = false;
        std::size_t values = 0;
        for (std::size_t i = value.first; i < value.last; i = value.next(i)) {
            const TokenType type = m_tokens.at(i).type;
            block = block || type == TokenType::OpenCurly;
            values += type == TokenType::Whitespace ? 0 : 1;
        }
        return block && values > 1;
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
    Parser(tokens, reader).run(Level::Sheet);
}

std::vector<Declaration> styleAttributeDeclarations(const QString &style)
{
    const Tokens tokens(style);
    AttributeReader reader;
    Parser(tokens, reader).run(Level::StyleContents);
    return reader.found;
}

} // namespace browser::css

#pragma once

#include "platform/browser/CssTokens.h"

#include <QString>

#include <vector>

// The structure of a style sheet as a browser parses its tokens (CSS Syntax Level 3, with
// nested rules): at the sheet's own level "<!--" and "-->" are skipped and every other
// statement is an at-rule or a style rule; an at-rule's prelude runs to its ";" or its
// block; a style rule's prelude runs to its block; a block, a parenthesis or a function
// runs to its own closing token, and whatever is still open at the end is closed there. A
// style rule's block holds declarations and nested rules together: where a declaration
// cannot be read from a statement, the statement is read again as a nested rule.
//
// The parse runs in one pass without recursion, so that blocks nested however deep cost
// time and memory in proportion to the sheet.
namespace browser::css {

struct Declaration {
    QString property; // lower case
    QString value;    // lower case: the keyword where the value is one identifier, else its text
    bool important = false;
};

// How the reader goes on inside a block it is offered.
enum class BlockContents {
    Skipped,       // stepped over as a whole
    Rules,         // rules only, as in an @media block at the sheet's own level
    StyleContents, // declarations and nested rules, as in a style rule's block
};

// What a sheet's parse hands on, statement by statement.
class SheetReader {
public:
    virtual ~SheetReader() = default;

    // An at-rule with a block, its name in lower case; `nested` where it stands in a style
    // rule's block.
    virtual BlockContents atRuleBlock(const QString &name, const TokenRange &prelude, bool nested) = 0;
    // A style rule, before its block.
    virtual BlockContents styleRuleBlock(const TokenRange &prelude) = 0;
    // A run of declarations in a block read as StyleContents, without a rule between them.
    virtual void declarations(const std::vector<Declaration> &run) = 0;
    // An at-rule without a block (@import, @namespace, ...), its name in lower case.
    virtual void atRuleStatement(const QString &name, const TokenRange &prelude) = 0;
    // The block offered last and not skipped ends.
    virtual void blockClosed() = 0;
};

void parseSheet(const Tokens &tokens, SheetReader &reader);

// The declarations of a style attribute in order.
std::vector<Declaration> styleAttributeDeclarations(const QString &style);

} // namespace browser::css

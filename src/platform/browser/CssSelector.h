#pragma once

#include "platform/browser/Certainty.h"
#include "platform/browser/CssTokens.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One selector of a style rule, as the reader matches it against an element. Read: a tag,
// "*", classes, an id, :first-child and :last-child, joined by descendant blanks and child
// marks ">". Attribute selectors and other pseudo-classes are valid but not read: they may
// match (Maybe). So may whatever stands left of a sibling combinator ("+", "~"), and any
// class of <html> or <body>, where a page's script marks the page's state at load ("no-js"
// turned "js", "is-loading" lifted). Other elements' classes are read as the markup has them;
// a class or id that differs from the markup's only in the case of its letters may match,
// as a page without a doctype (quirks mode) matches them in any case.
//
// A selector is read from the tokens of its rule's prelude. A nested rule's selectors are
// relative to the rule around it: "&" stands for that rule's whole list, as :is() of it
// (the list's highest specificity counts), and a selector without "&" stands as if "& "
// led it. Where "&" cannot be written out exactly (it stands after another compound while
// the rule around has a selector of several compounds, the lists would grow past a bound,
// or that rule's list is not read whole), the selector keeps of "&" only what an element
// must surely carry for it, and may match (Maybe).
namespace browser {

class Node;

class CssSelector {
public:
    enum class Reading {
        Read,      // a selector the reader matches
        NoElement, // a pseudo-element ("p::before"): it matches no element
        Invalid,   // not a selector: a browser drops the whole rule
    };
    struct Parsed;
    // One selector written as at the sheet's own level.
    static Parsed parse(const QString &text);

    // What the selectors of a nested rule stand relative to.
    struct Context;
    struct List;
    // The selector list of a rule's prelude.
    static List parseList(const css::TokenRange &prelude, const Context &context);
    // A selector that may match any element (Maybe), of no weight: what the reader keeps of
    // one it does not read.
    static CssSelector mayMatchAny();

    // What an element must carry to match, for finding a rule fast: an id, else a class, else
    // a tag; all empty for any element.
    struct Key {
        QString id;
        QString className;
        QString tag;
    };

    // What matching keeps, for one selector, of the ancestors of the element it matched
    // last: row by row from the root down, how surely the compounds before the subject match
    // there. Elements asked in page order share their ancestors' rows, so each ancestor is
    // matched once for the page, not once for every element below it.
    struct Ancestry {
        const Node *below = nullptr;      // the element matched last, whose ancestors the rows are
        std::vector<Certainty> at;        // per row and compound k: compounds 0..k match, k at the node
        std::vector<Certainty> atOrAbove; // the same, k at the node or an ancestor of it

        // What the rows hold in memory, room kept for more rows included.
        std::size_t bytes() const { return at.capacity() + atOrAbove.capacity(); }
    };

    // Ids, then classes, attributes and pseudo-classes, then tags, each counted up to 255,
    // in one number that orders as the three counts do.
    int specificity() const { return m_specificity; }
    Key key() const;
    // Whether the selector matches the element `chain[0]`, whose ancestors follow it up to
    // the root. `ancestry` is this selector's, kept by the caller between calls.
    Certainty matches(const std::vector<const Node *> &chain, Ancestry &ancestry) const;

private:
    struct Compound {
        QString tag; // lower case; empty for any
        QString id;
        QStringList classes;
        bool firstChild = false;
        bool lastChild = false;
        bool unread = false; // an attribute selector, another pseudo-class, an "&" not written out
    };
    friend class SelectorParser;
    friend struct WrittenSelector;
    friend struct Sequence;

    static Certainty matches(const Compound &compound, const Node &element);

    QList<Compound> m_compounds; // left to right, those after the last sibling combinator
    QList<bool> m_childOf;       // combinator before compound i + 1: true for ">", false for " "
    bool m_afterSibling = false; // compounds left of a sibling combinator are not read
    int m_specificity = 0;
};

struct CssSelector::Parsed {
    Reading reading = Reading::Invalid;
    std::optional<CssSelector> selector; // when Read
};

struct CssSelector::Context {
    enum class Nesting {
        Sheet,  // at the sheet's own level: "&" is the page's root, never written out
        Nested, // in a style rule: relative to `parents`
        Scoped, // in an @scope block: a leading combinator and "&" stand for a root not read
    };
    Nesting nesting = Nesting::Sheet;
    // The selectors "&" stands for, where they are read exactly; nullptr where they are not.
    const std::vector<CssSelector> *parents = nullptr;
    int parentSpecificity = 0; // the highest of `parents`
};

struct CssSelector::List {
    std::vector<CssSelector> selectors; // those that match elements
    Certainty sure = Certainty::Yes;    // Maybe where a browser may drop the whole list
    bool exact = true;                  // every selector written is among `selectors` as it is
    int highestSpecificity = 0;
};

} // namespace browser

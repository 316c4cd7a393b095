#pragma once

#include "platform/browser/Certainty.h"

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
// turned "js", "is-loading" lifted). Other elements' classes are read as the markup has them.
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
    static Parsed parse(const QString &text);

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
        bool unread = false; // an attribute selector or another pseudo-class
    };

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

} // namespace browser

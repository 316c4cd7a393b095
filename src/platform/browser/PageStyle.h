#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The part of a page's CSS the reader evaluates: whether an element is taken out of the
// page (display) or made invisible (visibility), by its inline style or by the simple rules
// of the page's own <style> blocks. CSS comments are removed and escapes decoded before
// anything is read, so "display:/**/none" and "display:n\6f ne" hide as in a browser.
//
// A rule is applied when each selector of its list is read: compounds of a tag, classes, an
// id, :first-child and :last-child ("p", ".ok", "#okMessage", "div.ok#m", "li:first-child")
// joined by descendant and child combinators ("#header .menu", "body > div.ok"). Rules with
// any other selector (sibling combinators, attributes, other pseudo-classes, "*"), rules
// inside at-rules (@media, @supports, ...), style sheets of <link> elements and of <style>
// blocks for another medium are not evaluated. Where rules meet, the cascade decides as in
// a browser: important over normal, then an inline style over rules, then id, class and tag
// counts, then the later rule. Rules are not applied to the page as a whole (<html>,
// <body>): a rule hiding it is a frame guard, lifted by the site's script when the page is
// not framed, so only their inline style and the hidden attribute hide the whole page; a
// rule naming them as ancestors ("body > div.ok") applies to the elements below them.
namespace browser {

class Node;

struct CssDeclaration {
    QString value; // lower case, without "!important"
    bool important = false;
};

// The declarations of a style attribute or a rule's block, by property in lower case: the
// last one counts, and an important one beats every plain one.
QHash<QString, CssDeclaration> cssDeclarations(const QString &block);

class PageStyle {
public:
    // Reads the rules of every <style> block under `root` that applies to the screen.
    explicit PageStyle(const Node &root);

    // The value the cascade gives `property` ("display" or "visibility") for an element, in
    // lower case without "!important"; empty when neither its style nor a rule sets it.
    QString value(const Node &element, QLatin1String property) const;

private:
    struct Compound {
        QString tag; // lower case; empty for any
        QString id;
        QStringList classes;
        bool firstChild = false;
        bool lastChild = false;
    };
    struct Selector {
        QList<Compound> compounds; // left to right
        QList<QChar> combinators;  // between compound i and i + 1: ' ' descendant, '>' child
        int specificity = 0;
    };
    struct Rule {
        Selector selector;
        QHash<QString, CssDeclaration> declarations; // by property, lower case
        int order = 0;
    };

    void addSheet(const QString &css);
    void addRule(const QString &selectors, const QString &block);
    static std::optional<Selector> parseSelector(const QString &text);
    static bool matches(const Compound &compound, const Node &element);
    static bool matches(const Selector &selector, const Node &element);

    QList<Rule> m_rules;
    // Rules by the key their element must carry: "#id", ".class", the tag, or ":" for any.
    QHash<QString, QList<qsizetype>> m_byKey;
};

} // namespace browser

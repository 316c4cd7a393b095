#pragma once

#include "platform/browser/Certainty.h"
#include "platform/browser/CssParser.h"
#include "platform/browser/CssSelector.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

// The part of a page's CSS the reader evaluates, worked out once for the page: whether an
// element is taken out of the page (display) or made invisible (visibility), by its inline
// style, the hidden attribute and the rules of the page's own <style> blocks, as a desktop
// browser on a screen 1280 pixels wide shows the page once its scripts have run. A sheet is
// read from its tokens as a browser parses it (see CssParser): comments, escapes, strings,
// urls and blocks end where a browser ends them, and a style rule's block holds its
// declarations and its nested rules. A nested style rule applies to what its selector
// matches relative to the rule around it (see CssSelector); an @media, @supports, @layer,
// @container or @scope block inside a style rule applies its declarations to that rule's
// selectors under its condition. A declaration's value is its tokens: "none\9" is not "none".
//
// An element counts as hidden only where the browser surely hides it. A rule applies as
// surely as its medium (<style media>, @media, see MediaQuery) and its selector (see
// CssSelector) do: a rule the reader cannot be sure of (a media query it does not decide, a
// selector part it does not read, a class a script may switch, an @supports or @layer block,
// a list some desktop browser drops) never hides, and may show what another rule hides.
// Where rules meet, the cascade decides as in a browser: important over normal, then an
// inline style over rules, then layers (an @layer block's declarations lose to those outside
// every layer, its important ones win), then id, class and tag counts, then the later rule;
// "all" sets the display and the visibility too. A selector
// list keeps the selectors that are read. Style sheets of <link> elements are not loaded.
// A <style> is applied where a browser applies it: of type "text/css" or none, outside
// <template> and <noscript>, and of the page's preferred style set where it has a title;
// one inside <math> may apply or not. Rules are never sure of the page as a whole (<html>,
// <body>): a rule hiding it is a frame guard, lifted by the site's script when the page is
// not framed, so only their inline style and the hidden attribute hide the whole page; a
// rule naming them as ancestors by tag or id ("body > div.ok") is read.
namespace browser {

class Node;

class PageStyle {
public:
    enum class Visibility { Inherited, Visible, Hidden };
    struct Rendering {
        bool takenOut = false;         // display:none, or the hidden attribute where nothing sets display
        bool displayedByStyle = false; // a rule or the inline style may set a display other than none
        Visibility visibility = Visibility::Inherited;
    };

    // What the rules may keep of the ancestors of the elements they were matched against:
    // past it they keep nothing and build again as they are asked.
    static constexpr std::size_t kMaxAncestryBytes = 32 * 1024 * 1024;

    // Reads the rules of every <style> block under `root` whose medium may be a screen.
    explicit PageStyle(const Node &root, std::size_t maxAncestryBytes = kMaxAncestryBytes);

    // How the page shows the element `element`; where the page has rules, worked out on the
    // first call for it and kept.
    Rendering rendering(const Node &element) const;
    // Whether a rule styles the content of closed <details> (::details-content), which the
    // reader does not read: it may show it.
    bool mayShowClosedDetails() const { return m_detailsContentStyled; }

private:
    struct Rule {
        CssSelector selector;
        Certainty sure;       // of its medium, and of its list's other selectors being valid
        bool layered = false; // in an @layer block
        std::optional<css::Declaration> display;
        std::optional<css::Declaration> visibility;
        int order = 0;
        mutable CssSelector::Ancestry ancestry; // of the elements matched against it so far
    };
    friend class SheetRules;

    void addSheet(const QString &css, Certainty medium);
    // A rule for each selector, of the run's display and visibility, if it sets them.
    void addRules(const std::vector<CssSelector> &selectors, const std::vector<css::Declaration> &run, Certainty sure,
                  bool layered);
    Rendering worked(const Node &element) const;
    // How surely the rule's selector matches the element m_chain starts with, keeping what
    // the rules' ancestries hold within a bound.
    Certainty selectorMatches(const Rule &rule) const;

    std::vector<Rule> m_rules;
    // Rules by what their element must carry (see CssSelector::key), ids and classes in
    // lower case, as a page in quirks mode matches them in any case.
    QHash<QString, QList<int>> m_byId;
    QHash<QString, QList<int>> m_byClass;
    QHash<QString, QList<int>> m_byTag;
    QList<int> m_forAnyElement;
    mutable std::unordered_map<const Node *, Rendering> m_renderings;
    mutable std::vector<const Node *> m_chain;
    const std::size_t m_maxAncestryBytes;
    mutable std::size_t m_ancestryBytes = 0; // what the rules' ancestries hold together
    int m_nextOrder = 0;
    bool m_detailsContentStyled = false;
};

} // namespace browser

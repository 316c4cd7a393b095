#include "platform/browser/PageStyle.h"

#include "platform/browser/Dom.h"
#include "platform/browser/MediaQuery.h"

#include <deque>
#include <optional>

namespace browser {
namespace {

bool isCss(const Node &style)
{
    const QString type = style.attribute(QStringLiteral("type")).trimmed().toLower();
    return type.isEmpty() || type == QLatin1String("text/css");
}

// The declaration the cascade gives one property so far, and what another must beat to win.
struct Winner {
    std::optional<css::Declaration> declaration;
    int specificity = -1;
    int order = -1;

    void offer(const css::Declaration &candidate, int candidateSpecificity, int candidateOrder)
    {
        const bool wins =
            !declaration || (candidate.important != declaration->important
                                 ? candidate.important
                                 : std::pair(candidateSpecificity, candidateOrder) > std::pair(specificity, order));
        if (wins) {
            declaration = candidate;
            specificity = candidateSpecificity;
            order = candidateOrder;
        }
    }
    // An inline style beats every rule but an important one (unless it is important too).
    void offerInline(const css::Declaration &candidate)
    {
        if (!declaration || candidate.important || !declaration->important)
            declaration = candidate;
    }
    QString value() const { return declaration ? declaration->value : QString(); }
};

// How surely the rules in the block of the at-rule `name` apply, by its condition alone.
// Other at-rules than these (@font-face, @keyframes, @page, ...) style no element.
Certainty blockCondition(const QString &name, const css::TokenRange &prelude)
{
    if (name == QLatin1String("media"))
        return mediaQueryHolds(prelude);
    if (name == QLatin1String("supports") || name == QLatin1String("layer") || name == QLatin1String("container") ||
        name == QLatin1String("scope"))
        return Certainty::Maybe;
    return Certainty::No;
}

bool hidesDisplay(const QString &value)
{
    return value == QLatin1String("none");
}

bool hidesVisibility(const QString &value)
{
    return value == QLatin1String("hidden") || value == QLatin1String("collapse");
}

} // namespace

PageStyle::PageStyle(const Node &root, std::size_t maxAncestryBytes) : m_maxAncestryBytes(maxAncestryBytes)
{
    // The style blocks of the page; those in a <template> or <noscript> are not applied.
    std::vector<const Node *> pending{&root};
    while (!pending.empty()) {
        const Node *node = pending.back();
        pending.pop_back();
        if (node->isElement("template") || node->isElement("noscript"))
            continue;
        if (node->isElement("style")) {
            if (isCss(*node))
                addSheet(node->textContent(), mediaQueryHolds(node->attribute(QStringLiteral("media"))));
            continue;
        }
        for (auto child = node->children().rbegin(); child != node->children().rend(); ++child)
            if ((*child)->isElement())
                pending.push_back(child->get());
    }
}

// Turns a sheet's statements into the page's rules, keeping for each block it stands in
// how surely it applies and which style rule its declarations belong to.
class SheetRules : public css::SheetReader {
public:
    SheetRules(PageStyle &style, Certainty medium) : m_style(style) { m_open.push_back({medium, {}, nullptr}); }

    css::BlockContents atRuleBlock(const QString &name, const css::TokenRange &prelude, bool nested) override
    {
        Block &around = m_open.back();
        around.ruleSeen = true;
        const Certainty sure = both(around.sure, blockCondition(name, prelude));
        if (sure == Certainty::No)
            return css::BlockContents::Skipped;
        m_open.push_back({sure, {}, nested ? around.styleRule : nullptr});
        Block &block = m_open.back();
        block.nesting = name == QLatin1String("scope") ? Nesting::Scoped : around.nesting;
        return nested ? css::BlockContents::StyleContents : css::BlockContents::Rules;
    }

    css::BlockContents styleRuleBlock(const css::TokenRange &prelude) override
    {
        Block &around = m_open.back();
        around.ruleSeen = true;
        CssSelector::Context context{around.nesting, nullptr, 0};
        if (around.styleRule) {
            context.nesting = Nesting::Nested;
            context.parents = around.styleRule->exact ? &around.styleRule->selectors : nullptr;
            context.parentSpecificity = around.styleRule->highestSpecificity;
        }
        CssSelector::List list = CssSelector::parseList(prelude, context);
        const Certainty sure = both(around.sure, list.sure);
        m_open.push_back({sure, std::move(list), nullptr});
        Block &block = m_open.back();
        block.styleRule = &block.selectors;
        block.ownRule = true;
        return css::BlockContents::StyleContents;
    }

    void declarations(const std::vector<css::Declaration> &run) override
    {
        const Block &block = m_open.back();
        if (!block.styleRule)
            return;
        // The rule's own declarations take each selector's own weight; those after a nested
        // rule or in a nested block stand for "&", of the list's highest weight.
        const bool own = block.ownRule && !block.ruleSeen;
        m_style.addRules(block.styleRule->selectors,
                         own ? std::nullopt : std::optional<int>(block.styleRule->highestSpecificity), run, block.sure);
    }

    void blockClosed() override { m_open.pop_back(); }

private:
    using Nesting = CssSelector::Context::Nesting;
    struct Block {
        Certainty sure;                               // the conditions and lists around, this block's own included
        CssSelector::List selectors;                  // a style rule's
        const CssSelector::List *styleRule = nullptr; // whose declarations this block holds
        Nesting nesting = Nesting::Sheet;             // how a style rule in it reads its selectors
        bool ownRule = false;                         // the block is a style rule's own
        bool ruleSeen = false;                        // a nested rule came before the declarations now read
    };

    PageStyle &m_style;
    std::deque<Block> m_open; // the blocks the reading stands in, the sheet itself first
};

void PageStyle::addSheet(const QString &css, Certainty medium)
{
    if (medium == Certainty::No)
        return;
    const css::Tokens tokens(css);
    SheetRules rules(*this, medium);
    css::parseSheet(tokens, rules);
}

void PageStyle::addRules(const std::vector<CssSelector> &selectors, std::optional<int> specificity,
                         const std::vector<css::Declaration> &run, Certainty sure)
{
    const int order = m_nextOrder++;
    const QHash<QString, css::Declaration> declared = css::byProperty(run);
    const auto valueOf = [&declared](const QString &property) {
        const auto found = declared.constFind(property);
        return found == declared.constEnd() ? std::nullopt : std::optional(*found);
    };
    const std::optional<css::Declaration> display = valueOf(QStringLiteral("display"));
    const std::optional<css::Declaration> visibility = valueOf(QStringLiteral("visibility"));
    if (!display && !visibility)
        return;
    for (const CssSelector &selector : selectors) {
        const CssSelector::Key key = selector.key();
        QList<int> &bucket = !key.id.isEmpty()          ? m_byId[key.id]
                             : !key.className.isEmpty() ? m_byClass[key.className]
                             : !key.tag.isEmpty()       ? m_byTag[key.tag]
                                                        : m_forAnyElement;
        bucket.append(int(m_rules.size()));
        m_rules.push_back(
            {selector, specificity.value_or(selector.specificity()), sure, display, visibility, order, {}});
    }
}

PageStyle::Rendering PageStyle::rendering(const Node &element) const
{
    if (m_rules.empty()) // the element's own markup alone: quicker to read than to keep
        return worked(element);
    const auto known = m_renderings.find(&element);
    if (known != m_renderings.end())
        return known->second;
    return m_renderings.emplace(&element, worked(element)).first->second;
}

Certainty PageStyle::selectorMatches(const Rule &rule) const
{
    const std::size_t held = rule.ancestry.bytes();
    const Certainty matched = rule.selector.matches(m_chain, rule.ancestry);
    m_ancestryBytes = m_ancestryBytes - held + rule.ancestry.bytes();
    // A deep page matched against many long selectors would have them keep more rows than
    // it is worth: past the limit every rule's rows go, and are built again as they are asked.
    if (m_ancestryBytes > m_maxAncestryBytes) {
        for (const Rule &each : m_rules)
            each.ancestry = {};
        m_ancestryBytes = 0;
    }
    return matched;
}

PageStyle::Rendering PageStyle::worked(const Node &element) const
{
    Winner display;
    Winner visibility;
    if (!m_rules.empty()) {
        // A sheet's rule is never sure of the page as a whole: sites hide <html> or <body>
        // by one until a script of theirs has seen that the page is not framed.
        const bool wholePage = element.isElement("html") || element.isElement("body");
        m_chain.clear(); // the element and its ancestors, taken when a rule is to be matched
        const auto offerRules = [&](const QList<int> &bucket) {
            if (!bucket.isEmpty() && m_chain.empty())
                for (const Node *up = &element; up && up->isElement(); up = up->parent())
                    m_chain.push_back(up);
            for (const int index : bucket) {
                const Rule &rule = m_rules[std::size_t(index)];
                Certainty matched = both(rule.sure, selectorMatches(rule));
                if (wholePage)
                    matched = both(matched, Certainty::Maybe);
                // A rule that may not apply never hides, and may show what another hides.
                const auto offer = [&](Winner &winner, const std::optional<css::Declaration> &declared,
                                       bool (*hides)(const QString &)) {
                    if (declared && matched != Certainty::No && (matched == Certainty::Yes || !hides(declared->value)))
                        winner.offer(*declared, rule.specificity, rule.order);
                };
                offer(display, rule.display, hidesDisplay);
                offer(visibility, rule.visibility, hidesVisibility);
            }
        };
        offerRules(m_forAnyElement);
        offerRules(m_byTag.value(element.tag()));
        if (element.hasAttribute(QStringLiteral("id")))
            offerRules(m_byId.value(element.attribute(QStringLiteral("id"))));
        for (const QString &name : element.classes())
            offerRules(m_byClass.value(name));
    }
    const QString inlineStyle = element.attribute(QStringLiteral("style"));
    if (!inlineStyle.isEmpty()) {
        const QHash<QString, css::Declaration> own = css::styleAttributeDeclarations(inlineStyle);
        if (const auto d = own.constFind(QStringLiteral("display")); d != own.constEnd())
            display.offerInline(*d);
        if (const auto v = own.constFind(QStringLiteral("visibility")); v != own.constEnd())
            visibility.offerInline(*v);
    }
    Rendering rendering;
    const QString shownAs = display.value();
    rendering.takenOut = hidesDisplay(shownAs) || (shownAs.isEmpty() && element.hasAttribute(QStringLiteral("hidden")));
    const QString seen = visibility.value();
    rendering.visibility = hidesVisibility(seen)              ? Visibility::Hidden
                           : seen == QLatin1String("visible") ? Visibility::Visible
                                                              : Visibility::Inherited;
    return rendering;
}

} // namespace browser

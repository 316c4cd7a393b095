#include "platform/browser/PageStyle.h"

#include "platform/browser/Dom.h"
#include "platform/browser/MediaQuery.h"

#include <deque>
#include <optional>
#include <tuple>

namespace browser {
namespace {

// A browser applies a <style> whose type is empty or "text/css" in any case, and no other,
// blanks around it included.
bool isCss(const Node &style)
{
    const QString type = style.attribute(QStringLiteral("type"));
    return type.isEmpty() || type.compare(QLatin1String("text/css"), Qt::CaseInsensitive) == 0;
}

// The title a stylesheet <link> gives the page's preferred style set; empty for none.
QString preferredTitleOf(const Node &link)
{
    const QStringList rel = link.attribute(QStringLiteral("rel")).toLower().split(u' ', Qt::SkipEmptyParts);
    if (!rel.contains(QLatin1String("stylesheet")) || rel.contains(QLatin1String("alternate")))
        return {};
    return link.attribute(QStringLiteral("title"));
}

bool namesDefaultStyle(const Node &meta)
{
    return meta.attribute(QStringLiteral("http-equiv")).compare(QLatin1String("default-style"), Qt::CaseInsensitive) ==
           0;
}

// Where a rule's declarations stand among the cascade's layers: a rule of an @layer block
// loses to one outside every layer, but an important declaration of it wins.
int layerRank(bool layered, bool important)
{
    return layered == important ? 1 : 0;
}

// The declaration the cascade gives one property so far, and what another must beat to win.
struct Winner {
    std::optional<css::Declaration> declaration;
    int layer = -1;
    int specificity = -1;
    int order = -1;

    void offer(const css::Declaration &candidate, bool layered, int candidateSpecificity, int candidateOrder)
    {
        const int candidateLayer = layerRank(layered, candidate.important);
        const bool wins = !declaration || (candidate.important != declaration->important
                                               ? candidate.important
                                               : std::tuple(candidateLayer, candidateSpecificity, candidateOrder) >
                                                     std::tuple(layer, specificity, order));
        if (wins) {
            declaration = candidate;
            layer = candidateLayer;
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

// The display and the visibility a run of declarations sets: the last one counts, an
// important one beats every plain one, and "all" with a keyword every property takes
// (inherit, initial, unset, revert) or a function standing for one sets both.
struct DisplayAndVisibility {
    std::optional<css::Declaration> display;
    std::optional<css::Declaration> visibility;
};

DisplayAndVisibility displayAndVisibility(const std::vector<css::Declaration> &run)
{
    static const QStringList kEveryPropertyTakes = {QStringLiteral("inherit"), QStringLiteral("initial"),
                                                    QStringLiteral("unset"), QStringLiteral("revert"),
                                                    QStringLiteral("revert-layer")};
    DisplayAndVisibility found;
    const auto set = [](std::optional<css::Declaration> &slot, const css::Declaration &declaration) {
        if (!slot || !slot->important || declaration.important)
            slot = declaration;
    };
    for (const css::Declaration &declaration : run) {
        if (declaration.property == QLatin1String("all")) {
            // "all" takes keywords alone: a function (var(), env(), ...) stands for one, or
            // for nothing it takes, which leaves "all" unset.
            css::Declaration reset = declaration;
            if (declaration.value.contains(u'('))
                reset.value = QStringLiteral("unset");
            if (kEveryPropertyTakes.contains(reset.value)) {
                set(found.display, reset);
                set(found.visibility, reset);
            }
        } else if (declaration.property == QLatin1String("display")) {
            set(found.display, declaration);
        } else if (declaration.property == QLatin1String("visibility")) {
            set(found.visibility, declaration);
        }
    }
    return found;
}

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

// A visibility the element takes from its parent: none set, or a keyword that inherits. Any
// other value (visible, initial, one of var() the reader does not work out) may make it
// visible.
bool inheritsVisibility(const QString &value)
{
    return value.isEmpty() || value == QLatin1String("inherit") || value == QLatin1String("unset") ||
           value == QLatin1String("revert") || value == QLatin1String("revert-layer");
}

// Whether a style rule's selectors name the ::details-content pseudo-element.
bool namesDetailsContent(const css::TokenRange &prelude)
{
    for (std::size_t i = prelude.first; i + 2 < prelude.last; ++i)
        if (prelude.at(i).type == css::TokenType::Colon && prelude.at(i + 1).type == css::TokenType::Colon &&
            prelude.at(i + 2).type == css::TokenType::Ident &&
            prelude.tokens->lowerValue(prelude.at(i + 2)) == QLatin1String("details-content"))
            return true;
    return false;
}

// A style block's sheet: the text of its own text nodes, as a browser takes it (what a
// foreign <style> holds in elements of its own is not part of it).
QString sheetOf(const Node &style)
{
    QString sheet;
    for (const auto &child : style.children())
        if (child->kind() == Node::Kind::Text)
            sheet += child->textContent();
    return sheet;
}

// A display that falls back to the browser's own style sheet.
bool revertsToBrowser(const QString &value)
{
    return value == QLatin1String("revert") || value == QLatin1String("revert-layer");
}

bool hidesVisibility(const QString &value)
{
    return value == QLatin1String("hidden") || value == QLatin1String("collapse");
}

} // namespace

PageStyle::PageStyle(const Node &root, std::size_t maxAncestryBytes) : m_maxAncestryBytes(maxAncestryBytes)
{
    // The style blocks of the page in page order; those in a <template> or a <noscript> are
    // not applied, and one inside MathML may be or not (an HTML parser takes a <math> inside
    // SVG for an SVG element, whose style blocks apply). The first title of a style block or
    // stylesheet link names the page's preferred style set: a block of another title is an
    // alternative a browser does not apply, and where a <meta> names the set, the reader
    // does not decide which applies.
    struct Found {
        const Node *node;
        Certainty applied;
    };
    std::vector<Found> styles;
    QString preferredTitle;
    bool defaultStyleNamed = false;
    std::vector<Found> pending{{&root, Certainty::Yes}};
    while (!pending.empty()) {
        const auto [node, applied] = pending.back();
        pending.pop_back();
        if (node->isElement("template") || node->isElement("noscript"))
            continue;
        if (node->isElement("link") && preferredTitle.isEmpty())
            preferredTitle = preferredTitleOf(*node);
        defaultStyleNamed = defaultStyleNamed || (node->isElement("meta") && namesDefaultStyle(*node));
        if (node->isElement("style")) { // an SVG one may hold elements, style blocks among them
            if (preferredTitle.isEmpty())
                preferredTitle = node->attribute(QStringLiteral("title"));
            styles.push_back({node, applied});
        }
        const Certainty below = node->isElement("math") ? Certainty::Maybe : applied;
        for (auto child = node->children().rbegin(); child != node->children().rend(); ++child)
            if ((*child)->isElement())
                pending.push_back({child->get(), below});
    }
    for (const auto &[style, applied] : styles) {
        if (!isCss(*style))
            continue;
        const QString title = style->attribute(QStringLiteral("title"));
        const Certainty inSet =
            title.isEmpty() || (title == preferredTitle && !defaultStyleNamed) ? Certainty::Yes : Certainty::Maybe;
        addSheet(sheetOf(*style),
                 both(both(applied, inSet), mediaQueryHolds(style->attribute(QStringLiteral("media")))));
    }
}

// How deep style rules nest before the reader stops writing out "&" for them: a rule nested
// deeper may apply (Maybe), and its selectors are read only where it declares something.
constexpr int kMaxStyleNesting = 32;

// Turns a sheet's statements into the page's rules, keeping for each block it stands in
// how surely it applies and which style rule its declarations belong to.
class SheetRules : public css::SheetReader {
public:
    SheetRules(PageStyle &style, Certainty medium) : m_style(style) { m_open.emplace_back(medium); }

    css::BlockContents atRuleBlock(const QString &name, const css::TokenRange &prelude, bool nested) override
    {
        Block &around = m_open.back();
        const Certainty sure = both(around.sure, blockCondition(name, prelude));
        if (sure == Certainty::No)
            return css::BlockContents::Skipped;
        const bool scope = name == QLatin1String("scope");
        Block block(sure);
        block.styleRule = nested ? around.styleRule : nullptr;
        block.nesting = scope ? Nesting::Scoped : around.nesting;
        block.layered = around.layered || name == QLatin1String("layer");
        m_open.push_back(std::move(block));
        // An @scope block, like a style rule's, holds declarations (for its root) and rules.
        return nested || scope ? css::BlockContents::StyleContents : css::BlockContents::Rules;
    }

    css::BlockContents styleRuleBlock(const css::TokenRange &prelude) override
    {
        if (prelude.trimmed().empty()) // no selector: a browser drops the rule, nested rules and all
            return css::BlockContents::Skipped;
        m_style.m_detailsContentStyled = m_style.m_detailsContentStyled || namesDetailsContent(prelude);
        Block &around = m_open.back();
        const Block *parent = around.styleRule;
        Block block(around.sure);
        block.prelude = prelude;
        block.styleDepth = parent ? parent->styleDepth + 1 : 1;
        block.layered = around.layered;
        if (block.styleDepth <= kMaxStyleNesting) {
            CssSelector::Context context{around.nesting, nullptr, 0};
            if (parent) {
                context.nesting = Nesting::Nested;
                context.parents = parent->selectors->exact ? &parent->selectors->selectors : nullptr;
                context.parentSpecificity = parent->selectors->highestSpecificity;
            }
            CssSelector::List list = CssSelector::parseList(prelude, context);
            block.sure = both(block.sure, list.sure);
            block.selectors = std::move(list);
        } else {
            block.sure = both(block.sure, Certainty::Maybe);
        }
        m_open.push_back(std::move(block));
        m_open.back().styleRule = &m_open.back();
        return css::BlockContents::StyleContents;
    }

    // Declarations take the weight of each selector of their rule's list, also where they
    // stand after a nested rule or in a nested block; those of an @scope block style its
    // root, which the reader does not read.
    void declarations(const std::vector<css::Declaration> &run) override
    {
        const Block &block = m_open.back();
        if (block.styleRule)
            m_style.addRules(selectorsOf(*block.styleRule).selectors, run, block.sure, block.layered);
        else if (block.nesting == Nesting::Scoped)
            m_style.addRules({CssSelector::mayMatchAny()}, run, both(block.sure, Certainty::Maybe), block.layered);
    }

    // A default namespace other than HTML's makes the sheet's selectors match elements of
    // that namespace only: the reader does not read namespaces, so none of its rules is sure.
    void atRuleStatement(const QString &name, const css::TokenRange &prelude) override
    {
        if (name != QLatin1String("namespace") || m_open.size() > 1)
            return;
        const css::TokenRange value = prelude.trimmed();
        const bool html = value.last == value.first + 1 &&
                          value.tokens->value(value.at(value.first)) == QLatin1String("http://www.w3.org/1999/xhtml");
        if (!html)
            m_open.front().sure = both(m_open.front().sure, Certainty::Maybe);
    }

    void blockClosed() override { m_open.pop_back(); }

private:
    using Nesting = CssSelector::Context::Nesting;
    struct Block {
        explicit Block(Certainty around) : sure(around) {}

        Certainty sure;                             // the conditions and lists around, this block's own included
        std::optional<CssSelector::List> selectors; // a style rule's, read when first needed
        css::TokenRange prelude;                    // a style rule's
        Block *styleRule = nullptr;                 // the style rule whose declarations this block holds
        int styleDepth = 0;                         // a style rule's: the style rules around it, itself included
        Nesting nesting = Nesting::Sheet;           // how a style rule in it reads its selectors
        bool layered = false;                       // in an @layer block
    };

    // The selectors of a style rule; one nested past the depth where "&" is written out is
    // read when it first declares something, "&" kept only as what its element must carry.
    static const CssSelector::List &selectorsOf(Block &rule)
    {
        if (!rule.selectors)
            rule.selectors = CssSelector::parseList(rule.prelude, {Nesting::Nested, nullptr, 0});
        return *rule.selectors;
    }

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

void PageStyle::addRules(const std::vector<CssSelector> &selectors, const std::vector<css::Declaration> &run,
                         Certainty sure, bool layered)
{
    const int order = m_nextOrder++;
    const DisplayAndVisibility declared = displayAndVisibility(run);
    if (!declared.display && !declared.visibility)
        return;
    for (const CssSelector &selector : selectors) {
        const CssSelector::Key key = selector.key();
        QList<int> &bucket = !key.id.isEmpty()          ? m_byId[key.id.toLower()]
                             : !key.className.isEmpty() ? m_byClass[key.className.toLower()]
                             : !key.tag.isEmpty()       ? m_byTag[key.tag]
                                                        : m_forAnyElement;
        bucket.append(int(m_rules.size()));
        m_rules.push_back({selector, sure, layered, declared.display, declared.visibility, order, {}});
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
                        winner.offer(*declared, rule.layered, rule.selector.specificity(), rule.order);
                };
                offer(display, rule.display, hidesDisplay);
                offer(visibility, rule.visibility, hidesVisibility);
            }
        };
        offerRules(m_forAnyElement);
        offerRules(m_byTag.value(element.tag()));
        if (element.hasAttribute(QStringLiteral("id")))
            offerRules(m_byId.value(element.attribute(QStringLiteral("id")).toLower()));
        for (const QString &name : element.classes())
            offerRules(m_byClass.value(name.toLower()));
    }
    const QString inlineStyle = element.attribute(QStringLiteral("style"));
    if (!inlineStyle.isEmpty()) {
        const DisplayAndVisibility own = displayAndVisibility(css::styleAttributeDeclarations(inlineStyle));
        if (own.display)
            display.offerInline(*own.display);
        if (own.visibility)
            visibility.offerInline(*own.visibility);
    }
    Rendering rendering;
    const QString shownAs = display.value();
    rendering.takenOut = hidesDisplay(shownAs) || (shownAs.isEmpty() && element.hasAttribute(QStringLiteral("hidden")));
    rendering.displayedByStyle = !shownAs.isEmpty() && !hidesDisplay(shownAs) && !revertsToBrowser(shownAs);
    const QString seen = visibility.value();
    rendering.visibility = hidesVisibility(seen)      ? Visibility::Hidden
                           : inheritsVisibility(seen) ? Visibility::Inherited
                                                      : Visibility::Visible;
    return rendering;
}

} // namespace browser

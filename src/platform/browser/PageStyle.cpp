#include "platform/browser/PageStyle.h"

#include "platform/browser/Dom.h"
#include "platform/browser/MediaQuery.h"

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

// What ends a statement's prelude: the "{" of its block, the ";" of an at-rule without a
// block (@import, @charset) and, inside a block, the "}" that closes the block. At the
// sheet's own level a "}" is a stray character of the prelude.
QStringView preludeEnds(bool atRule, bool inBlock)
{
    return atRule ? (inBlock ? u"{;}" : u"{;") : (inBlock ? u"{}" : u"{");
}

// Where the statement after `from` starts: past white space and, at the sheet's own level,
// past the "<!--" and "-->" that older sites wrap their sheet in, which a browser skips
// there. Inside a block a marker is part of the statement, which a browser then drops.
qsizetype statementStart(const QString &text, qsizetype from, bool atSheetLevel)
{
    while (from < text.size()) {
        const QStringView rest = QStringView(text).sliced(from);
        const qsizetype marker = atSheetLevel ? css::commentMarkerLength(rest) : 0;
        if (rest.front().isSpace())
            ++from;
        else if (marker > 0)
            from += marker;
        else
            break;
    }
    return from;
}

// How surely the rules in the block of the at-rule `prelude` apply, by its medium alone.
// Other at-rules than these (@font-face, @keyframes, @page, ...) style no element.
Certainty blockMedium(const QString &prelude)
{
    qsizetype nameEnd = 1;
    const QString name = css::readIdent(prelude, nameEnd).toLower();
    if (name == QLatin1String("media"))
        return mediaQueryHolds(prelude.mid(nameEnd));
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

void PageStyle::addSheet(const QString &css, Certainty medium)
{
    if (medium == Certainty::No)
        return;
    const QString text = css::withoutComments(css);
    // The sheet is read in one pass without recursion, so that blocks nested however deep
    // and at-rules however many cost time and memory in proportion to the sheet's length.
    // `open`: how surely each block around the reading applies (the sheet's own medium,
    // then each @media, @supports, ... block it stands in).
    std::vector<Certainty> open{medium};
    qsizetype at = 0;
    while (at < text.size()) {
        const bool inBlock = open.size() > 1;
        const qsizetype start = statementStart(text, at, !inBlock);
        const bool atRule = start < text.size() && text.at(start) == u'@';
        const qsizetype end = css::indexOutside(text, preludeEnds(atRule, inBlock), start);
        if (end < 0)
            return;
        at = end + 1;
        if (text.at(end) == u';')
            continue;
        if (text.at(end) == u'}') {
            open.pop_back();
            continue;
        }
        const QString prelude = text.mid(start, end - start).trimmed();
        if (!atRule) {
            const qsizetype close = css::blockEnd(text, end);
            addRule(prelude, text.mid(end + 1, close - end - 1), open.back());
            at = close + 1;
            continue;
        }
        const Certainty block = both(open.back(), blockMedium(prelude));
        if (block == Certainty::No)
            at = css::blockEnd(text, end) + 1;
        else
            open.push_back(block);
    }
}

void PageStyle::addRule(const QString &selectors, const QString &block, Certainty medium)
{
    const QHash<QString, css::Declaration> declared = css::declarations(block);
    if (!declared.contains(QStringLiteral("display")) && !declared.contains(QStringLiteral("visibility")))
        return;
    QList<CssSelector> read;
    Certainty sure = medium;
    for (const QString &text : css::splitOutside(selectors, u',', true)) {
        const CssSelector::Parsed parsed = CssSelector::parse(text);
        if (parsed.reading == CssSelector::Reading::Read)
            read << *parsed.selector;
        else if (parsed.reading == CssSelector::Reading::Invalid)
            sure = both(sure, Certainty::Maybe); // a browser may drop the whole rule for it
    }
    const auto valueOf = [&declared](const QString &property) {
        const auto found = declared.constFind(property);
        return found == declared.constEnd() ? std::nullopt : std::optional(*found);
    };
    for (const CssSelector &selector : read) {
        const CssSelector::Key key = selector.key();
        QList<int> &bucket = !key.id.isEmpty()          ? m_byId[key.id]
                             : !key.className.isEmpty() ? m_byClass[key.className]
                             : !key.tag.isEmpty()       ? m_byTag[key.tag]
                                                        : m_forAnyElement;
        bucket.append(int(m_rules.size()));
        m_rules.push_back({selector,
                           sure,
                           valueOf(QStringLiteral("display")),
                           valueOf(QStringLiteral("visibility")),
                           int(m_rules.size()),
                           {}});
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
                        winner.offer(*declared, rule.selector.specificity(), rule.order);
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
        const QHash<QString, css::Declaration> own = css::declarations(inlineStyle);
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

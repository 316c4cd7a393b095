#include "platform/browser/CssSelector.h"

#include "platform/browser/CssText.h"
#include "platform/browser/Dom.h"

#include <algorithm>

namespace browser {
namespace {

bool startsIdent(QChar c)
{
    return c.isLetter() || c == u'-' || c == u'_' || c == u'\\' || c.unicode() >= 0x80;
}

bool isCombinator(QChar c)
{
    return c == u'>' || c == u'+' || c == u'~';
}

// Pseudo-elements that CSS 2 wrote with one colon.
bool isLegacyPseudoElement(const QString &name)
{
    return name == QLatin1String("before") || name == QLatin1String("after") || name == QLatin1String("first-line") ||
           name == QLatin1String("first-letter");
}

// The first element child met walking from `begin` to `end`; nullptr when there is none.
template <typename Iterator>
const Node *firstElement(Iterator begin, Iterator end)
{
    const Iterator found =
        std::find_if(begin, end, [](const std::unique_ptr<Node> &child) { return child->isElement(); });
    return found == end ? nullptr : found->get();
}

} // namespace

CssSelector::Parsed CssSelector::parse(const QString &text)
{
    const QString s = text.trimmed();
    QList<Compound> compounds;
    QList<QChar> combinators;
    int specificity = 0;
    bool pseudoElement = false;
    qsizetype at = 0;
    while (true) {
        Compound c;
        bool named = false;
        if (at < s.size() && s.at(at) == u'*') {
            ++at;
            named = true;
        } else if (at < s.size() && startsIdent(s.at(at))) {
            c.tag = css::readIdent(s, at).toLower();
            if (c.tag.isEmpty())
                return {};
            specificity += 1;
            named = true;
        }
        while (at < s.size() && !css::isSpace(s.at(at)) && !isCombinator(s.at(at))) {
            const QChar kind = s.at(at++);
            if (kind == u'[') {
                at = css::blockEnd(s, at - 1) + 1;
                if (at > s.size())
                    return {};
                c.unread = true;
                specificity += 10;
            } else if (kind == u':') {
                const bool doubled = at < s.size() && s.at(at) == u':';
                at += doubled ? 1 : 0;
                const QString name = css::readIdent(s, at).toLower();
                if (name.isEmpty())
                    return {};
                if (at < s.size() && s.at(at) == u'(') {
                    at = css::blockEnd(s, at) + 1;
                    if (at > s.size())
                        return {};
                }
                if (doubled || isLegacyPseudoElement(name))
                    pseudoElement = true;
                else if (name == QLatin1String("first-child"))
                    c.firstChild = true;
                else if (name == QLatin1String("last-child"))
                    c.lastChild = true;
                else
                    c.unread = true;
                specificity += 10;
            } else if (kind == u'.' || kind == u'#') {
                const QString name = css::readIdent(s, at);
                if (name.isEmpty())
                    return {};
                if (kind == u'.') {
                    c.classes << name;
                    specificity += 10;
                } else {
                    if (!c.id.isEmpty() && c.id != name)
                        return {Reading::NoElement, std::nullopt}; // two ids: no element has both
                    c.id = name;
                    specificity += 100;
                }
            } else {
                return {}; // a namespace, a nesting mark, a stray character: not read as a selector
            }
            named = true;
        }
        if (!named)
            return {}; // nothing between two combinators, or at either end
        compounds << c;
        if (at == s.size())
            break;
        QChar combinator = u' ';
        for (; at < s.size() && (css::isSpace(s.at(at)) || isCombinator(s.at(at))); ++at) {
            if (isCombinator(s.at(at))) {
                if (combinator != u' ')
                    return {};
                combinator = s.at(at);
            }
        }
        if (at == s.size())
            return {};
        combinators << combinator;
    }
    if (pseudoElement)
        return {Reading::NoElement, std::nullopt};
    CssSelector selector;
    selector.m_specificity = specificity;
    qsizetype first = 0;
    for (qsizetype i = 0; i < combinators.size(); ++i) {
        if (combinators.at(i) == u'+' || combinators.at(i) == u'~') {
            first = i + 1;
            selector.m_afterSibling = true;
        }
    }
    selector.m_compounds = compounds.mid(first);
    for (qsizetype i = first; i < combinators.size(); ++i)
        selector.m_childOf << (combinators.at(i) == u'>');
    return {Reading::Read, selector};
}

CssSelector::Key CssSelector::key() const
{
    const Compound &subject = m_compounds.last();
    if (!subject.id.isEmpty())
        return {subject.id, {}, {}};
    if (!subject.classes.isEmpty())
        return {{}, subject.classes.first(), {}};
    return {{}, {}, subject.tag};
}

Certainty CssSelector::matches(const Compound &compound, const Node &element)
{
    if (!compound.tag.isEmpty() && compound.tag != element.tag())
        return Certainty::No;
    if (!compound.id.isEmpty() && compound.id != element.attribute(QStringLiteral("id")))
        return Certainty::No;
    const Node *parent = element.parent();
    if (compound.firstChild &&
        (!parent || firstElement(parent->children().begin(), parent->children().end()) != &element))
        return Certainty::No;
    if (compound.lastChild &&
        (!parent || firstElement(parent->children().rbegin(), parent->children().rend()) != &element))
        return Certainty::No;
    if (!compound.classes.isEmpty() && (element.isElement("html") || element.isElement("body")))
        return Certainty::Maybe;
    for (const QString &name : compound.classes)
        if (!element.classes().contains(name))
            return Certainty::No;
    return compound.unread ? Certainty::Maybe : Certainty::Yes;
}

Certainty CssSelector::matches(const std::vector<const Node *> &chain, std::vector<Certainty> &scratch) const
{
    // Right to left over the element and its ancestors: row[p] is how surely the compounds
    // from k on match with compound k taken by chain[p]. Each (compound, ancestor) pair is
    // matched once, so a long selector on a deep page stays cheap.
    const Certainty subject = matches(m_compounds.last(), *chain.front());
    const Certainty bound = m_afterSibling ? Certainty::Maybe : Certainty::Yes;
    if (subject == Certainty::No || m_compounds.size() == 1)
        return both(subject, bound);
    const std::size_t depth = chain.size();
    scratch.assign(2 * depth, Certainty::No);
    Certainty *row = scratch.data();
    Certainty *next = scratch.data() + depth;
    row[0] = subject;
    for (qsizetype k = m_compounds.size() - 2; k >= 0; --k) {
        const bool childOf = m_childOf.at(k);
        Certainty below = row[0]; // the best of row[0 .. p - 1]
        Certainty reached = Certainty::No;
        next[0] = Certainty::No;
        for (std::size_t p = 1; p < depth; ++p) {
            const Certainty from = childOf ? row[p - 1] : below;
            next[p] = from == Certainty::No ? Certainty::No : both(from, matches(m_compounds.at(k), *chain[p]));
            reached = either(reached, next[p]);
            below = either(below, row[p]);
        }
        if (reached == Certainty::No)
            return Certainty::No;
        std::swap(row, next);
    }
    return both(*std::max_element(row, row + depth), bound);
}

} // namespace browser

#include "platform/browser/CssSelector.h"

#include "platform/browser/Dom.h"

#include <algorithm>

namespace browser {
namespace {

// The first element child met walking from `begin` to `end`; nullptr when there is none.
template <typename Iterator>
const Node *firstElement(Iterator begin, Iterator end)
{
    const Iterator found =
        std::find_if(begin, end, [](const std::unique_ptr<Node> &child) { return child->isElement(); });
    return found == end ? nullptr : found->get();
}

// How many of the `rows` rows kept for the ancestors of `before` (root first) stand for
// ancestors of `chain[0]` as well: the two elements share their ancestors from the root
// down to the lowest one they have in common. The walk up from `before` takes one step more
// than the rows it drops, so keeping rows stays in proportion to building them.
std::size_t sharedRows(const Node &before, std::size_t rows, const std::vector<const Node *> &chain)
{
    const std::size_t depth = chain.size() - 1;
    std::size_t kept = std::min(rows, depth);
    if (kept == 0)
        return 0;
    const Node *theirs = &before; // its ancestor on row kept - 1, rows - kept + 1 levels up
    for (std::size_t up = rows - kept + 1; up > 0; --up)
        theirs = theirs->parent();
    while (kept > 0 && theirs != chain[depth - (kept - 1)]) {
        theirs = theirs->parent();
        --kept;
    }
    return kept;
}

// Whether the element's class or id `own` is the selector's `name`: a page without a
// doctype (quirks mode) matches them in any case of ASCII letters, so a name that differs
// only in its case may match.
Certainty sameName(const QString &own, const QString &name)
{
    if (own.size() != name.size())
        return Certainty::No;
    if (own == name)
        return Certainty::Yes;
    return own.compare(name, Qt::CaseInsensitive) == 0 ? Certainty::Maybe : Certainty::No;
}

// Whether the element's classes `own` hold the selector's class `name`.
Certainty carries(const QStringList &own, const QString &name)
{
    Certainty found = Certainty::No;
    for (const QString &each : own) {
        found = either(found, sameName(each, name));
        if (found == Certainty::Yes)
            break;
    }
    return found;
}

} // namespace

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
    Certainty named = Certainty::Yes; // by its id and classes
    if (!compound.id.isEmpty())
        named = sameName(element.attribute(QStringLiteral("id")), compound.id);
    if (named == Certainty::No)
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
    for (const QString &name : compound.classes) {
        named = both(named, carries(element.classes(), name));
        if (named == Certainty::No)
            return Certainty::No;
    }
    return both(named, compound.unread ? Certainty::Maybe : Certainty::Yes);
}

Certainty CssSelector::matches(const std::vector<const Node *> &chain, Ancestry &ancestry) const
{
    const Certainty subject = matches(m_compounds.last(), *chain.front());
    const Certainty bound = m_afterSibling ? Certainty::Maybe : Certainty::Yes;
    if (subject == Certainty::No || m_compounds.size() == 1)
        return both(subject, bound);
    const std::size_t width = std::size_t(m_compounds.size()) - 1; // the compounds before the subject
    const std::size_t depth = chain.size() - 1;                    // the subject's ancestors
    if (width > depth)
        return Certainty::No; // each compound before the subject takes an ancestor of its own
    const auto ancestor = [&](std::size_t fromRoot) { return chain[depth - fromRoot]; };
    // The rows of the ancestors this element shares with the one matched before stay: a node
    // has the same ancestors wherever it is met.
    const std::size_t kept = ancestry.below ? sharedRows(*ancestry.below, ancestry.at.size() / width, chain) : 0;
    ancestry.below = chain.front();
    ancestry.at.resize(depth * width);
    ancestry.atOrAbove.resize(depth * width);
    for (std::size_t row = kept; row < depth; ++row) {
        const Node &node = *ancestor(row);
        const std::size_t start = row * width;
        const std::size_t parent = row == 0 ? 0 : start - width; // where the parent's row starts
        for (std::size_t k = 0; k < width; ++k) {
            // Compound k at this node needs the compounds before it at its parent (">") or
            // at any ancestor (" "); the root has none.
            const Certainty before = k == 0                           ? Certainty::Yes
                                     : row == 0                       ? Certainty::No
                                     : m_childOf.at(qsizetype(k) - 1) ? ancestry.at[parent + k - 1]
                                                                      : ancestry.atOrAbove[parent + k - 1];
            const Certainty here =
                before == Certainty::No ? Certainty::No : both(before, matches(m_compounds.at(qsizetype(k)), node));
            ancestry.at[start + k] = here;
            ancestry.atOrAbove[start + k] = row == 0 ? here : either(ancestry.atOrAbove[parent + k], here);
        }
    }
    const std::size_t last = (depth - 1) * width + width - 1; // the parent's row, the compound before the subject
    const Certainty prefix = m_childOf.last() ? ancestry.at[last] : ancestry.atOrAbove[last];
    return both(both(subject, prefix), bound);
}

} // namespace browser

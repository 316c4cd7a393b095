// What a selector keeps of the ancestors of the elements it is matched against.
#include "platform/browser/CssSelector.h"
#include "platform/browser/Dom.h"

#include <gtest/gtest.h>

#include <malloc.h>

using browser::CssSelector;
using browser::Document;
using browser::Node;

namespace {

// The element and its ancestors up to the page's root element, as the style reader hands
// them to a selector.
std::vector<const Node *> chainOf(const Node &element)
{
    std::vector<const Node *> chain;
    for (const Node *up = &element; up && up->isElement(); up = up->parent())
        chain.push_back(up);
    return chain;
}

// What the C allocator has handed out and not taken back, in bytes.
std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// The <div> elements of the chain that starts at `outer`, outermost first.
std::vector<const Node *> nestedDivs(const Node &outer)
{
    std::vector<const Node *> divs;
    for (const Node *div = &outer; div->isElement("div"); div = div->children().front().get())
        divs.push_back(div);
    return divs;
}

// The rows kept for a deep element go on taking memory while a shallower one is matched
// after it; the style reader bounds the rows by their count, so the count is what they hold.
TEST(CssSelector, TheRowsKeptAreCountedAsTheMemoryTheyHold)
{
    const auto chain = [](int depth) {
        return QStringLiteral("<div>").repeated(depth) + QStringLiteral("x") + QStringLiteral("</div>").repeated(depth);
    };
    const Document page(QStringLiteral("<html><body>") + chain(500) + chain(150) + QStringLiteral("</body></html>"),
                        QUrl(QStringLiteral("http://127.0.0.1/")), "CP932", {});
    std::vector<std::vector<const Node *>> asked; // each <div> of the deep chain in page order, then the shallow one's
    for (const Node *div : nestedDivs(*page.body().children().front()))
        asked.push_back(chainOf(*div));
    asked.push_back(chainOf(*nestedDivs(*page.body().children().back()).back()));
    ASSERT_EQ(asked.size(), 501U);
    ASSERT_EQ(asked.back().size(), 152U);
    // 100 compounds before the subject: a row of 200 bytes for each ancestor.
    const CssSelector selector =
        *CssSelector::parse(QStringLiteral("section ").repeated(100) + QStringLiteral("*")).selector;

    const std::size_t before = heapInUse();
    CssSelector::Ancestry ancestry;
    for (const std::vector<const Node *> &elementAndAncestors : asked)
        EXPECT_EQ(selector.matches(elementAndAncestors, ancestry), browser::Certainty::No);
    const std::size_t held = heapInUse() - before;
    EXPECT_LE(held, ancestry.bytes() + ancestry.bytes() / 50) << "the allocator's own words aside";
}

} // namespace

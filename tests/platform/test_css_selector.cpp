// What a selector keeps of the ancestors of the elements it is matched against.
#include "platform/browser/CssSelector.h"
#include "platform/browser/Dom.h"
#include "platform/browser/PageStyle.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <numeric>
#include <random>

using browser::CssSelector;
using browser::Document;
using browser::Node;
using browser::PageStyle;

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

// A page of random elements and style rules, the same for the same seed: chains of
// `chainDepth` elements, each with a small subtree of siblings beside it at random levels,
// under `rules` rules of descendant, child and sibling combinators.
class RandomPage {
public:
    RandomPage(unsigned seed, int chains, int chainDepth, int rules) : m_random(seed)
    {
        QString sheet;
        for (int i = 0; i < rules; ++i)
            sheet += selector() + pick({"{display:none}", "{display:block}", "{visibility:hidden}",
                                        "{visibility:visible}", "{display:none;visibility:visible}"});
        QString content;
        for (int i = 0; i < chains; ++i)
            content += chain(chainDepth);
        m_html = QStringLiteral("<html><head><style>") + sheet + QStringLiteral("</style></head><body>") + content +
                 QStringLiteral("</body></html>");
    }
    const QString &html() const { return m_html; }

private:
    QString pick(std::initializer_list<const char *> choices)
    {
        std::uniform_int_distribution<std::size_t> index(0, choices.size() - 1);
        return QString::fromUtf8(*(choices.begin() + index(m_random)));
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_random); }

    QString selector()
    {
        // One draw a statement, so that the page does not depend on the order a compiler
        // evaluates operands in.
        QString text = compound();
        for (int more = std::uniform_int_distribution(0, 3)(m_random); more > 0; --more) {
            text += pick({" ", " ", " > ", " > ", " + ", " ~ "});
            text += compound();
        }
        if (chance(0.2))
            text += QStringLiteral(", ") + compound();
        return text;
    }
    QString compound()
    {
        const QString named = pick({"div", "section", "span", "*", ".a", ".b", "div.a", "#x", "section.c"});
        return named + pick({"", "", "", ":first-child", ":last-child"});
    }
    QString openTag(QString &tag)
    {
        tag = pick({"div", "div", "section", "span"});
        return QStringLiteral("<") + tag + pick({"", "", " class=a", " class=b", " class=\"a c\"", " id=x"}) +
               QStringLiteral(">");
    }
    QString subtree(int depth)
    {
        QString tag;
        QString html = openTag(tag);
        for (int children = depth > 0 ? std::uniform_int_distribution(0, 3)(m_random) : 0; children > 0; --children)
            html += subtree(depth - 1);
        return html + QStringLiteral("</") + tag + QStringLiteral(">");
    }
    QString chain(int depth)
    {
        if (depth == 0)
            return QStringLiteral("x");
        QString tag;
        QString html = openTag(tag);
        const bool siblingsFirst = chance(0.5);
        const QString siblings = chance(0.3) ? subtree(3) : QString();
        html += siblingsFirst ? siblings + chain(depth - 1) : chain(depth - 1) + siblings;
        return html + QStringLiteral("</") + tag + QStringLiteral(">");
    }

    std::mt19937 m_random;
    QString m_html;
};

// Every element of the tree under `root`, in page order.
std::vector<const Node *> elementsUnder(const Node &root)
{
    std::vector<const Node *> elements;
    std::vector<const Node *> pending{&root};
    while (!pending.empty()) {
        const Node *node = pending.back();
        pending.pop_back();
        elements.push_back(node);
        for (auto child = node->children().rbegin(); child != node->children().rend(); ++child)
            if ((*child)->isElement())
                pending.push_back(child->get());
    }
    return elements;
}

// The rows a rule keeps for the elements asked before serve the next element only as far
// as the two share their ancestors: asked in page order, backwards, at random, and with
// the rows dropped at their bound on the way, every element renders as it does for a style
// that has kept nothing.
TEST(CssSelector, KeptRowsRenderEveryElementAsAFreshMatchInAnyOrder)
{
    const struct {
        const char *shape;
        unsigned seed;
        int chains;
        int chainDepth;
        int rules;
    } pages[] = {
        {"one deep chain", 1, 1, 60, 6},           {"sibling chains", 2, 4, 25, 8},
        {"many short chains", 3, 12, 6, 5},        {"deep chains, few rules", 4, 3, 40, 2},
        {"deep chains, many rules", 5, 2, 50, 12},
    };
    const struct {
        const char *name;
        std::size_t maxAncestryBytes;
    } bounds[] = {{"kept within the usual bound", PageStyle::kMaxAncestryBytes},
                  {"dropped after every match", 0},
                  {"dropped now and then", 400}};
    const auto same = [](const PageStyle::Rendering &a, const PageStyle::Rendering &b) {
        return a.takenOut == b.takenOut && a.visibility == b.visibility;
    };
    for (const auto &shape : pages) {
        const RandomPage random(shape.seed, shape.chains, shape.chainDepth, shape.rules);
        const Document page(random.html(), QUrl(QStringLiteral("http://127.0.0.1/")), "CP932", {});
        const Node &root = *page.body().parent();
        const std::vector<const Node *> pageOrder = elementsUnder(root);
        std::vector<PageStyle::Rendering> fresh;
        int hidden = 0;
        for (const Node *element : pageOrder) {
            fresh.push_back(PageStyle(root).rendering(*element));
            hidden += fresh.back().takenOut || fresh.back().visibility == PageStyle::Visibility::Hidden ? 1 : 0;
        }
        ASSERT_GT(hidden, 0) << shape.shape << ": a page whose rules hide nothing shows no fault";

        std::vector<std::size_t> inPage(pageOrder.size());
        std::iota(inPage.begin(), inPage.end(), std::size_t(0));
        const std::vector<std::size_t> reverse(inPage.rbegin(), inPage.rend());
        std::vector<std::size_t> shuffled = inPage;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(shape.seed));
        const std::pair<const char *, const std::vector<std::size_t> &> orders[] = {
            {"page order", inPage}, {"reverse order", reverse}, {"random order", shuffled}};
        for (const auto &bound : bounds) {
            for (const auto &[orderName, order] : orders) {
                const PageStyle style(root, bound.maxAncestryBytes);
                int wrong = 0;
                for (const std::size_t index : order)
                    wrong += same(style.rendering(*pageOrder[index]), fresh[index]) ? 0 : 1;
                EXPECT_EQ(wrong, 0) << shape.shape << ", " << orderName << ", " << bound.name;
            }
        }
    }
}

} // namespace

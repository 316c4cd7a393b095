// Reading selectors from the tokens of a rule's prelude, and writing out "&" for nested
// rules.
#include "platform/browser/CssSelector.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace browser {

using css::Token;
using css::TokenRange;
using css::TokenType;

namespace {

constexpr int kFieldBits = 8;
constexpr int kFieldMax = (1 << kFieldBits) - 1;
constexpr int kIdWeight = 1 << (2 * kFieldBits);
constexpr int kClassWeight = 1 << kFieldBits;
constexpr int kTagWeight = 1;
// What "&" weighs where the selectors it stands for are not read: as much as any selector,
// so that a rule that may apply is never taken to lose to one it could beat.
constexpr int kUnknownSpecificity = (kFieldMax * kIdWeight) | (kFieldMax * kClassWeight) | kFieldMax;

// How deep :is(), :not() and the others may nest inside one another before the reader
// stops reading their arguments.
constexpr int kMaxArgumentDepth = 32;
// How many selectors writing out "&" may make of one, and how many compounds one may hold.
constexpr std::size_t kMaxWrittenOut = 64;
constexpr qsizetype kMaxCompounds = 64;

// The sum of two specificities, each count stopping at its largest.
int added(int a, int b)
{
    int sum = 0;
    for (int shift = 0; shift <= 2 * kFieldBits; shift += kFieldBits) {
        const int field = std::min(((a >> shift) & kFieldMax) + ((b >> shift) & kFieldMax), kFieldMax);
        sum |= field << shift;
    }
    return sum;
}

// Pseudo-classes and pseudo-elements every current desktop browser accepts. A browser drops
// a whole rule whose list holds one it does not accept, and browsers differ on the others
// (vendor-prefixed ones above all).
const QSet<QString> kPseudoClasses = {QStringLiteral("active"),
                                      QStringLiteral("any-link"),
                                      QStringLiteral("autofill"),
                                      QStringLiteral("checked"),
                                      QStringLiteral("default"),
                                      QStringLiteral("defined"),
                                      QStringLiteral("disabled"),
                                      QStringLiteral("empty"),
                                      QStringLiteral("enabled"),
                                      QStringLiteral("first-child"),
                                      QStringLiteral("first-of-type"),
                                      QStringLiteral("focus"),
                                      QStringLiteral("focus-visible"),
                                      QStringLiteral("focus-within"),
                                      QStringLiteral("fullscreen"),
                                      QStringLiteral("host"),
                                      QStringLiteral("hover"),
                                      QStringLiteral("in-range"),
                                      QStringLiteral("indeterminate"),
                                      QStringLiteral("invalid"),
                                      QStringLiteral("last-child"),
                                      QStringLiteral("last-of-type"),
                                      QStringLiteral("link"),
                                      QStringLiteral("modal"),
                                      QStringLiteral("only-child"),
                                      QStringLiteral("only-of-type"),
                                      QStringLiteral("optional"),
                                      QStringLiteral("out-of-range"),
                                      QStringLiteral("placeholder-shown"),
                                      QStringLiteral("read-only"),
                                      QStringLiteral("read-write"),
                                      QStringLiteral("required"),
                                      QStringLiteral("root"),
                                      QStringLiteral("scope"),
                                      QStringLiteral("target"),
                                      QStringLiteral("user-invalid"),
                                      QStringLiteral("user-valid"),
                                      QStringLiteral("valid"),
                                      QStringLiteral("visited")};
const QSet<QString> kPseudoElements = {QStringLiteral("after"),
                                       QStringLiteral("backdrop"),
                                       QStringLiteral("before"),
                                       QStringLiteral("cue"),
                                       QStringLiteral("file-selector-button"),
                                       QStringLiteral("first-letter"),
                                       QStringLiteral("first-line"),
                                       QStringLiteral("marker"),
                                       QStringLiteral("placeholder"),
                                       QStringLiteral("selection")};

// Pseudo-elements that CSS 2 wrote with one colon.
bool isLegacyPseudoElement(const QString &name)
{
    return name == QLatin1String("before") || name == QLatin1String("after") || name == QLatin1String("first-line") ||
           name == QLatin1String("first-letter");
}

bool isNthPseudoClass(const QString &name)
{
    return name == QLatin1String("nth-child") || name == QLatin1String("nth-last-child") ||
           name == QLatin1String("nth-of-type") || name == QLatin1String("nth-last-of-type");
}

// "odd", "even", "3", "2n+1", "-n + 3", as :nth-child() takes them.
bool isAnPlusB(QStringView text)
{
    static const QRegularExpression form(QStringLiteral(R"(^(odd|even|[+-]?\d+|[+-]?\d*n(\s*[+-]\s*\d+)?)$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return form.match(text.trimmed()).hasMatch();
}

} // namespace

// One selector as written, before "&" is written out.
struct WrittenSelector {
    struct Part {
        CssSelector::Compound compound;
        bool nesting = false; // the compound holds "&"
    };
    std::vector<Part> parts;
    std::vector<QChar> combinators; // before parts 1.., " " for a descendant
    QChar leading;                  // a combinator before the first compound, as in "> b"
    int specificity = 0;            // "&" counted as what it stands for
    bool nestingInArguments = false;
    bool pseudoElement = false;
    bool mayBeDropped = false; // a pseudo some desktop browser does not accept
    bool neverMatches = false; // two ids
};

// A selector sequence being put together: compounds and the combinators between them.
struct Sequence {
    QList<CssSelector::Compound> compounds;
    std::vector<QChar> combinators;
    bool afterSibling = false; // what stands left of it is not read
};

class SelectorParser {
public:
    SelectorParser(const CssSelector::Context &context, int depth) : m_context(context), m_depth(depth) {}

    CssSelector::List list(const TokenRange &prelude) const
    {
        CssSelector::List list;
        const std::vector<TokenRange> parts = prelude.splitAtCommas();
        list.selectors.reserve(parts.size());
        for (const TokenRange &part : parts) {
            const std::optional<WrittenSelector> written = read(part, m_context.nesting != Nesting::Sheet);
            if (!written) {
                list.sure = Certainty::Maybe; // a browser drops the whole rule for it
                list.exact = false;
                continue;
            }
            if (written->mayBeDropped)
                list.sure = Certainty::Maybe;
            if (!written->pseudoElement && !written->neverMatches)
                writeOut(*written, list);
        }
        for (const CssSelector &selector : list.selectors)
            list.highestSpecificity = std::max(list.highestSpecificity, selector.m_specificity);
        return list;
    }

    // One complex selector; nothing where it is none. `relative`: it may start with a
    // combinator.
    std::optional<WrittenSelector> read(const TokenRange &whole, bool relative) const
    {
        const TokenRange range = whole.trimmed();
        if (range.empty())
            return std::nullopt;
        WrittenSelector written;
        std::size_t i = range.first;
        if (const QChar c = combinatorAt(range, i); !c.isNull()) {
            if (!relative)
                return std::nullopt;
            written.leading = c;
            i = pastSpace(range, i + 1);
        }
        while (true) {
            WrittenSelector::Part part;
            bool any = false;
            while (i < range.last && range.at(i).type != TokenType::Whitespace && combinatorAt(range, i).isNull()) {
                if (!readSimple(range, i, part, written, any))
                    return std::nullopt;
                any = true;
            }
            if (!any)
                return std::nullopt; // nothing between two combinators, or at the end
            written.parts.push_back(std::move(part));
            if (i >= range.last)
                break;
            if (written.pseudoElement)
                return std::nullopt; // nothing stands below a pseudo-element
            QChar combinator = u' ';
            for (; i < range.last; ++i) {
                const QChar c = combinatorAt(range, i);
                if (range.at(i).type != TokenType::Whitespace && c.isNull())
                    break;
                if (!c.isNull()) {
                    if (combinator != u' ')
                        return std::nullopt;
                    combinator = c;
                }
            }
            if (i >= range.last)
                return std::nullopt;
            written.combinators.push_back(combinator);
        }
        return written;
    }

private:
    using Nesting = CssSelector::Context::Nesting;

    static std::size_t pastSpace(const TokenRange &range, std::size_t i)
    {
        while (i < range.last && range.at(i).type == TokenType::Whitespace)
            ++i;
        return i;
    }

    static QChar combinatorAt(const TokenRange &range, std::size_t i)
    {
        for (const QChar c : {u'>', u'+', u'~'})
            if (range.tokens->isDelim(range.at(i), c))
                return c;
        return {};
    }

    // What "&" weighs.
    int nestingSpecificity() const
    {
        if (m_context.nesting == Nesting::Sheet)
            return kClassWeight; // the page's root, as :scope
        return m_context.parents ? m_context.parentSpecificity : kUnknownSpecificity;
    }

    // One simple selector at `i` into `part`; `i` moves past it. False where it is none.
    bool readSimple(const TokenRange &range, std::size_t &i, WrittenSelector::Part &part, WrittenSelector &written,
                    bool any) const
    {
        const css::Tokens &tokens = *range.tokens;
        const Token &token = range.at(i);
        if (written.pseudoElement && token.type != TokenType::Colon)
            return false; // only pseudo-classes and pseudo-elements follow a pseudo-element
        const auto isTypeAt = [&](std::size_t at) {
            return at < range.last && (range.at(at).type == TokenType::Ident || tokens.isDelim(range.at(at), u'*'));
        };
        const auto isBarAt = [&](std::size_t at) { return at < range.last && tokens.isDelim(range.at(at), u'|'); };
        if (isTypeAt(i) || isBarAt(i)) {
            if (any)
                return false; // a type comes first
            // "ns|div", "*|div", "|div": a namespace, which the reader does not read, and
            // which a browser drops the rule for where the sheet has not declared it.
            const std::size_t name = isBarAt(i) ? i + 1 : isBarAt(i + 1) ? i + 2 : i;
            if (name != i) {
                if (!isTypeAt(name) || isBarAt(name + 1))
                    return false;
                part.compound.unread = true;
                written.mayBeDropped = true;
            } else {
                part.compound.tag = token.type == TokenType::Ident ? tokens.lowerValue(token) : QString();
            }
            if (range.at(name).type == TokenType::Ident)
                written.specificity = added(written.specificity, kTagWeight);
            i = name + 1;
            return true;
        }
        if (tokens.isDelim(token, u'&')) {
            part.nesting = true;
            written.specificity = added(written.specificity, nestingSpecificity());
            ++i;
            return true;
        }
        if (tokens.isDelim(token, u'.')) {
            if (i + 1 >= range.last || range.at(i + 1).type != TokenType::Ident)
                return false;
            part.compound.classes << tokens.value(range.at(i + 1));
            written.specificity = added(written.specificity, kClassWeight);
            i += 2;
            return true;
        }
        if (token.type == TokenType::Hash) {
            if (!token.idHash)
                return false;
            const QString id = tokens.value(token);
            written.neverMatches = written.neverMatches || (!part.compound.id.isEmpty() && part.compound.id != id);
            part.compound.id = id;
            written.specificity = added(written.specificity, kIdWeight);
            ++i;
            return true;
        }
        if (token.type == TokenType::OpenSquare) {
            if (!isAttributeSelector(range.inside(i), written))
                return false;
            part.compound.unread = true;
            written.specificity = added(written.specificity, kClassWeight);
            i = range.next(i);
            return true;
        }
        if (token.type == TokenType::Colon)
            return readPseudo(range, i, part, written);
        return false;
    }

    // "[name]", "[name=value]", "[name~="value" i]" and the other matchers; a namespace
    // before the name ("[*|name]", "[|name]", "[ns|name]") may make a browser drop the rule.
    static bool isAttributeSelector(const TokenRange &inside, WrittenSelector &written)
    {
        const css::Tokens &tokens = *inside.tokens;
        std::size_t i = pastSpace(inside, inside.first);
        const auto isBarAt = [&](std::size_t at) {
            return at + 1 < inside.last && tokens.isDelim(inside.at(at), u'|') &&
                   !tokens.isDelim(inside.at(at + 1), u'=');
        };
        if (i < inside.last && (isBarAt(i) || isBarAt(i + 1))) {
            const bool prefixed = !isBarAt(i);
            if (prefixed && inside.at(i).type != TokenType::Ident && !tokens.isDelim(inside.at(i), u'*'))
                return false;
            i += prefixed ? 2 : 1;
            written.mayBeDropped = true;
        }
        if (i >= inside.last || inside.at(i).type != TokenType::Ident)
            return false;
        i = pastSpace(inside, i + 1);
        if (i >= inside.last)
            return true;
        if (!tokens.isDelim(inside.at(i), u'=')) {
            const bool matcher = std::any_of(std::begin(u"~|^$*"), std::end(u"~|^$*") - 1,
                                             [&](char16_t c) { return tokens.isDelim(inside.at(i), c); });
            if (!matcher || i + 1 >= inside.last || !tokens.isDelim(inside.at(i + 1), u'='))
                return false;
            ++i;
        }
        i = pastSpace(inside, i + 1);
        if (i >= inside.last || (inside.at(i).type != TokenType::Ident && inside.at(i).type != TokenType::String))
            return false;
        i = pastSpace(inside, i + 1);
        if (i < inside.last && inside.at(i).type == TokenType::Ident) {
            const QString flag = tokens.lowerValue(inside.at(i));
            if (flag != QLatin1String("i") && flag != QLatin1String("s"))
                return false;
            written.mayBeDropped = written.mayBeDropped || flag == QLatin1String("s"); // not every browser takes "s"
            i = pastSpace(inside, i + 1);
        }
        return i >= inside.last;
    }

    bool readPseudo(const TokenRange &range, std::size_t &i, WrittenSelector::Part &part,
                    WrittenSelector &written) const
    {
        const css::Tokens &tokens = *range.tokens;
        std::size_t at = i + 1;
        const bool doubled = at < range.last && range.at(at).type == TokenType::Colon;
        at += doubled ? 1 : 0;
        if (at >= range.last)
            return false;
        const Token &name = range.at(at);
        if (name.type != TokenType::Ident && name.type != TokenType::Function)
            return false;
        const QString lower = tokens.lowerValue(name);
        const bool function = name.type == TokenType::Function;
        i = range.next(at);
        if (doubled || (!function && isLegacyPseudoElement(lower))) {
            written.pseudoElement = true;
            written.specificity = added(written.specificity, kTagWeight);
            // Browsers differ on what the functional ones (::part(), ::slotted(), ...) take.
            written.mayBeDropped = written.mayBeDropped || function || !kPseudoElements.contains(lower);
            return true;
        }
        if (!function) {
            if (lower == QLatin1String("first-child"))
                part.compound.firstChild = true;
            else if (lower == QLatin1String("last-child"))
                part.compound.lastChild = true;
            else
                part.compound.unread = true;
            written.mayBeDropped = written.mayBeDropped || !kPseudoClasses.contains(lower);
            written.specificity = added(written.specificity, kClassWeight);
            return true;
        }
        part.compound.unread = true;
        return readFunctionalPseudoClass(lower, range.inside(at), written);
    }

    bool readFunctionalPseudoClass(const QString &name, const TokenRange &arguments, WrittenSelector &written) const
    {
        const bool forgiving = name == QLatin1String("is") || name == QLatin1String("where");
        if (forgiving || name == QLatin1String("not") || name == QLatin1String("has")) {
            int highest = 0;
            if (!readArguments(arguments, forgiving, name == QLatin1String("has"), written, highest))
                return false;
            if (name != QLatin1String("where"))
                written.specificity = added(written.specificity, highest);
            return true;
        }
        written.specificity = added(written.specificity, kClassWeight);
        if (isNthPseudoClass(name)) {
            // "An+B", and for the -child ones "An+B of S", S a selector list.
            std::size_t of = arguments.first;
            while (of < arguments.last && !(arguments.at(of).type == TokenType::Ident &&
                                            arguments.tokens->lowerValue(arguments.at(of)) == QLatin1String("of")))
                of = arguments.next(of);
            // A form the reader does not make out (comments, escapes) may still be one a
            // browser takes: the rule may be dropped.
            if (!isAnPlusB(arguments.tokens->text(arguments.first, of)))
                written.mayBeDropped = true;
            if (of == arguments.last)
                return true;
            int highest = 0;
            const bool ofChild = name.endsWith(QLatin1String("child"));
            if (!ofChild || !readArguments({arguments.tokens, of + 1, arguments.last}, false, false, written, highest))
                return false;
            written.specificity = added(written.specificity, highest);
            return true;
        }
        // :lang(ja) and :dir(rtl) with one name; their other forms, and any other function,
        // some browser does not accept.
        const TokenRange argument = arguments.trimmed();
        const bool oneName =
            argument.last == argument.first + 1 && argument.at(argument.first).type == TokenType::Ident;
        const bool read = (name == QLatin1String("lang") || name == QLatin1String("dir")) && oneName;
        written.mayBeDropped = written.mayBeDropped || !read;
        return true;
    }

    // The selector list inside :is(), :where(), :not() or :has(): each must be a selector
    // (none a pseudo-element), but in the forgiving :is() and :where(), where one that is
    // not drops only itself. `highest`: the highest specificity among them.
    bool readArguments(const TokenRange &arguments, bool forgiving, bool relative, WrittenSelector &written,
                       int &highest) const
    {
        if (m_depth >= kMaxArgumentDepth)
            return forgiving;
        const SelectorParser inner(m_context, m_depth + 1);
        bool any = false;
        for (const TokenRange &part : arguments.splitAtCommas()) {
            const std::optional<WrittenSelector> argument = inner.read(part, relative);
            if (!argument || argument->pseudoElement) {
                if (!forgiving)
                    return false;
                continue;
            }
            any = true;
            written.mayBeDropped = written.mayBeDropped || (argument->mayBeDropped && !forgiving);
            written.nestingInArguments = written.nestingInArguments || argument->nestingInArguments ||
                                         std::any_of(argument->parts.begin(), argument->parts.end(),
                                                     [](const WrittenSelector::Part &p) { return p.nesting; });
            highest = std::max(highest, argument->specificity);
        }
        return any || forgiving;
    }

    // The selectors `written` stands for, "&" written out, added to `list`.
    void writeOut(const WrittenSelector &written, CssSelector::List &list) const
    {
        const bool nested = m_context.nesting == Nesting::Nested;
        const std::size_t ampersands =
            std::count_if(written.parts.begin(), written.parts.end(), [](const auto &p) { return p.nesting; });
        // A nested selector without "&", or one led by a combinator, stands as if "&" led it.
        const bool implied = nested && ((ampersands == 0 && !written.nestingInArguments) || !written.leading.isNull());
        const int specificity = added(written.specificity, implied ? nestingSpecificity() : 0);
        const std::vector<CssSelector> *parents = nested ? m_context.parents : nullptr;
        std::size_t combinations = 1;
        for (std::size_t k = 0; parents && k < ampersands + (implied ? 1 : 0); ++k)
            combinations = std::min(combinations * std::max<std::size_t>(parents->size(), 1), kMaxWrittenOut + 1);
        if (!parents || combinations > kMaxWrittenOut) {
            if (nested)
                list.exact = false;
            const bool scopeRoot = m_context.nesting == Nesting::Scoped && !written.leading.isNull();
            addSelector(unreadNesting(written, implied || scopeRoot), specificity, list);
            return;
        }
        // Each choice of one parent selector for each "&", the implied one first.
        std::vector<std::size_t> choice(ampersands + (implied ? 1 : 0), 0);
        if (!choice.empty() && parents->empty())
            return; // "&" stands for no element
        while (true) {
            if (std::optional<Sequence> sequence = withParents(written, implied, choice, list.exact))
                addSelector(std::move(*sequence), specificity, list);
            std::size_t k = 0;
            for (; k < choice.size() && ++choice[k] == parents->size(); ++k)
                choice[k] = 0;
            if (k == choice.size())
                return;
        }
    }

    // `written` with each "&" kept only as a compound not read (Maybe), and with such a
    // compound before it where `prefixed` (an "&" implied, or the root of an @scope).
    static Sequence unreadNesting(const WrittenSelector &written, bool prefixed)
    {
        Sequence sequence;
        sequence.compounds.reserve(qsizetype(written.parts.size()) + 1);
        if (prefixed) {
            sequence.compounds << unreadCompound();
            sequence.combinators.push_back(written.leading.isNull() ? u' ' : written.leading);
        }
        for (std::size_t k = 0; k < written.parts.size(); ++k) {
            CssSelector::Compound compound = written.parts[k].compound;
            compound.unread = compound.unread || written.parts[k].nesting;
            sequence.compounds << compound;
            if (k + 1 < written.parts.size())
                sequence.combinators.push_back(written.combinators[k]);
        }
        return sequence;
    }

    static CssSelector::Compound unreadCompound()
    {
        CssSelector::Compound compound;
        compound.unread = true;
        return compound;
    }

    // `written` with its "&" written out by the parents `choice` names; nothing where the
    // compounds cannot meet in one element. `exact` turns false where an "&" is kept only as
    // what its element must carry.
    std::optional<Sequence> withParents(const WrittenSelector &written, bool implied,
                                        const std::vector<std::size_t> &choice, bool &exact) const
    {
        const std::vector<CssSelector> &parents = *m_context.parents;
        std::size_t next = 0;
        Sequence sequence;
        const auto appendParent = [&](const CssSelector &parent) {
            sequence.compounds = parent.m_compounds;
            for (const bool child : parent.m_childOf)
                sequence.combinators.push_back(child ? u'>' : u' ');
            sequence.afterSibling = parent.m_afterSibling;
        };
        if (implied) {
            appendParent(parents[choice[next++]]);
            sequence.combinators.push_back(written.leading.isNull() ? u' ' : written.leading);
        }
        for (std::size_t k = 0; k < written.parts.size(); ++k) {
            const WrittenSelector::Part &part = written.parts[k];
            CssSelector::Compound compound = part.compound;
            if (part.nesting) {
                const CssSelector &parent = parents[choice[next++]];
                if (k == 0 && !implied) {
                    appendParent(parent);
                    if (!merge(compound, sequence.compounds.last()))
                        return std::nullopt;
                    sequence.compounds.removeLast();
                } else if (parent.m_compounds.size() == 1 && !parent.m_afterSibling) {
                    if (!merge(compound, parent.m_compounds.last()))
                        return std::nullopt;
                } else {
                    exact = false;
                    if (!merge(compound, parent.m_compounds.last()))
                        return std::nullopt;
                    compound.unread = true;
                }
            }
            sequence.compounds << compound;
            if (k + 1 < written.parts.size())
                sequence.combinators.push_back(written.combinators[k]);
        }
        if (sequence.compounds.size() > kMaxCompounds) {
            exact = false;
            return unreadNesting(written, implied);
        }
        return sequence;
    }

    // `into` also carries what `other` asks; false where no element can carry both.
    static bool merge(CssSelector::Compound &into, const CssSelector::Compound &other)
    {
        if (!into.tag.isEmpty() && !other.tag.isEmpty() && into.tag != other.tag)
            return false;
        if (!into.id.isEmpty() && !other.id.isEmpty() && into.id != other.id)
            return false;
        if (into.tag.isEmpty())
            into.tag = other.tag;
        if (into.id.isEmpty())
            into.id = other.id;
        for (const QString &name : other.classes)
            if (!into.classes.contains(name))
                into.classes << name;
        into.firstChild = into.firstChild || other.firstChild;
        into.lastChild = into.lastChild || other.lastChild;
        into.unread = into.unread || other.unread;
        return true;
    }

    // The selector the sequence makes: what stands left of its last sibling combinator is
    // not read.
    static void addSelector(Sequence sequence, int specificity, CssSelector::List &list)
    {
        CssSelector selector;
        selector.m_specificity = specificity;
        selector.m_afterSibling = sequence.afterSibling;
        qsizetype first = 0;
        for (std::size_t k = 0; k < sequence.combinators.size(); ++k) {
            if (sequence.combinators[k] == u'+' || sequence.combinators[k] == u'~') {
                first = qsizetype(k) + 1;
                selector.m_afterSibling = true;
            }
        }
        selector.m_compounds = first == 0 ? std::move(sequence.compounds) : sequence.compounds.mid(first);
        for (std::size_t k = std::size_t(first); k < sequence.combinators.size(); ++k)
            selector.m_childOf << (sequence.combinators[k] == u'>');
        list.selectors.push_back(std::move(selector));
    }

    const CssSelector::Context &m_context;
    const int m_depth;
};

CssSelector CssSelector::mayMatchAny()
{
    CssSelector selector;
    Compound any;
    any.unread = true;
    selector.m_compounds << any;
    return selector;
}

CssSelector::List CssSelector::parseList(const css::TokenRange &prelude, const Context &context)
{
    return SelectorParser(context, 0).list(prelude);
}

CssSelector::Parsed CssSelector::parse(const QString &text)
{
    const css::Tokens tokens(text);
    const List list = parseList(css::wholeRange(tokens), {});
    if (list.selectors.size() == 1 && list.exact)
        return {Reading::Read, list.selectors.front()};
    return {list.exact ? Reading::NoElement : Reading::Invalid, std::nullopt};
}

} // namespace browser

#include "platform/browser/Dom.h"
#include "platform/browser/FormData.h"

#include <gtest/gtest.h>

#include <optional>

using browser::Document;
using browser::NavigationRequest;
using browser::Node;

namespace {

// A page whose navigations are caught instead of made.
struct Page {
    explicit Page(const QString &html, const QByteArray &charset = "CP932")
        : document(html, QUrl(QStringLiteral("http://127.0.0.1/ETGate/page?x=1")), charset,
                   [this](const NavigationRequest &request) { navigations.append(request); })
    {
    }
    Node &named(const char *name) { return document.elementNamed(QString::fromUtf8(name)); }

    QList<NavigationRequest> navigations;
    Document document;
};

struct MarkupCase {
    const char *source;   // body content as the site sends it
    const char *expected; // the body's innerHTML
};

class BodyMarkup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(BodyMarkup, SerialisesAsThePageDriversExpect)
{
    const Page page(QStringLiteral("<html><body>") + QString::fromUtf8(GetParam().source) +
                    QStringLiteral("</body></html>"));
    EXPECT_EQ(page.document.bodyInnerHTML(), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Markup, BodyMarkup,
                         ::testing::Values(
                             // A cell with an attribute keeps "<td " with its blank; tags come out in lower case.
                             MarkupCase{"<TABLE><TR><TD CLASS=v>1</TD></TR></TABLE>",
                                        "<table><tbody><tr><td class=\"v\">1</td></tr></tbody></table>"},
                             // Attributes in source order, each after one blank, values quoted and escaped.
                             MarkupCase{"<p id=a title='say \"hi\"' class=b>x</p>",
                                        "<p id=\"a\" title=\"say &quot;hi&quot;\" class=\"b\">x</p>"},
                             // A no-break space is written as &nbsp;, text is escaped.
                             MarkupCase{"<p>a&nbsp;b &lt; c &amp; d</p>", "<p>a&nbsp;b &lt; c &amp; d</p>"},
                             // Whitespace between rows and cells is kept.
                             MarkupCase{"<table>\n<tr>\n  <td>1</td>\n</tr>\n</table>",
                                        "<table>\n<tbody><tr>\n  <td>1</td>\n</tr>\n</tbody></table>"},
                             // Void elements have no end tag.
                             MarkupCase{"a<BR>b<img src=x.gif><input type=text name=q>",
                                        "a<br>b<img src=\"x.gif\"><input type=\"text\" name=\"q\">"},
                             // Japanese text as it is; comments kept.
                             MarkupCase{"<b>現金残高</b><!-- note -->", "<b>現金残高</b><!-- note -->"},
                             // Script text is not escaped.
                             MarkupCase{"<script>if (a < b) x();</script>", "<script>if (a < b) x();</script>"}));

// What the page shows: comments, scripts and styles, wherever they stand, are left out.
TEST(BrowserDom, ContentMarkupLeavesOutCommentsScriptsAndStyles)
{
    const Page page(QStringLiteral("<html><head><style>p{}</style></head><body><!-- ご注文を受け付けました -->"
                                   "<p>買付余力が<!-- x -->不足<script>var t = '<td >777777';</script></p>"
                                   "<style>.ok{}</style><table><tr><td >1</td></tr></table></body></html>"));
    EXPECT_EQ(page.document.bodyContentHTML(),
              QStringLiteral("<p>買付余力が不足</p><table><tbody><tr><td>1</td></tr></tbody></table>"));
    EXPECT_TRUE(page.document.bodyInnerHTML().contains(QStringLiteral("777777"))) << "the markup keeps them";
}

struct ContentCase {
    const char *source;   // body content as the site sends it
    const char *expected; // the body's content markup
};

class ShownContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ShownContent, HoldsOnlyWhatABrowserShows)
{
    const Page page(QStringLiteral("<html><body>") + QString::fromUtf8(GetParam().source) +
                    QStringLiteral("</body></html>"));
    EXPECT_EQ(page.document.bodyContentHTML().toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Content, ShownContent,
    ::testing::Values(
        // Attributes keep their names, never their values: a value is not shown text.
        ContentCase{"<td class=v>1</td><input type=hidden value=\"ご注文を受け付けました\">", "1<input type value>"},
        // What a browser shows in place of an image, a button and a text field follows its tag.
        ContentCase{"<h1><img src=t.gif alt=\"お客様サイトへログイン\"></h1>",
                    "<h1><img src alt>お客様サイトへログイン</h1>"},
        ContentCase{"<input type=image src=b.gif alt=\"ログイン\"><map><area href=x alt=\"注文\"></map>",
                    "<input type src alt>ログイン<map><area href alt>注文</map>"},
        ContentCase{
            "<input type=submit value=\"サイトへログイン\"><input type=reset value=r><input type=button value=b>",
            "<input type value>サイトへログイン<input type value>r<input type value>b"},
        ContentCase{"<input value=\"a&lt;b\" readonly><input type=text value=t><input type=search value=s>",
                    "<input value readonly>a&lt;b<input type value>t<input type value>s"},
        ContentCase{"<input type=password value=pw><input type=checkbox value=c><input type=radio value=r>"
                    "<input type=file value=f>",
                    "<input type value><input type value><input type value><input type value>"},
        ContentCase{"<span style=\"visibility:hidden\"><img alt=x></span><div hidden><input value=y></div>", ""},
        ContentCase{"<table><tr><td class=v>1</td></tr></table>",
                    "<table><tbody><tr><td class>1</td></tr></tbody></table>"},
        // Elements a browser never renders, with everything inside them.
        ContentCase{"a<template><p>ご注文を受け付けました</p></template>b", "ab"},
        ContentCase{"a<noscript>ご注文を受け付けました</noscript>b", "ab"},
        ContentCase{"a<noframes>ご注文を受け付けました</noframes>b<noembed>x</noembed>", "ab"},
        ContentCase{"a<iframe src=x>ご注文を受け付けました</iframe>b", "ab"},
        ContentCase{"a<title>ご注文</title><datalist><option>x</option></datalist>b", "ab"},
        ContentCase{"a<dialog>ご注文</dialog><dialog open>c</dialog>b", "a<dialog open>c</dialog>b"},
        ContentCase{"<details><summary>s</summary>ご注文</details>", "<details><summary>s</summary></details>"},
        ContentCase{"<details open><summary>s</summary>t</details>", "<details open><summary>s</summary>t</details>"},
        ContentCase{"<details>a<p>b</p><summary>s</summary><summary>t</summary>c</details>",
                    "<details><summary>s</summary></details>"},
        ContentCase{"<details><p>a</p></details>", "<details></details>"},
        // Fallback content of canvas and media is shown only where they cannot be; a desktop
        // browser runs no plug-ins, so an <object> shows its fallback.
        ContentCase{"a<canvas>ご注文</canvas><video>v</video><audio>u</audio><object data=x>o</object>b",
                    "a<object data>o</object>b"},
        // The hidden attribute, and an inline style that takes the element out of the page.
        ContentCase{"a<div hidden>ご注文</div><p hidden=\"\">x</p>b", "ab"},
        ContentCase{"a<div style=\"display:none\">ご注文</div>b", "ab"},
        ContentCase{"a<div style=\"COLOR: red; Display : None !important\">x</div>b", "ab"},
        ContentCase{"a<div style=\"display:none;display:block\">x</div>b", "a<div style>x</div>b"},
        ContentCase{"a<div style=\"display:none!important;display:block\">x</div>b", "ab"},
        ContentCase{"a<div style=\"display:inline\">x</div>b", "a<div style>x</div>b"},
        ContentCase{"a<span style=\"visibility:hidden\">x<i>y</i></span>b", "ab"},
        ContentCase{"a<span style=\"visibility: collapse\">x</span>b", "ab"},
        // An invisible element still shows a descendant that makes itself visible again.
        ContentCase{"<div style=\"visibility:hidden\">x<p style=\"visibility:visible\">y</p></div>", "<p style>y</p>"},
        // A style that merely names the words is no hiding.
        ContentCase{"<p style=\"font-family: none\" title=\"display:none\">x</p>", "<p style title>x</p>"},
        // Inline styles are read with their comments and escapes as CSS reads them.
        ContentCase{"a<div style=\"display:/**/none\">x</div>b", "ab"},
        ContentCase{"a<div style=\"display:n\\6f ne\">x</div><div style=\"d\\isplay:\\4E\\4f\\4E\\45\">y</div>b", "ab"},
        ContentCase{"a<div style=\"visibility:/* x */hidden\">x</div>b", "ab"},
        ContentCase{"a<div style=\"dis/**/play:none\">x</div><div style=\"color:red\\;display:none\">y</div>b",
                    "a<div style>x</div><div style>y</div>b"},
        // A style attribute is a plain list of declarations, each running to its ";": a "}"
        // or a block in one spoils it, an at-rule ends at its block.
        ContentCase{"a<div style=\"display:none}\">x</div><div style=\"{}display:none\">y</div>"
                    "<div style=\"a{} display:none\">z</div>b",
                    "a<div style>x</div><div style>y</div><div style>z</div>b"},
        ContentCase{"a<div style=\"display:none;}display:none!important;display:block\">x</div>b",
                    "a<div style>x</div>b"},
        ContentCase{"a<div style=\"x{};display:none\">x</div><div style=\"@foo{}display:none\">y</div>b", "ab"},
        // Simple rules of the page's style sheets: a tag, classes, an id.
        ContentCase{"<style>.ok{display:none}</style>a<p class=\"x ok\">ご注文</p><p class=okay>b</p>",
                    "a<p class>b</p>"},
        ContentCase{"<style>#okMessage { display : none }</style><p id=okMessage>x</p><p id=other>y</p>",
                    "<p id>y</p>"},
        ContentCase{
            "<style>/* a */ i, span.m { visibility: hidden } </style><i>x</i><span class=m>y</span><span>z</span>",
            "<span>z</span>"},
        ContentCase{
            "<style>.o\\6b{display:none} DIV#m.ok{display:none}</style><b class=ok>x</b><div id=m class=ok>y</div>",
            ""},
        // The cascade: important first, then the inline style, then id, class and tag, then order.
        ContentCase{"<style>.ok{display:none}</style><p class=ok style=\"display:block\">x</p>",
                    "<p class style>x</p>"},
        ContentCase{"<style>.ok{display:none!important}</style><p class=ok style=\"display:block\">x</p>", ""},
        ContentCase{"<style>#m{display:block} .ok{display:none}</style><p id=m class=ok>x</p>", "<p id class>x</p>"},
        ContentCase{"<style>.ok{display:none} p{display:block}</style><p class=ok>x</p>", ""},
        ContentCase{"<style>p{display:none} p{display:block}</style><p>x</p>", "<p>x</p>"},
        ContentCase{"<style>.shown{display:block}</style><p hidden class=shown>x</p>", "<p hidden class>x</p>"},
        // Descendant and child combinators, :first-child and :last-child.
        ContentCase{"<style>div .ok{display:none} p>b{display:none}</style>"
                    "<div><span><b class=ok>x</b></span></div><p><b>y</b><i><b>z</b></i></p><b class=ok>w</b>",
                    "<div><span></span></div><p><i><b>z</b></i></p><b class>w</b>"},
        ContentCase{"<style>.w > div.t:first-child { display: none } li:last-child{visibility:hidden}</style>"
                    "<div class=w><div class=t>x</div><div class=t>y</div></div><ul><li>a</li><li>b</li></ul>",
                    "<div class><div class>y</div></div><ul><li>a</li></ul>"},
        ContentCase{"<style>#m .x{display:none} .x{display:block}</style><div id=m><p class=x>x</p></div>",
                    "<div id></div>"},
        // Each element is matched against its own ancestors, wherever the one before it stood.
        ContentCase{"<style>.x > .y .z{display:none}</style><div class=x><p class=y><b class=z>1</b></p></div>"
                    "<div><p class=y><b class=z>2</b></p></div><div class=x><div><p class=y><i><b class=z>3</b></i>"
                    "</p></div></div><div class=x><p class=y><i><b class=z>4</b></i></p></div>",
                    "<div class><p class></p></div><div><p class><b class>2</b></p></div><div class><div><p class><i>"
                    "<b class>3</b></i></p></div></div><div class><p class><i></i></p></div>"},
        // "*" is every element; a pseudo-element styles no element.
        ContentCase{"<style>* { display: none }</style>a<b>x</b>", "a"},
        ContentCase{"<style>b::before, b:after, b::marker { display: none }</style><b>x</b>", "<b>x</b>"},
        // A selector list keeps the selectors that are read; what the reader does not read
        // (attributes, other pseudo-classes, what stands left of a sibling combinator) may
        // match: it never hides, and may show what another rule hides.
        ContentCase{"<style>.err, [role=\"dialog\"] { display: none }</style>"
                    "<div class=err>e</div><div role=dialog>d</div>",
                    "<div role>d</div>"},
        ContentCase{"<style>.ok, a:hover {display:none}</style><b class=ok>x</b><a>y</a>", "<a>y</a>"},
        ContentCase{"<style>div + .ok{display:none} div ~ b{display:none} [hidden]{display:none}"
                    ".ok:hover{display:none} .ok:not(.x){display:none}</style><div></div><b class=ok>x</b>",
                    "<div></div><b class>x</b>"},
        ContentCase{"<style>.acc dd { display: none } .acc dt.open + dd { display: block }</style>"
                    "<dl class=acc><dt class=open>q</dt><dd>a</dd></dl>",
                    "<dl class><dt class>q</dt><dd>a</dd></dl>"},
        ContentCase{"<style>.x { display: none } input:checked ~ .x { display: block }</style>"
                    "<input type=checkbox><p class=x>a</p>",
                    "<input type><p class>a</p>"},
        // Not a selector: a browser drops the whole rule, so it never hides, nor does another
        // of its list that is read.
        ContentCase{"<style>div >{display:none} > b{display:none} .ok, svg|b {display:none}</style><b class=ok>x</b>",
                    "<b class>x</b>"},
        // Tabs: the tab a class marks shows, the others stay hidden.
        ContentCase{"<style>.tabs > div { display: none } .tabs > div.active { display: block }</style>"
                    "<div class=tabs><div class=active>a</div><div>b</div></div>",
                    "<div class><div class>a</div></div>"},
        // What nothing on the page shows again stays hidden, whatever the sheet says of other
        // elements.
        ContentCase{"<style>.template { display: none } .template { visibility: visible } p.template {"
                    " display: block } .tabs > div.active { display: block }</style><div class=template>a</div>b",
                    "b"},
        // Media as a desktop browser on a screen 1280 pixels wide has them.
        ContentCase{"<style>@media screen{.a{display:none}} @media print{.b{display:none}}"
                    "@media (max-width:767px){.c{display:none}} @media screen and (min-width:768px){.d{display:none}}"
                    "@media (width > 80em){.e{display:none}} @media not print{.f{display:none}}"
                    "@media only screen and (max-width: 1279.5px){.g{display:none}} @media (orientation:portrait)"
                    "{.h{display:none}}</style>"
                    "<i class=a>a</i><i class=b>b</i><i class=c>c</i><i class=d>d</i><i class=e>e</i><i class=f>f</i>"
                    "<i class=g>g</i><i class=h>h</i>",
                    "<i class>b</i><i class>c</i><i class>e</i><i class>g</i><i class>h</i>"},
        // Nested blocks: a rule applies as surely as every block around it, and after a block
        // closes the rules around it read as before.
        ContentCase{"<style>@import url(\"base.css\"); @media (min-width:768px){@media screen{.a{display:none}}"
                    "@media print{.b{display:none}} .c{display:none}} @supports (display:grid){@media screen{"
                    ".d{display:none}}} .e{display:none}</style>"
                    "<i class=a>a</i><i class=b>b</i><i class=c>c</i><i class=d>d</i><i class=e>e</i>",
                    "<i class>b</i><i class>d</i>"},
        // Mobile first: hidden for a phone, shown again from 768 pixels on.
        ContentCase{"<style>#c .pc-only{display:none} .sp-only{display:block} @media (min-width:768px){"
                    "#c .pc-only{display:block} .sp-only{display:none}}</style>"
                    "<div id=c><p class=pc-only>x</p><p class=sp-only>y</p></div>",
                    "<div id><p class>x</p></div>"},
        // A query or a block the reader does not decide may hold or not: it never hides, and
        // may show what another rule hides.
        ContentCase{"<style>.a, .b, .c {display:none} @media (hover:hover){.a{display:block} .b{display:none}}"
                    "@supports (display:grid){.c{display:block} .d{display:none}} @media (min-resolution:2dppx)"
                    "{.e{display:none}} @font-face{font-family:x} @keyframes k{from{display:none}}</style>"
                    "<i class=a>a</i><i class=b>b</i><i class=c>c</i><i class=d>d</i><i class=e>e</i>",
                    "<i class>a</i><i class>c</i><i class>d</i><i class>e</i>"},
        // A style block for the screen applies, one for another medium does not; templates are no style.
        ContentCase{
            "<style media=\"only screen\">.a{display:none}</style><style media=\"screen, print\">.b{display:none}"
            "</style><style media=\"screen and (max-width:767px)\">.c{display:none}</style>"
            "<style media=print>.d{display:none}</style><template><style>.e{display:none}</style></template>"
            "<i class=a>a</i><i class=b>b</i><i class=c>c</i><i class=d>d</i><i class=e>e</i>",
            "<i class>c</i><i class>d</i><i class>e</i>"}));

// The text an acceptance page shows that also holds a refusal note of class "err", styled
// by `sheet`: the acceptance in a cell of class "ok", both inside a "result" block inside
// the "page" block.
QString acceptanceShownUnder(const QString &sheet)
{
    const Page page(QStringLiteral("<html><head><style type=\"text/css\">") + sheet +
                    QStringLiteral("</style></head><body><div class=page><div class=result><table><tr>"
                                   "<td class=ok>ご注文を受け付けました</td></tr></table>"
                                   "<div class=err>買付余力が不足しております｡</div></div></div></body></html>"));
    return page.document.bodyShownText();
}

// A row of a sheet table: what a desktop browser 1280 pixels wide shows of the page above.
struct SheetCase {
    const char *shape;
    const char *sheet;
    bool acceptanceShown;
    bool noteShown;
};

void expectShownAsABrowserShows(const std::vector<SheetCase> &cases)
{
    for (const SheetCase &c : cases) {
        const QString shown = acceptanceShownUnder(QString::fromUtf8(c.sheet));
        EXPECT_EQ(shown.contains(QStringLiteral("ご注文を受け付けました")), c.acceptanceShown) << c.shape;
        EXPECT_EQ(shown.contains(QStringLiteral("買付余力")), c.noteShown) << c.shape;
    }
}

// A sheet is read to its end however deep its blocks nest, closed or never closed, and
// however many at-rules stand before its rules.
TEST(BrowserDom, DeepAndLongStyleSheetsAreReadToTheEnd)
{
    const QString rule = QStringLiteral(".err{display:none}");
    const auto nested = [&rule](const char *opening, int depth, bool closed) {
        return QString::fromUtf8(opening).repeated(depth) + rule +
               (closed ? QStringLiteral("}").repeated(depth) : QString());
    };
    const struct {
        const char *shape;
        QString sheet;
        bool hidden;
    } cases[] = {
        {"100,000 @media screen blocks", nested("@media screen{", 100000, true), true},
        {"100,000 @media screen blocks never closed", nested("@media screen{", 100000, false), true},
        {"@media print around 100,000 @media screen blocks",
         QStringLiteral("@media print{") + nested("@media screen{", 100000, true) + QStringLiteral("}"), false},
        {"100,000 @supports blocks", nested("@supports (display:grid){", 100000, true), false},
        {"a rule after 100,000 closed blocks", nested("@media screen{", 100000, true) + rule, true},
        {"20,000 @import lines", QStringLiteral("@import url(\"/css/common.css\");\n").repeated(20000) + rule, true},
        {"a rule after 100,000 closed style rules",
         QStringLiteral(".x{").repeated(100000) + QStringLiteral("}").repeated(100000) + rule, true},
        {"a rule inside 100,000 style rules never closed", QStringLiteral(".x{").repeated(100000) + rule, false},
        // "&" is written out for rules nested up to 32 deep; a rule deeper may apply, and
        // never hides.
        {"30 rules nested with &",
         QStringLiteral(".err{") + QStringLiteral("&{").repeated(30) + QStringLiteral("display:none") +
             QStringLiteral("}").repeated(31),
         true},
        {"100,000 rules nested with &",
         QStringLiteral(".err{") + QStringLiteral("&{").repeated(100000) + QStringLiteral("display:none") +
             QStringLiteral("}").repeated(100001),
         false},
        {"100,000 style rules in @media in style rules",
         QStringLiteral(".result{@media screen{").repeated(50000) + rule, false},
    };
    for (const auto &c : cases) {
        const QString shown = acceptanceShownUnder(c.sheet);
        EXPECT_EQ(shown.contains(QStringLiteral("買付余力")), !c.hidden) << c.shape;
        EXPECT_TRUE(shown.contains(QStringLiteral("ご注文を受け付けました"))) << c.shape;
    }
}

// A megabyte of one kind of token costs the reader time and memory in proportion: inside a
// declaration's value those that close leave the rule after them read; an opening one never
// closed takes the rest of the sheet with it, as in a browser.
TEST(BrowserDom, AMegabyteOfOneKindOfTokenIsReadToTheEnd)
{
    const struct {
        const char *token;
        bool closes;
    } families[] = {
        {"\"abc\" ", true},   {"'abc\n", true},    {"url(a.png) ", true}, {"url(a'b) ", true}, {"\\41 ", true},
        {"() ", true},        {"[] ", true},       {"{} ", true},         {"/**/", true},      {"<!-- --> ", true},
        {"calc(1px) ", true}, {"12.5e3px ", true}, {"(", false},          {"[", false},        {"{", false},
        {"url(", false},      {"\"", true},        {"/*", false},
    };
    for (const auto &family : families) {
        const QString token = QString::fromUtf8(family.token);
        const QString sheet = QStringLiteral(".x{a:") + token.repeated(1024 * 1024 / token.size()) +
                              QStringLiteral("}\n.err{display:none}");
        EXPECT_EQ(acceptanceShownUnder(sheet).contains(QStringLiteral("買付余力")), !family.closes) << family.token;
    }
}

// Older sites wrap their sheet in "<!--" and "-->", often with an @import of their common
// sheet or an @charset first: a browser skips the markers where a statement starts at the
// sheet's own level, and applies the rule after the at-rule. Anywhere else, inside a block
// or inside a selector, a marker is part of the statement and the browser drops it with
// every selector of its list; "-->" right after a name is that name's "--" and a ">".
TEST(BrowserDom, CommentMarkersAreSkippedOnlyWhereAStatementStartsAtTheSheetsOwnLevel)
{
    const struct {
        const char *shape;
        const char *sheet;
        bool noteHidden;
    } cases[] = {
        {"@import", "<!--\n@import \"/css/common.css\";\n.err{display:none}\n-->", true},
        {"@charset", "<!--\n@charset \"Shift_JIS\";\n.err{display:none}\n-->", true},
        {"@import with a medium and more rules",
         "<!--\n@import url(/css/common.css) screen;\n.err{display:none}\n.menu{color:#036}\n-->", true},
        {"two wrapped sheets", "<!-- .a{color:red} --><!-- @import \"b.css\"; .err{display:none} -->", true},
        {"a wrapped rule", "<!-- .err{display:none} -->", true},
        {"a wrapped @media block", "<!-- @media screen{.err{display:none}} -->", true},
        {"@import without markers", "@import \"/css/common.css\"; .err{display:none}", true},
        {"a wrapped rule for print", "<!-- @media print{.err{display:none}} -->", false},
        {"@import in a print block", "<!-- @media print{ <!-- @import \"b.css\"; .err{display:none} } -->", false},
        {"markers in a row", "<!-- <!-- --> .err{display:none}", true},
        {"a marker after a rule", ".menu{color:#036}<!--.err{display:none}-->", true},
        // Inside a block the marker starts a statement that runs to the next block.
        {"a marker inside a block", "<!-- @media screen{ <!-- @import \"b.css\"; .err{display:none} --> } -->", false},
        {"<!-- and @import in @media", "@media screen{<!-- @import \"x.css\"; .err{display:none}}", false},
        {"--> and @layer in @media", "@media screen{--> @layer a; .err{display:none}}", false},
        {"<!-- before a rule in @media", "@media screen{<!-- .err{display:none}}", false},
        {"<!-- before a rule in @supports", "@supports (display:block){<!-- .err{display:none}}", false},
        {"a wrapped @media block with a marker inside",
         "<!-- @import \"x.css\"; @media screen{<!-- .err{display:none}} -->", false},
        // Inside a selector the marker makes it invalid, and with it the whole list.
        {"<!-- inside a selector", "<!-- @charset \"utf-8\"; body <!-- .err{display:none}", false},
        {"--> before a selector of a list", "@media screen{ -->.zz, .err{display:none}}", false},
        {"--> after a blank", ".x -->div, .err{display:none}", false},
        {"<!-- as an attribute's value", "div[title=<!--], .err{display:none}", false},
        {"--> after a selector", ".err, x -->{display:none}", false},
        {"<!-- in a media query", "@media screen <!-- {.err{display:none}}", false},
        {"--> after a media query", ".err{display:none} @media screen and (min-width:0) -->{.err{display:block}}",
         true},
        {"--> before a negated media query", ".err{display:none} @media --> not print{.err{display:block}}", true},
        // Where the markers are no token of their own, the rule stands.
        {"--> right after a name", "a-->div, .err{display:none}", true},
        {"--> right after an escape", ".x\\41 -->div, .err{display:none}", true},
        {"<!-- in a quoted value", "div[title=\"<!--\"], .err{display:none}", true},
    };
    for (const auto &c : cases) {
        const QString shown = acceptanceShownUnder(QString::fromUtf8(c.sheet));
        EXPECT_EQ(shown.contains(QStringLiteral("買付余力")), !c.noteHidden) << c.shape;
        EXPECT_TRUE(shown.contains(QStringLiteral("ご注文を受け付けました"))) << c.shape;
    }
}

// Nested style rules, as sheets written by hand today use them: a rule inside another
// applies to what its selector matches within the outer rule's ("&" stands for that rule's
// list, and a selector without it stands as if "& " led it), and an @media or @supports
// block inside a rule applies its declarations to that rule's elements under its condition.
TEST(BrowserDom, NestedRulesApplyWithinTheRuleAroundThem)
{
    expectShownAsABrowserShows({
        {"the acceptance shown again from 768 pixels on",
         ".ok{display:none; @media (min-width:768px){display:table-cell}}", true, true},
        {"a nested rule", ".err{display:none} .result{ .err{display:block} }", true, true},
        {"a nested rule with &", ".err{display:none} .result{ & .err{display:block} }", true, true},
        {"a nested rule after a declaration", ".err{display:none} .result{margin:0; .err{display:block}}", true, true},
        {"a nested rule in @media in a rule", ".err{display:none} .result{ @media screen{ .err{display:block} } }",
         true, true},
        {"a nested rule in a rule in @media",
         ".err{display:none} @media (min-width:768px){ .result{ .err{display:block} } }", true, true},
        {"two levels of nesting", ".err{display:none} .page{ .result{ .err{display:block} } }", true, true},
        {"&:not() inside the rule", ".err{display:none; &:not(.zz){display:block}}", true, true},
        {"@supports inside the rule", ".err{display:none; @supports (display:block){display:block}}", true, true},
        {"visibility shown again", ".err{visibility:hidden} .result{ .err{visibility:visible} }", true, true},
        {"a nested rule hides", ".result{ .err{display:none} }", true, false},
        {"@media inside the rule hides", ".err{display:block; @media (min-width:768px){display:none}}", true, false},
        {"a child combinator leads", ".result{ > .err{display:none} }", true, false},
        {"& after another compound", ".err{display:none} .err{ .page & {display:block} }", true, true},
        {"& after a compound, for a list of two compounds",
         ".err{display:none} .result .err{ .page & {display:block} }", true, true},
        {"& of a list", ".x, .result{ & .err{display:none} }", true, false},
        {"&.class", ".err{ &.zz{display:none} }", true, true},
        {"a nested rule for a phone only", ".result{ @media (max-width:767px){ .err{display:none} } }", true, true},
        {"a nested rule for print only", ".result{ @media print{ .err{display:none} } }", true, true},
        // "&" weighs as its list's heaviest selector: "#x, .result" makes ".err" an id's weight.
        {"& weighs as the list's heaviest", "#x, .result{ .err{display:block} } .page .result .err{display:none}", true,
         true},
        {"declarations after a nested rule come later", ".err{display:none; .zz{color:red} display:block}", true, true},
        {"a rule nested in a rule of a dropped list", ".zz, .result:-moz-focusring{ .err{display:none} }", true, true},
        {"a custom property holding a block", ".result{--x:{display:none}; .err{display:none}}", true, false},
        {"a statement ended by ; is no rule", ".result{ color:red; foo; .err{display:none} }", true, false},
        // Declarations after a nested rule weigh as each selector of their rule's list does.
        {"declarations after a nested rule, td of a list", "td,.zz{&{display:block}display:none}", true, true},
        {"declarations after a nested rule lose to a class", ".ok{display:block} td,.zz{ .zz{} display:none }", true,
         true},
        {"& of a pseudo-element matches nothing", ".err{display:none} ::before{ .err:not(&){display:block} }", true,
         true},
        {"--x:{} in @media is no rule", ".err{display:none} @media screen{ --x:{} .err{display:block} }", true, true},
        {"an @scope block holds declarations", ".err{display:none} @scope (.page){ color:red; .err{display:block} }",
         true, true},
        {"-- alone names no custom property", ".err{display:none} @scope (.page){ --:{} .err{display:block} }", true,
         true},
    });
}

// Where strings, urls, blocks and statements end is where a browser's tokenizer ends them.
TEST(BrowserDom, SheetsAreCutIntoTokensAsABrowserCutsThem)
{
    expectShownAsABrowserShows({
        {"an unclosed url runs to the sheet's end", ".x{background:url(a.png} .err{display:none}", true, true},
        {"an open parenthesis", ".x{color:(} .err{display:none}", true, true},
        {"an open bracket", ".x{color:[} .err{display:none}", true, true},
        {"an open calc(", ".x{width:calc(} .err{display:none}", true, true},
        {"a string ended by a newline", ".err{display:none} .x{color:\"abc\n} .err{display:block}", true, true},
        {"a string in a selector ended by a newline",
         ".err{display:none} .x[title=\"abc\n] .y{color:red} .err{display:block}", true, true},
        {"the old IE-only hack", ".err{display:none\\9}", true, true},
        {"an escaped newline", ".err{display:none\\\n}", true, true},
        {"a quote in an unquoted url", ".err{display:none} .x{background:url(/img/o'brien.png)} .err{display:block}",
         true, true},
        {"/* in an unquoted url", ".err{display:none} .x{background:url(/img/a/*.png)} .err{display:block}", true,
         true},
        {"a brace inside parentheses", ".x{a:({)}} .err{display:none}", true, true},
        {"an unclosed media query", "@media (max-width:600px {.x{color:red}} .err{display:none}", true, true},
        {"an unclosed @import url", "@import url(x.css; .err{display:none}", true, true},
        {"an escape in a name", ".e\\72r{display:none}", true, false},
        {"an escape in a value", ".err{display:n\\6f ne}", true, false},
        {"comments anywhere", ".err/* a */{/* b */display/* c */:/* d */none/* e */}", true, false},
        {"an unclosed comment", ".err{display:none} /* .err{display:block}", true, false},
        {"a stray } at the sheet's level", "} .err{display:none}", true, true},
        {"a stray } between rules", ".x{color:red}} .err{display:none}", true, true},
        {"a stray ) inside a rule", ".x{color:red)} .err{display:none}", true, false},
        {"important written apart", ".err{display:none ! IMPORTANT} .page .result .err{display:block}", true, false},
        {"a value that is no keyword", ".err{display:none} .err{display:\"block\"}", true, true},
    });
    // A byte order mark where the sheet starts is a character of the name it starts.
    EXPECT_TRUE(acceptanceShownUnder(QChar(0xFEFF) + QStringLiteral(".err{display:none}"))
                    .contains(QStringLiteral("買付余力")));
}

// An invalid argument of the forgiving :is() and :where() drops only itself; a list that
// holds a selector some desktop browser does not accept (an unknown or vendor-prefixed
// pseudo) may be dropped whole, so it never hides.
TEST(BrowserDom, SelectorListsADesktopBrowserMayDropNeverHide)
{
    expectShownAsABrowserShows({
        {":is() with a marker", ".err{display:none} :is(.err, -->){display:block}", true, true},
        // :where() weighs nothing, so the plain ".err" rule before it still wins.
        {":where() with a marker", ".err{display:none} :where(.err, -->){display:block}", true, false},
        {"a nested :is() with a marker", ".err{display:none} :is(:is(.err, <!--)){display:block}", true, true},
        {"::-ms-clear", "input::-ms-clear, .err{display:none}", true, true},
        {"::-moz-placeholder", "input::-moz-placeholder, .err{display:none}", true, true},
        {"::-moz-selection", ".err, ::-moz-selection{display:none}", true, true},
        {":-ms-input-placeholder", ".err, :-ms-input-placeholder{display:none}", true, true},
        {":-moz-focusring", ".err, input:-moz-focusring{display:none}", true, true},
        {"an unknown pseudo-class", ".err, :unknown-pseudo{display:none}", true, true},
        {":not() with an invalid argument", ".err, :not(-->){display:none}", true, true},
        {"a malformed :nth-child()", ".err, li:nth-child(foo){display:none}", true, true},
        {"an attribute flag s", ".err, .x[a=b s]{display:none}", true, true},
        {":lang() of a string", ".err, .x:lang(\"ja\"){display:none}", true, true},
        {"::part()", ".err, .x::part(a){display:none}", true, true},
        {":nth-child() with a comment", ".err{display:none} .err:nth-child(n/**/+1){display:block}", true, true},
        {":hover", ".err, a:hover{display:none}", true, false},
        {"::before", ".err, p::before{display:none}", true, false},
        {"::placeholder", ".err, input::placeholder{display:none}", true, false},
        {"::selection", ".err, ::selection{display:none}", true, false},
        {":nth-child(2n+1)", ".err, tr:nth-child(2n + 1){display:none}", true, false},
        {"an attribute selector", ".err, a[href^=\"http\" i]{display:none}", true, false},
        // A page without a doctype matches classes and ids in any case of letters.
        {"a class in capitals shows", ".err{display:none} .ERR{display:block}", true, true},
        {"an attribute selector with a bad string", ".err, a[title=\"x\n]{display:none}", true, true},
        {"a combinator after a pseudo-element", ".x::before .y, .err{display:none}", true, true},
        {"any namespace", ".err{display:none} *|*.err{display:block}", true, true},
        {"an attribute of no namespace", ".err{display:none} [|class=err]{display:block}", true, true},
    });
}

// Media queries as a browser reads them: one it reads as malformed, or a width within a
// 64th of a pixel of the window's (a browser lays out in 64ths), may hold or not.
TEST(BrowserDom, MediaQueriesHoldAsABrowserDecidesThem)
{
    expectShownAsABrowserShows({
        {"only before a condition", "@media only (min-width:0){.err{display:none}}", true, true},
        {"not before two conditions", "@media not (max-width:1px) and (min-width:0){.err{display:none}}", true, true},
        {"a range both ways", "@media (100px < width > 50px){.err{display:none}}", true, true},
        {"a range with =", "@media (1280px = width < 2000px){.err{display:none}}", true, true},
        {"a range that holds", "@media (400px < width <= 2000px){.err{display:none}}", true, false},
        {"a width a 100th of a pixel wider", ".err{display:none} @media (min-width:1280.01px){.err{display:block}}",
         true, true},
        {"not a width a 100th of a pixel wider", "@media not (min-width:1280.01px){.err{display:none}}", true, true},
        {"the window's width", "@media (min-width:1280px){.err{display:none}}", true, false},
        {"not a narrower width", "@media not (max-width:1279px){.err{display:none}}", true, false},
    });
}

// What the cascade gives the display and the visibility besides the rules' weights: "all"
// resets both, an important declaration of an @layer block beats one outside every layer,
// a default namespace other than HTML's leaves no rule of its sheet sure, and a value the
// reader does not work out (var()) may show.
TEST(BrowserDom, TheCascadeReadsAllLayersAndNamespaces)
{
    expectShownAsABrowserShows({
        {"all:unset after display:none", ".err{display:none; all:unset}", true, true},
        {"all:initial after visibility:hidden", ".err{visibility:hidden} .err{all:initial}", true, true},
        {"all with a value it does not take", ".err{display:none; all:none}", true, false},
        {"display:none after all:unset", ".err{all:unset; display:none}", true, false},
        {"an important layered declaration wins",
         "@layer a{ .err{display:block !important} } .err{display:none !important}", true, true},
        {"a plain layered declaration loses", "@layer a{ .err{display:block} } .err{display:none}", true, false},
        {"another default namespace", "@namespace url(http://example.com/x); .err{display:none}", true, true},
        {"HTML's namespace", "@namespace url(http://www.w3.org/1999/xhtml); .err{display:none}", true, false},
        {"visibility of var()", ".result{visibility:hidden} .err{visibility:var(--x, visible)}", false, true},
        {"all of var()", ".err{display:none} .err{all:var(--x)}", true, true},
    });
    // Each count of a selector's weight stops at 255, so a later rule of 255 classes wins
    // over one of 256.
    const QString classes = QStringLiteral(".err").repeated(256);
    EXPECT_TRUE(acceptanceShownUnder(classes + QStringLiteral("{display:none}") + classes.mid(4) +
                                     QStringLiteral("{display:block}"))
                    .contains(QStringLiteral("買付余力")));
}

// Which style blocks apply and which elements show, as a browser running the page's
// scripts has them: a <style> of another type or inside MathML, or an alternative one (a
// title other than the page's first) does not apply; a <noscript> is text it never shows,
// however its markup is left open; a plug-in's fallback shows; an element the browser hides
// by itself shows where the page's style gives it a display; a list box shows its options.
TEST(BrowserDom, StyleBlocksAndElementsApplyAsInABrowserRunningScripts)
{
    const struct {
        const char *shape;
        const char *body; // before the refusal note, or around it where it holds "%1"
        bool noteShown;
    } cases[] = {
        {"a type with a blank", "<style type=\"text/css \">.err{display:none}</style>%1", true},
        {"a type in capitals", "<style type=\"TEXT/CSS\">.err{display:none}</style>%1", false},
        {"inside MathML", "<math><style>.err{display:none}</style></math>%1", true},
        {"inside a <math> inside SVG",
         "<style>.err{display:none}</style><svg><math><style>.err{display:block}</style></math></svg>%1", true},
        {"an alternative style block", "<style title=a></style><style title=b>.err{display:none}</style>%1", true},
        {"the preferred style block", "<style title=a>.err{display:none}</style><style>.x{}</style>%1", false},
        {"a style set a <meta> names",
         "<meta http-equiv=Default-Style content=x><style title=a>.err{display:none}"
         "</style>%1",
         true},
        {"a <p> left open in <noscript>", "<noscript><p>JavaScriptを有効にしてください</noscript>%1", true},
        {"a style block in <noscript>", "<noscript><style>.err{display:none}</style></noscript>%1", true},
        {"a plug-in's fallback", "<object data=\"x.swf\" type=\"application/x-shockwave-flash\">%1</object>", true},
        {"a closed dialog", "<dialog>%1</dialog>", false},
        {"a closed dialog the style shows", "<style>dialog{display:block}</style><dialog>%1</dialog>", true},
        {"a list box", "<select multiple><option>x<option>%1</select>", true},
        {"a closed details", "<details><summary>s</summary>%1</details>", false},
        {"a closed details whose content a rule styles",
         "<style>details::details-content{content-visibility:visible}</style><details>%1</details>", true},
        {"text inside an element of a foreign style block", "<svg><style><g>.err{display:none}</g></style></svg>%1",
         true},
    };
    const QString note = QStringLiteral("<div class=err>買付余力が不足しております｡</div>");
    for (const auto &c : cases) {
        QString body = QString::fromUtf8(c.body);
        body = body.contains(QStringLiteral("%1")) ? body.arg(note) : body + note;
        const Page page(QStringLiteral("<html><head></head><body>") + body + QStringLiteral("</body></html>"));
        EXPECT_EQ(page.document.bodyShownText().contains(QStringLiteral("買付余力")), c.noteShown) << c.shape;
    }
}

// Hiding the body or the page by their own markup hides all of it; an element may still
// show itself inside an invisible body. A style block's rule that hides the page as a whole
// is a frame guard, which the site's script lifts in a browser: the page shows.
TEST(BrowserDom, TheBodyAndThePageHideTheirContent)
{
    const struct {
        const char *page;
        const char *expected;
    } cases[] = {
        {"<html><body>ご注文</body></html>", "ご注文"},
        {"<html><body hidden>ご注文</body></html>", ""},
        {"<html style=\"display:none\"><body>ご注文</body></html>", ""},
        {"<html><body style=\"display:none\">ご注文</body></html>", ""},
        {"<html><body style=\"visibility:hidden\">ご注文<p style=\"visibility:visible\">y</p></body></html>",
         "<p style>y</p>"},
        {"<html><head><style id=\"antiClickjack\">body{display:none !important;}</style>"
         "<script>if (self === top) { var g = document.getElementById(\"antiClickjack\");"
         " g.parentNode.removeChild(g); } else { top.location = self.location; }</script></head>"
         "<body>ご注文</body></html>",
         "ご注文"},
        {"<html><head><style>html { display: none } body.guard { visibility: hidden }</style></head>"
         "<body class=\"guard\">ご注文</body></html>",
         "ご注文"},
        {"<html><head><style>html, body { display: none } p { display: none }</style></head>"
         "<body>ご注文<p>x</p></body></html>",
         "ご注文"},
    };
    for (const auto &c : cases) {
        const Page page(QString::fromUtf8(c.page));
        EXPECT_EQ(page.document.bodyContentHTML(), QString::fromUtf8(c.expected)) << c.page;
        EXPECT_EQ(page.document.bodyShownText().isEmpty(), QString::fromUtf8(c.expected).isEmpty()) << c.page;
    }
}

// A class of <html> or <body> is one the page's script switches at load ("no-js" to "js", a
// loading screen lifted): a rule that depends on it never hides, and may show. A rule that
// names them by tag or id is read.
TEST(BrowserDom, ClassesAScriptSwitchesOnThePageHideNothing)
{
    const struct {
        const char *head;
        const char *body; // with its start tag
        const char *expected;
    } cases[] = {
        {"<style>.no-js .js-only { display: none }</style>", "<body><p class=js-only>ご注文</p>",
         "<p class>ご注文</p>"},
        {"<style>.js-only { display: none } .js .js-only { display: block }</style>",
         "<body><p class=js-only>ご注文</p>", "<p class>ご注文</p>"},
        {"<style>body.is-loading #contents { visibility: hidden } .loader { display: none }"
         " body.is-loading .loader { display: block }</style>",
         "<body class=\"top is-loading\"><div class=loader>読込中</div><div id=contents>ご注文</div>",
         "<div class>読込中</div><div id>ご注文</div>"},
        {"<style>body > div.x { display: none } #top .y { display: none } html .z { visibility: hidden }</style>",
         "<body id=top><div class=x>a</div><p class=y>b</p><i class=z>d</i>c", "c"},
    };
    for (const auto &c : cases) {
        const Page page(QStringLiteral("<html class=\"no-js\"><head>") + QString::fromUtf8(c.head) +
                        QStringLiteral("</head>") + QString::fromUtf8(c.body) + QStringLiteral("</body></html>"));
        EXPECT_EQ(page.document.bodyContentHTML(), QString::fromUtf8(c.expected)) << c.head;
    }
}

// The text a page shows is its shown content without any markup: alternative texts and
// labels in place of their elements, lines by blocks, blanks folded.
TEST(BrowserDom, ShownTextIsTheTextABrowserShows)
{
    const struct {
        const char *source; // body content as the site sends it
        const char *shown;
    } cases[] = {
        {"<p>ご注文を<b>受け付けました</b>。</p><p>次</p>", "ご注文を受け付けました。\n次"},
        {"  a \n\t b  <br> c<div>d</div>e", "a b\nc\nd\ne"},
        {"<table><tr><td class=l>注文番号</td>\n  <td class=v>100001</td></tr><tr><td>期間</td><td>当日中</td></tr>"
         "</table>",
         "注文番号 100001\n期間 当日中"},
        // Markup is never text: tag and attribute names, values that are not shown.
        {"<img src=logo.png onerror=\"this.src='error.gif'\" alt=\"ロゴ\"><input name=q aria-errormessage=qerr "
         "value=\"\"><span title=\"エラー\" class=error>x</span>",
         "ロゴx"},
        {"<input type=submit value=\"サイトへログイン\"><input type=hidden value=\"ご注文\"><input type=password "
         "value=pw>",
         "サイトへログイン"},
        {"<select name=m><option value=TKY>東証<option value=OSK selected>大証</select>", "大証"},
        {"a<!-- エラー --><script>var e = 'エラー';</script><style>.e{}</style><div hidden>エラー</div>"
         "<span style=\"visibility:hidden\">エラー</span>b",
         "ab"},
        {"<style>.help{display:none}</style><p class=help>エラー</p><p>c</p>", "c"},
        {"<p>a&nbsp;&nbsp;b</p>", "a\u00a0\u00a0b"},
        {"<p> </p><div>\n</div>", ""},
    };
    for (const auto &c : cases) {
        const Page page(QStringLiteral("<html><body>") + QString::fromUtf8(c.source) +
                        QStringLiteral("</body></html>"));
        EXPECT_EQ(page.document.bodyShownText(), QString::fromUtf8(c.shown)) << c.source;
    }
}

TEST(BrowserDom, BodyMarkupSetThenGetIsTheSameAndReplacesTheNodes)
{
    Page page(QStringLiteral("<html><body><p>old</p><input name=\"q\"></body></html>"));
    const QString markup = QStringLiteral("<form name=\"f\" action=\"/a\" method=\"post\"><input type=\"button\" "
                                          "name=\"b\" value=\"●\"></form>\n<td>x</td>");
    page.document.setBodyInnerHTML(markup);
    // A cell outside a table is dropped by the HTML parser, as a browser does.
    EXPECT_EQ(page.document.bodyInnerHTML(),
              QStringLiteral("<form name=\"f\" action=\"/a\" method=\"post\"><input type=\"button\" name=\"b\" "
                             "value=\"●\"></form>\nx"));
    EXPECT_TRUE(page.document.getElementsByName(QStringLiteral("q")).isEmpty());
    EXPECT_EQ(page.document.getElementsByName(QStringLiteral("b")).size(), 1);
}

TEST(BrowserDom, ElementsByNameInPageOrderTheFirstIsTheOneNamed)
{
    Page page(QStringLiteral("<body><input name=\"n\" value=\"1\"><div><input name=\"n\" value=\"2\"></div>"
                             "<select name=\"n\"></select></body>"));
    const QList<Node *> found = page.document.getElementsByName(QStringLiteral("n"));
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0]->value(), QStringLiteral("1"));
    EXPECT_EQ(found[1]->value(), QStringLiteral("2"));
    EXPECT_EQ(found[2]->tag(), QStringLiteral("select"));
    EXPECT_EQ(&page.named("n"), found[0]);
    EXPECT_THROW(page.named("missing"), browser::DomError);
}

TEST(BrowserDom, RadioTicksAreExclusiveWithinTheirFormAndGroup)
{
    Page page(QStringLiteral("<body><form><input type=radio name=k value=0 checked><input type=radio name=k value=1>"
                             "<input type=radio name=k value=2><input type=radio name=other value=x checked></form>"
                             "<form><input type=radio name=k value=9 checked></form></body>"));
    const QList<Node *> k = page.document.getElementsByName(QStringLiteral("k"));
    k[2]->setChecked(true);
    EXPECT_FALSE(k[0]->checked());
    EXPECT_FALSE(k[1]->checked());
    EXPECT_TRUE(k[2]->checked());
    EXPECT_TRUE(k[3]->checked()) << "another form's group";
    EXPECT_TRUE(page.named("other").checked()) << "another group";
    EXPECT_THROW(page.document.body().children().front()->setChecked(true), browser::DomError);
}

TEST(BrowserDom, SelectKeepsOneOptionSelected)
{
    Page page(QStringLiteral("<body><select name=m><option value=TKY>東証<option value=OSK selected>大証"
                             "<option>NGY</select><select name=e><option value=a><option value=b></select></body>"));
    Node &markets = page.named("m");
    EXPECT_EQ(markets.value(), QStringLiteral("OSK"));
    const QList<Node *> options = markets.options();
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[2]->value(), QStringLiteral("NGY")) << "an option without value has its text as value";
    options[2]->setSelected(true);
    EXPECT_FALSE(options[0]->selected());
    EXPECT_FALSE(options[1]->selected());
    EXPECT_EQ(markets.value(), QStringLiteral("NGY"));
    EXPECT_EQ(page.named("e").value(), QStringLiteral("a")) << "without a selected option the first is shown";
}

TEST(BrowserDom, TypedValuesAreStateNeverMarkup)
{
    Page page(QStringLiteral("<body><form><input type=password name=pw value=\"\"><textarea name=t>x</textarea>"
                             "<input type=checkbox name=c></form></body>"));
    page.named("pw").setValue(QStringLiteral("s3cret-pass"));
    page.named("t").setValue(QStringLiteral("typed"));
    page.named("c").setChecked(true);
    const QString markup = page.document.bodyInnerHTML();
    EXPECT_FALSE(markup.contains(QStringLiteral("s3cret-pass")));
    EXPECT_FALSE(markup.contains(QStringLiteral("typed")));
    EXPECT_FALSE(markup.contains(QStringLiteral("checked")));
    EXPECT_EQ(page.named("pw").value(), QStringLiteral("s3cret-pass"));
    EXPECT_THROW(page.named("c").setValue(QStringLiteral("v")), browser::DomError);
}

TEST(BrowserDom, FormSendsItsControlsInThePagesCode)
{
    Page page(QStringLiteral(
        "<body><form name=f action=\"/ETGate/order\" method=post>"
        "<input type=hidden name=h value=\"a b\"><input type=text name=code>"
        "<input type=text name=off disabled value=1><input type=checkbox name=c1><input type=checkbox name=c2>"
        "<input type=radio name=r value=0 checked><input type=radio name=r value=1>"
        "<select name=s><option value=TKY>T<option value=OSK></select>"
        "<input type=submit name=go value=\"送信\"><input type=submit name=other value=x></form></body>"));
    page.named("code").setValue(QStringLiteral("トヨタ&1"));
    page.named("c2").setChecked(true);
    page.document.getElementsByName(QStringLiteral("r"))[1]->setChecked(true);
    page.named("s").options()[1]->setSelected(true);
    page.named("go").click();
    ASSERT_EQ(page.navigations.size(), 1);
    const NavigationRequest &sent = page.navigations.front();
    EXPECT_TRUE(sent.post);
    EXPECT_EQ(sent.url.toString(), QStringLiteral("http://127.0.0.1/ETGate/order"));
    // トヨタ in CP932 is 83 67 83 88 83 5E; only the clicked submit button is sent.
    EXPECT_EQ(sent.body, QByteArray("h=a+b&code=%83g%83%88%83%5E%261&c2=on&r=1&s=OSK&go=%91%97%90M"));
}

TEST(BrowserDom, FormOpenedInsideATableOwnsTheControlsAfterIt)
{
    Page page(
        QStringLiteral("<body><table><form name=f action=/s method=post><tr><td><input name=a value=1>"
                       "<input type=radio name=r value=0 checked><input type=radio name=r value=1>"
                       "<input type=submit name=x value=go></td></tr></form></table>"
                       "<form name=g><input name=b value=2><input type=radio name=r value=9 checked></form></body>"));
    page.document.getElementsByName(QStringLiteral("r"))[1]->setChecked(true);
    EXPECT_TRUE(page.document.getElementsByName(QStringLiteral("r"))[2]->checked()) << "another form's group";
    page.named("x").click();
    ASSERT_EQ(page.navigations.size(), 1);
    EXPECT_EQ(page.navigations[0].body, QByteArray("a=1&r=1&x=go"));
    page.named("g").submit();
    ASSERT_EQ(page.navigations.size(), 2);
    EXPECT_EQ(page.navigations[1].url.query(), QStringLiteral("b=2&r=9"));
}

TEST(BrowserDom, GetFormPutsItsDataIntoTheQuery)
{
    Page page(QStringLiteral("<body><form action=\"find?old=1\"><input name=q value=\"7203\"></form></body>"));
    page.document.getElementsByName(QStringLiteral("q"))[0]->form()->submit();
    ASSERT_EQ(page.navigations.size(), 1);
    EXPECT_FALSE(page.navigations[0].post);
    EXPECT_EQ(page.navigations[0].url.toString(), QStringLiteral("http://127.0.0.1/ETGate/find?q=7203"));
}

struct ClickCase {
    const char *markup;                   // the body; the element clicked is named "x"
    std::optional<const char *> expected; // where the click goes ("POST <url> <body>" or "GET <url>"), or nowhere
};

class ClickKinds : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickKinds, GoWhereTheElementLeads)
{
    Page page(QString::fromUtf8(GetParam().markup));
    page.named("x").click();
    if (!GetParam().expected) {
        EXPECT_TRUE(page.navigations.isEmpty());
        return;
    }
    ASSERT_EQ(page.navigations.size(), 1);
    const NavigationRequest &sent = page.navigations.front();
    const QString seen = sent.post
                             ? QStringLiteral("POST ") + sent.url.toString() + u' ' + QString::fromLatin1(sent.body)
                             : QStringLiteral("GET ") + sent.url.toString();
    EXPECT_EQ(seen, QString::fromUtf8(*GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, ClickKinds,
    ::testing::Values(
        ClickCase{"<form action=/s method=post><input name=a value=1><input type=submit name=x value=go></form>",
                  "POST http://127.0.0.1/s a=1&x=go"},
        ClickCase{"<form action=/s method=post><input type=image name=x src=b.gif></form>",
                  "POST http://127.0.0.1/s x.x=0&x.y=0"},
        ClickCase{"<form action=/s method=post><button name=x value=v>go</button></form>",
                  "POST http://127.0.0.1/s x=v"},
        ClickCase{"<form name=f action=/p method=post><input type=button name=x value=b "
                  "onclick=\"javascript:location.href='/ETGate/?_ControlID=A&_PageID=B'\"></form>",
                  "GET http://127.0.0.1/ETGate/?_ControlID=A&_PageID=B"},
        ClickCase{"<input type=button name=x onclick=\"location.href='menu.html'\">",
                  "GET http://127.0.0.1/ETGate/menu.html"},
        ClickCase{"<a name=x href=\"/next?a=1\">next</a>", "GET http://127.0.0.1/next?a=1"},
        ClickCase{"<input type=button name=x onclick=\"doSomething()\">", std::nullopt},
        ClickCase{"<input type=submit name=x>", std::nullopt}, // no form
        ClickCase{"<div name=x>text</div>", std::nullopt}));

} // namespace

// The page reader against the HTML parser, on the hostile shapes of page and an ordinary
// one: for each page, the time to read it as the broker driver does (the nesting cap, the
// parse, the tree, the content markup, the text and the shown text) and the HTML
// parser's own time on the same page, with their ratio ("ratio") in one run. The goal is a
// ratio within a small factor (at most 5) on every shape.
//
// The style-heavy pages (200 KB, 3,000 elements, 300 rules in the page's own <style>, once
// with the ordinary mix of rules and once with every rule setting display) time what the
// broker step reads of a page, the content markup and the shown text, against the parser on
// the same page ("ratio"): the page's style is worked out once for both, and the goal is a
// ratio of at most 1.5.
//
// The parser alone is quadratic on deep nesting (some 20 s for 100,000 levels of <div>, so
// this program takes half a minute); the reader caps the nesting before the parser sees
// the page. "ratio_capped" compares the reader with the parser on the page as the reader
// hands it over: on the deep page that is a few hundred levels, and the reader's time is
// its linear scan of the whole page.
//
// The acceptance page also comes with a style sheet of 10,000 and 100,000 nested @media or
// @supports blocks, closed or never closed, 100,000 nested style rules, with one led by
// 20,000 @import lines, and with a megabyte of one kind of token (strings, urls, escapes,
// brackets, comments, comment markers) in a declaration's value, or of nested rules that
// start as declarations would: the sheet is read in one pass, so these keep the goal of
// every shape. A megabyte of <div>
// nested 500 deep under a selector of 600 compounds, or under 100 descendant rules, has
// every element matched against every compound: a selector's rows for an element's
// ancestors are kept for the elements below them, so the goal there is 20 times the parse.
// 48 of those chains under 9,000 descendant rules whose first compound no element carries
// (480 KB) have every element matched against every rule, and every rule keep rows: the
// goal there is memory within a few tens of MB.
// "memory_MB" is how far the process's resident size rises while the page is read once.
#include "platform/browser/Dom.h"
#include "platform/browser/NestingCap.h"
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

namespace {

constexpr int kMaxNesting = 512; // the reader's limit

QString page(const QString &body)
{
    return QStringLiteral("<html><head><title>t</title></head><body>") + body + QStringLiteral("</body></html>");
}

QString deepNesting()
{
    return page(QStringLiteral("<div>").repeated(100000) + QStringLiteral("ご注文を受け付けました") +
                QStringLiteral("</div>").repeated(100000));
}

QString closedDetails()
{
    return page(QStringLiteral("<details><summary>s</summary>") + QStringLiteral("<p>x</p>").repeated(100000) +
                QStringLiteral("</details>"));
}

QString bigTable()
{
    const QString row = QStringLiteral("<tr><td class=\"c\">7203</td><td class=\"n\">1,234,567</td></tr>\n");
    return page(QStringLiteral("<table>") + row.repeated(5 * 1024 * 1024 / int(row.toUtf8().size())) +
                QStringLiteral("</table>"));
}

QString reopenedFormatting()
{
    QString body;
    for (int i = 0; i < 50000; ++i)
        body += QStringLiteral("<p><b id=\"%1\">x</p>").arg(i);
    return page(body);
}

// An acceptance page of the broker's shape, a few kilobytes, styled by `sheet`.
QString acceptance(const QString &sheet = QStringLiteral(".error{display:none}"))
{
    QString rows;
    for (const char *label : {"受付時間", "注文番号", "取引", "銘柄コード", "銘柄", "市場", "株数", "価格", "期間"})
        rows += QStringLiteral("<tr>\n<td class=\"l\">") + QString::fromUtf8(label) +
                QStringLiteral("</td>\n  <td class=\"v\">1</td>\n</tr>\n");
    return page(QStringLiteral("<style>") + sheet +
                QStringLiteral("</style><p class=\"ok\">ご注文を受け付けました。</p>\n<table class=\"summary\">\n") +
                rows + QStringLiteral("</table>"));
}

// An acceptance page whose sheet nests `depth` blocks of the at-rule `opening` ("@media
// screen{"), closed or never closed, around its one rule.
QString nestedAtRules(const QString &opening, int depth, bool closed)
{
    return acceptance(opening.repeated(depth) + QStringLiteral(".error{display:none}") +
                      (closed ? QStringLiteral("}").repeated(depth) : QString()));
}

// An acceptance page whose sheet imports `count` sheets before its one rule.
QString importRun(int count)
{
    return acceptance(QStringLiteral("@import url(\"/css/common.css\");\n").repeated(count) +
                      QStringLiteral(".error{display:none}"));
}

// An acceptance page whose sheet holds a megabyte of `token` in a declaration's value
// before its one rule.
QString megabyteOf(const QString &token)
{
    return acceptance(QStringLiteral(".x{a:") + token.repeated(1024 * 1024 / token.size()) +
                      QStringLiteral("}\n.error{display:none}"));
}

// An acceptance page whose sheet holds a style rule with a megabyte of nested rules that
// start as declarations would ("a:b c{}") and no ";" between them.
QString rulesLikeDeclarations()
{
    return acceptance(QStringLiteral(".x{") + QStringLiteral("a:b c{} ").repeated(1024 * 1024 / 8) +
                      QStringLiteral("}\n.error{display:none}"));
}

// `chains` chains of <div> nested 500 deep (180 make a megabyte), styled by `sheet`.
QString deepChains(const QString &sheet, int chains = 180)
{
    const QString chain =
        QStringLiteral("<div>").repeated(500) + QStringLiteral("x") + QStringLiteral("</div>").repeated(500);
    return page(QStringLiteral("<style>") + sheet + QStringLiteral("</style>") + chain.repeated(chains));
}

// The HTML parser's time on `markup`, in seconds.
double parserSeconds(const QByteArray &markup)
{
    return bench::secondsOf([&] {
        GumboOutput *tree =
            gumbo_parse_with_options(&kGumboDefaultOptions, markup.constData(), std::size_t(markup.size()));
        gumbo_destroy_output(&kGumboDefaultOptions, tree);
    });
}

// A page of 600 notices, each with its paragraph and its menu, styled by the site's own
// sheet: 300 rules in one <style> (media queries, descendant, child and sibling rules, tabs,
// an accordion), every one setting display when `allDisplay`; 3,000 elements in 200 KB.
QString styleHeavy(bool allDisplay)
{
    QString sheet;
    for (int i = 0; i < 300; ++i) {
        const QString declaration =
            allDisplay || i % 4 == 0 ? (i % 8 == 0 ? QStringLiteral("display:none") : QStringLiteral("display:block"))
                                     : QStringLiteral("color:#333;margin:0 4px");
        switch (i % 6) {
        case 0:
            sheet += QStringLiteral(".c%1 .d%2{%3}\n").arg(i % 40).arg(i % 25).arg(declaration);
            break;
        case 1:
            sheet += QStringLiteral("#contents .box%1 > p{%2}\n").arg(i % 30).arg(declaration);
            break;
        case 2:
            sheet += QStringLiteral("@media (max-width:767px){.sp%1{%2}}\n").arg(i).arg(declaration);
            break;
        case 3:
            sheet += QStringLiteral(".tab%1 > div.active, .acc dt.open + dd{%2}\n").arg(i % 20).arg(declaration);
            break;
        case 4:
            sheet += QStringLiteral("ul.menu li:first-child a.m%1{%2}\n").arg(i % 50).arg(declaration);
            break;
        default:
            sheet += QStringLiteral("div.d%1{%2}\n").arg(i % 25).arg(declaration);
        }
    }
    QString body = QStringLiteral("<div id=\"contents\">");
    const QString filler = QStringLiteral("当社からのお知らせと注意事項の本文です。").repeated(2);
    for (int i = 0; i < 600; ++i)
        body += QStringLiteral("<div class=\"c%1 box%2\"><p class=\"d%3\">%4</p><ul class=\"menu\"><li><a "
                               "class=\"m%5\" href=\"/n/%6\">%4</a></li></ul></div>\n")
                    .arg(i % 40)
                    .arg(i % 30)
                    .arg(i % 25)
                    .arg(filler)
                    .arg(i % 50)
                    .arg(i);
    return QStringLiteral("<html><head><title>t</title><style>") + sheet + QStringLiteral("</style></head><body>") +
           body + QStringLiteral("</div></body></html>");
}

// The content markup and the shown text of a parsed page, as the broker step reads them,
// against the parser on the page.
void readStyledPage(benchmark::State &state, const QString &html)
{
    const QByteArray markup = html.toUtf8();
    double parser = 0;
    double reader = 0;
    for (auto _ : state) {
        parser += parserSeconds(markup);
        const browser::Document document(html, QUrl(QStringLiteral("http://127.0.0.1/")), "CP932", {});
        const double read = bench::secondsOf([&] {
            benchmark::DoNotOptimize(document.bodyShownText());
            benchmark::DoNotOptimize(document.bodyContentHTML());
        });
        reader += read;
        state.SetIterationTime(read);
    }
    const double runs = double(state.iterations());
    state.counters["reader_ms"] = reader / runs * 1000;
    state.counters["parser_ms"] = parser / runs * 1000;
    state.counters["ratio"] = reader / parser;
}

// `unparsable`: the parser cannot take the page as it came (it would open a copy of every
// formatting element in every paragraph: billions of elements); it is timed on the page as
// the reader hands it over only.
void readPage(benchmark::State &state, const QString &html, bool unparsable = false)
{
    const QByteArray handed = browser::capNesting(html.toUtf8(), kMaxNesting).html;
    const double parserOnThePage = parserSeconds(unparsable ? handed : html.toUtf8());
    const auto readThePage = [&] {
        const browser::Document document(html, QUrl(QStringLiteral("http://127.0.0.1/")), "CP932", {});
        benchmark::DoNotOptimize(document.bodyContentHTML());
        benchmark::DoNotOptimize(document.body().textContent());
        benchmark::DoNotOptimize(document.bodyShownText());
    };
    double parser = 0;
    double reader = 0;
    for (auto _ : state) {
        parser += parserSeconds(handed);
        const double read = bench::secondsOf(readThePage);
        reader += read;
        state.SetIterationTime(read);
    }
    const double runs = double(state.iterations());
    state.counters["memory_MB"] = bench::residentRiseMB(readThePage);
    state.counters["reader_ms"] = reader / runs * 1000;
    state.counters["parser_ms"] = parserOnThePage * 1000;
    state.counters["ratio"] = reader / runs / parserOnThePage;
    state.counters["ratio_capped"] = reader / parser;
}

BENCHMARK_CAPTURE(readPage, nesting_100000, deepNesting())->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(readPage, closed_details_100000, closedDetails())->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(readPage, table_5MB, bigTable())->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(readPage, reopened_formatting_50000, reopenedFormatting(), true)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(readPage, acceptance_page, acceptance())->UseManualTime()->Iterations(200);
BENCHMARK_CAPTURE(readPage, nested_media_10000, nestedAtRules(QStringLiteral("@media screen{"), 10000, true))
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(readPage, nested_media_10000_never_closed,
                  nestedAtRules(QStringLiteral("@media screen{"), 10000, false))
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(readPage, nested_media_100000, nestedAtRules(QStringLiteral("@media screen{"), 100000, true))
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(readPage, nested_media_100000_never_closed,
                  nestedAtRules(QStringLiteral("@media screen{"), 100000, false))
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(readPage, nested_supports_10000,
                  nestedAtRules(QStringLiteral("@supports (display:grid){"), 10000, true))
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(readPage, nested_supports_100000,
                  nestedAtRules(QStringLiteral("@supports (display:grid){"), 100000, true))
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(readPage, nested_style_rules_100000, nestedAtRules(QStringLiteral(".x{"), 100000, true))
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(readPage, nested_style_rules_100000_never_closed, nestedAtRules(QStringLiteral(".x{"), 100000, false))
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(readPage, imports_20000, importRun(20000))->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(readPage, megabyte_of_strings, megabyteOf(QStringLiteral("\"abc\" ")))
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(readPage, megabyte_of_urls, megabyteOf(QStringLiteral("url(a.png) ")))
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(readPage, megabyte_of_escapes, megabyteOf(QStringLiteral("\\41 ")))->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(readPage, megabyte_of_open_brackets, megabyteOf(QStringLiteral("(")))->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(readPage, megabyte_of_blocks, megabyteOf(QStringLiteral("{}")))->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(readPage, megabyte_of_comments, megabyteOf(QStringLiteral("/**/")))->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(readPage, megabyte_of_markers, megabyteOf(QStringLiteral("<!-- --> ")))
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(readPage, megabyte_of_rules_like_declarations, rulesLikeDeclarations())
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(readPage, deep_page_600_compound_selector,
                  deepChains(QStringLiteral("div ").repeated(600) + QStringLiteral("{display:none}")))
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(readPage, deep_page_100_descendant_rules,
                  deepChains(QStringLiteral("div div{display:block}\n").repeated(100)))
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(readPage, deep_page_9000_descendant_rules,
                  deepChains(QStringLiteral(".note div{display:block}\n").repeated(9000), 48))
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(readStyledPage, style_heavy_200KB, styleHeavy(false))->UseManualTime()->Iterations(20);
BENCHMARK_CAPTURE(readStyledPage, style_heavy_200KB_all_display, styleHeavy(true))->UseManualTime()->Iterations(20);

} // namespace

BENCHMARK_MAIN();

#pragma once

#include <QByteArray>

// Limits how deep a page's elements nest before the HTML parser sees the page, as browsers
// limit their trees (a few hundred levels): the parser's work on each tag grows with the
// depth, so a page of a hundred thousand nested elements would hold the program for many
// seconds, and every walk over the tree would go as deep.
//
// A quick scan follows the tags as the parser will nest them (void and raw-text elements,
// the end tags and the ends the HTML rules imply for paragraphs, list items, cells, rows and
// options, and a new <a> or <nobr> ending the earlier one). A start tag that would open an
// element deeper than the limit is left out with its end tag; the text inside stays, and so
// does a <form> (forms do not nest). A formatting element (b, font, ...) never closed is
// opened again by the parser in every block after it, so more than a dozen of them open at
// once (beyond three written the same, which the parser itself drops) are left out too. The
// scan errs towards counting too deep, never too shallow: a page a browser nests within the
// limit, its unclosed formatting within that dozen, comes back unchanged.
//
// The content of a <noscript> is left out too: a browser running the page's scripts reads
// it as text up to its end tag and never shows it, while the parser, which runs without
// scripts, would read it as markup (an unclosed <p> in it would keep the rest of the page
// inside the <noscript>).
//
// A page comes back "capped" when what was left out may make it show otherwise than it
// says: a tag past the depth limit, or a formatting element left out that carries a style,
// a hidden attribute, a class or an id (by which it could have hidden its text). Plain
// formatting left out (<b>, <font color=...>, <a href=...>) hides nothing.
namespace browser {

struct NestingCapped {
    QByteArray html;
    bool capped = false; // tags were left out, and the page may show otherwise for it
};

// `html` in UTF-8 (or any ASCII-compatible code).
NestingCapped capNesting(const QByteArray &html, int maxDepth);

} // namespace browser

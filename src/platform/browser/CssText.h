#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Reading CSS text as a browser tokenises it: comments, strings, escapes and blocks. The
// style reader (PageStyle) and its parts build on these.
namespace browser::css {

bool isSpace(QChar c);

// The text with each comment replaced by a blank (a comment separates what stands around
// it); strings and escaped characters are kept as they are.
QString withoutComments(const QString &css);

// The position of `c` at or after `from` outside strings, escapes and, where `nested`,
// outside parentheses and brackets; -1 when there is none.
qsizetype indexOutside(const QString &text, QChar c, qsizetype from = 0, bool nested = false);
// The same for the first of any of the characters `any`.
qsizetype indexOutside(const QString &text, QStringView any, qsizetype from = 0, bool nested = false);

// The text cut at each `separator` outside strings, escapes and, where `nested`, outside
// parentheses and brackets.
QStringList splitOutside(const QString &text, QChar separator, bool nested = false);

// The text with its CSS escapes decoded: "\6e " and "\00006e" are "n", "\:" is ":".
QString decodedEscapes(const QString &text);

// The end of the block, parenthesis or bracket that opens at `open`: its match, or the
// text's end.
qsizetype blockEnd(const QString &text, qsizetype open);

// The identifier that starts at `at` (escapes decoded); `at` moves past it.
QString readIdent(const QString &text, qsizetype &at);

// The length of the "<!--" or "-->" that `rest` starts with; 0 when it starts with neither.
qsizetype commentMarkerLength(QStringView rest);
// Whether `text` holds a "<!--" or a "-->" of its own outside strings and escapes, as a
// browser's tokeniser meets them: "-->" only where it starts a token, not where an
// identifier, a hash or a number goes on through its "--" ("a-->b" is "a--", ">", "b").
bool holdsCommentMarker(const QString &text);

struct Declaration {
    QString value; // lower case, without "!important"
    bool important = false;
};

// The declarations of a style attribute or a rule's block, by property in lower case: the
// last one counts, and an important one beats every plain one.
QHash<QString, Declaration> declarations(const QString &block);

} // namespace browser::css

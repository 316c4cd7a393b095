#pragma once

// The fake broker's pages as HTML text, in the shapes the broker driver reads.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace fakebroker {

struct Holding {
    QString code;
    QString shares;
    QString price;
};

// Wraps a page body with the head (Shift_JIS <meta>) and the footer; `reserved` false
// drops the "." after "All Rights Reserved", `maintenance` adds "サービス停止".
QString page(const QString &title, const QString &body, bool reserved, bool maintenance);

// A page as the site writes it in full: the head with its linked style sheets (never
// loaded: a reader without them shows what they would hide), its scripts and the frame
// guard; the header with the logo, the search box and the menu; a notice bar and a personal
// alert; the content; the notes, the help box, the questions, an apology, the news, the
// script dialogs and the footer. Its text uses the characters CP932 has beyond Shift_JIS.
QString sitePage(const QString &title, const QString &body, bool reserved, bool maintenance);
// The pieces of it, each as the site writes it.
// A style block hiding the body, and the script that removes it when the page is not framed.
QString frameGuard();
// A logo whose image falls back to another one by onerror.
QString siteLogo();
// A search box with its aria-* attributes and its error text, hidden until a search fails.
QString siteSearchBox();
// A menu of 13 items, each link left unclosed.
QString siteMenu();
// 13 notes on the order, each under a heading holding a self-closed <a name>.
QString siteNotes();
// A help box on errors, which the site's (never loaded) style sheet hides.
QString siteHelpBox();
// An important-notice bar on an outage that is over.
QString siteNoticeBar();
// News headlines and a news table, some on faults that came up.
QString siteNews();
// An apology for orders not taken during an outage.
QString siteApology();
// Questions on order errors as links, and a help text quoting an error message.
QString siteFaq();
// Script dialogs on a communication error: one hidden by the linked style sheet (so shown
// here), one by a descendant rule of the page's own style.
QString siteDialogs();
// A personal alert that a notice mail could not be delivered.
QString sitePersonalAlert();
// The footer: links (one to the inquiries on errors), the company, the copyright; `reserved`
// as in page().
QString siteFooter(bool reserved);

QString loginPage(bool failedLogin);
QString menuPage();
QString loginRequiredPage();
// The order form; `missing` names an element left out; `markets` are the exchange options.
QString orderFormPage(const QStringList &markets, const QString &missing);
// The acceptance page of an order, with or without its last row.
// `hiddenRefusal` adds an error block styled display:none that holds a refusal text.
QString acceptancePage(const QMap<QString, QString> &fields, const QString &orderNumber, bool lastRow,
                       bool hiddenRefusal = false);
// Where a page carries its message templates: in markup a browser never shows (a comment
// and a script string, a <template>, a block styled display:none), or shown as content.
enum class Templates { None, CommentAndScript, TemplateElement, DisplayNone, Shown };

// The acceptance text and summary table for order 777777 as message templates of a page.
QString acceptanceTemplates(const QMap<QString, QString> &fields, Templates where);
// The answer to a refused order: 1 an unrecognised reason, 2..5 the broker's texts.
QString refusalPage(int code);
// Shown when the estimate was not skipped.
QString estimatePage();
// `sampleCash`, when not empty, is shown in a hidden sample cash cell before the real one.
QString accountPage(bool cashLabel, const QString &cash, const QList<Holding> &holdings,
                    const QString &sampleCash = {});

} // namespace fakebroker

#pragma once

#include <QString>

namespace browser {
class Browser;
class Document;
} // namespace browser

// The last page steps of a broker web step, entered from etrAction only. Each throws
// BrokerPageError (or browser::DomError) when the page is not as expected, which
// etrAction counts as a failed page step; the order form throws db::Error when the store
// cannot record the order, which etrAction lets through.
namespace broker {

// Order form (etrActionMode 5): types etrOrder into the form, records in the store that
// the order is being sent (エラーコード 90) and sends it.
void orderFormPage(browser::Browser &webOrder);
// Acceptance page (order step, etrActionMode 11), `shownText` the text the page shows: the
// order number, or the refusal code; 90 when the page shows the acceptance beside a text
// saying the order was refused (broker::saysRefused), or when it may show otherwise than
// its markup says (Document::nestingCapped).
void acceptancePage(const browser::Document &page, const QString &shownText);
// Account page (balance step, etrActionMode 11), `shownText` the text the page shows: cash
// balance and holdings.
void accountPage(browser::Browser &webOrder, const QString &shownText);

} // namespace broker

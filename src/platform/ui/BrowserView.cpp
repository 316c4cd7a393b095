/*
 * Shows the browser's current page as read-only plain text, filled from bodyShownText when built
 * and again on each DocumentComplete.
 */
#include "platform/ui/BrowserView.h"

#include "platform/browser/Browser.h"

namespace browser {

BrowserView::BrowserView(Browser &browser, QWidget *parent) : QPlainTextEdit(parent), m_browser(browser)
{
    setReadOnly(true);
    connect(&m_browser, &Browser::DocumentComplete, this, &BrowserView::showPage);
    showPage();
}

void BrowserView::showPage()
{
    setPlainText(m_browser.document().bodyShownText());
}

} // namespace browser

#pragma once

#include <QPlainTextEdit>

// The main window's view of the broker page (webOrder): the text the page the browser
// completed last shows (Node::shownText), read-only. Typed values are not shown, so a typed
// password never is.
namespace browser {

class Browser;

class BrowserView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BrowserView(Browser &browser, QWidget *parent = nullptr);

    Browser &browser() const { return m_browser; }

private:
    void showPage();

    Browser &m_browser;
};

} // namespace browser

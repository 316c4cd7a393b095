#pragma once

#include <QLabel>

namespace ui {

// A one-line label of plain text. text() is always the whole text it was given; a text wider
// than the label is drawn cut short with "…", and hovering it then shows the whole text (a
// tool tip set on the label takes its place).
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The text as the label draws it: the whole text, or its beginning and "…".
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
};

} // namespace ui

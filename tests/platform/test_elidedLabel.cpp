// A line label that is longer than its place: text() keeps the whole text, the label draws
// its beginning with "…", and hovering it shows the whole text.
#include "platform/ui/ElidedLabel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

const QString kLong = QStringLiteral("停止を受け付けました。処理中の注文が終わり次第停止します。");

QImage drawn(QLabel &label)
{
    label.resize(160, 17);
    return label.grab().toImage();
}

TEST(ElidedLabel, ShowsItsWholeTextOrItsBeginningAndAnEllipsis)
{
    const struct {
        QString text;
        bool fits;
    } cases[] = {
        {QStringLiteral("残高を取得しています。"), true},
        {kLong, false},
        // A mail's order number is text, never markup.
        {QStringLiteral("09:05:注文番号<b>1234567890123456789</b>の約定通知を処理しています。"), false},
        {QString(), true},
    };
    for (const auto &c : cases) {
        ui::ElidedLabel label;
        label.setText(c.text);
        label.resize(160, 17);
        const QString shown = label.shownText();
        EXPECT_EQ(label.text(), c.text);
        EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), label.width()) << shown.toStdString();
        if (c.fits) {
            EXPECT_EQ(shown, c.text);
        } else {
            ASSERT_TRUE(shown.endsWith(u'…')) << shown.toStdString();
            EXPECT_GT(shown.size(), 1);
            EXPECT_TRUE(c.text.startsWith(shown.chopped(1))) << shown.toStdString();
        }
        EXPECT_EQ(label.textFormat(), Qt::PlainText);
    }
}

// What the label draws is the shortened text, not the whole one cut off at its edge.
TEST(ElidedLabel, DrawsTheShortenedText)
{
    ui::ElidedLabel line;
    line.setText(kLong);
    const QImage image = drawn(line);
    QLabel shortened(line.shownText());
    QLabel whole(kLong);
    EXPECT_EQ(image, drawn(shortened));
    EXPECT_NE(image, drawn(whole));
}

TEST(ElidedLabel, HoveringAShortenedLineShowsTheWholeText)
{
    ui::ElidedLabel line;
    line.setText(kLong);
    line.resize(160, 17);
    line.show();
    QHelpEvent hover(QEvent::ToolTip, QPoint(4, 4), line.mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(&line, &hover);
    EXPECT_EQ(QToolTip::text(), kLong);

    // A tool tip of its own takes the place of the text.
    line.setToolTip(QStringLiteral("全文"));
    QApplication::sendEvent(&line, &hover);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("全文"));
    QToolTip::hideText();
}

} // namespace

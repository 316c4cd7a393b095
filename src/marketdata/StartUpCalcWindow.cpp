/*
 * Builds the start-up calculation dialog, runs the subclass's calculate once after the first show,
 * then accepts. The constructor lays out one label per notice and one progress label below them,
 * and sizes the window by the number of notices. Form_Load sets the colours and arms the one-time
 * flag. showEvent queues Form_Activate, which clears the flag, runs the calculation and sets
 * m_done. reject ignores every close until m_done is set.
 */
#include "marketdata/StartUpCalcWindow.h"

#include "core/Colours.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowBuilder.h"

#include <QLabel>
#include <QTimer>

namespace {

const QColor kDarkBlue = ui::colorFromBgr(colours::kDarkBlue);
const QColor kLightYellow = ui::colorFromBgr(colours::kLightYellow);

constexpr int kLeft = 360;
constexpr int kWidth = 6000;
constexpr int kFirstNoticeTop = 240;
constexpr int kLineHeight = 300;

void setColours(QWidget *widget, const QColor &back, const QColor &text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, back);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

StartUpCalcWindow::StartUpCalcWindow(const QString &name, const QStringList &notices, QWidget *parent) : QDialog(parent)
{
    // The progress sits a blank half line below the notices, the window's edge a line below it.
    const int progressTop = kFirstNoticeTop + int(notices.size()) * kLineHeight + 180;
    // The height leaves two lines below the progress top: two notices give a progress top of 240 +
    // 600 + 180 = 1020 and a window height of 1620 twips.
    ui::setupFixedDialog(this, name, QString(), kWidth, progressTop + 2 * kLineHeight);
    for (int i = 0; i < notices.size(); ++i) {
        QLabel *lblMsg2 =
            ui::addLabel(this, notices[i], kLeft, kFirstNoticeTop + i * kLineHeight, QStringLiteral("lblMsg2"));
        ui::setControlIndex(lblMsg2, i);
        setColours(lblMsg2, kDarkBlue, Qt::white);
    }
    lblMsg = ui::addLabel(this, QString(), kLeft, progressTop, QStringLiteral("lblMsg"));
    // The progress label spans the width less the left margin on both sides, 6000 - 720 = 5280
    // twips.
    lblMsg->setGeometry(ui::twipsRect(kLeft, progressTop, kWidth - 2 * kLeft, kLineHeight));
    Form_Load();
}

void StartUpCalcWindow::Form_Load()
{
    lblMsg->setText(QString());
    setColours(this, kDarkBlue, Qt::white);
    setColours(lblMsg, kDarkBlue, kLightYellow);
    m_firstActivation = true;
}

void StartUpCalcWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Work once the window is on the screen, so the user reads the notice meanwhile.
    QTimer::singleShot(0, this, &StartUpCalcWindow::Form_Activate);
}

void StartUpCalcWindow::Form_Activate()
{
    // A later show, or a second queued activation, finds the flag cleared and returns, so the
    // calculation runs only once.
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    calculate(lblMsg);
    m_done = true;
    accept();
}

void StartUpCalcWindow::reject()
{
    // Esc and the close box arrive here and are ignored while the calculation has not finished.
    if (m_done)
        QDialog::reject();
}

/*
 * Builds the 計算設定 dialog: one titled frame for each run of period boxes that share a group
 * caption, a text box for each period, then the 再計算 and 閉じる buttons. setCalcParam fills the boxes
 * at load. takePeriods checks each box against its minimum before getCalcParam takes them.
 * cmdCalc_Click disables both buttons for the whole run; a disabled 閉じる button is what jobRunning
 * reports and what closing refuses on. stopJob sets the flag the running calculation polls. Every
 * close goes through Form_Unload, which takes the periods and saves all settings.
 */
#include "marketdata/frmCalc.h"

#include "core/BusyWindow.h"
#include "core/CalcPeriodBoxes.h"
#include "core/SettingsText.h"
#include "core/modGlobal.h"
#include "core/modLog.h"
#include "core/modRegistrySet.h"
#include "core/modSettingsCopy.h"
#include "core/modSystem.h"
#include "marketdata/UnfinishedCalculation.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowBuilder.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string_view>

namespace {

constexpr int kRowHeight = 285;

// The boxes of one frame: a run of boxes with the same group caption.
std::vector<std::vector<const CalcPeriodBox *>> periodGroups()
{
    std::vector<std::vector<const CalcPeriodBox *>> groups;
    for (const CalcPeriodBox &box : calcPeriodBoxes()) {
        // Only neighbouring boxes with the same caption share a frame. The same caption appearing
        // again after a different one starts a new frame.
        if (groups.empty() || std::u16string_view(groups.back().front()->group) != box.group)
            groups.emplace_back();
        groups.back().push_back(&box);
    }
    return groups;
}

} // namespace

frmCalc::frmCalc(QWidget *parent) : QDialog(parent)
{
    ui::setupFixedDialog(this, QStringLiteral("frmCalc"), QStringLiteral("計算設定"), 5685, 6240);

    QGroupBox *fraKeisan = ui::addFrame(this, QStringLiteral("fraKeisan"), QString(), ui::twipsRect(0, 0, 5685, 6240));
    QPalette grey = fraKeisan->palette();
    grey.setColor(QPalette::Window, QColor(224, 224, 224));
    fraKeisan->setPalette(grey);
    fraKeisan->setAutoFillBackground(true);

    lblMsg = ui::addLabel(fraKeisan, QString(), 240, 180, QStringLiteral("lblMsg"));
    lblMsg->setGeometry(ui::twipsRect(240, 180, 5205, 270));

    int top = 480;
    for (const std::vector<const CalcPeriodBox *> &group : periodGroups()) {
        // A frame has one row per box plus one row for its caption, plus 60. Three boxes give 285
        // × 4 + 60 = 1200 twips, and the next frame starts 60 below this one.
        const int height = kRowHeight * (int(group.size()) + 1) + 60;
        QGroupBox *frame = ui::addFrame(fraKeisan, QString(), QString::fromUtf16(group.front()->group),
                                        ui::twipsRect(120, top, 5445, height));
        int rowTop = kRowHeight;
        for (const CalcPeriodBox *period : group) {
            ui::addLabel(frame, QString::fromUtf16(period->caption), 240, rowTop + 15);
            QLineEdit *box =
                ui::addTextBox(frame, QString::fromUtf16(period->name), 3, ui::twipsRect(960, rowTop, 570, 255));
            box->setAccessibleName(QString::fromUtf16(period->fieldName));
            if (period->selectsOnFocus)
                selectAllTextOnFocus(box);
            ui::addLabel(frame, QStringLiteral("日平均"), 1620, rowTop + 15);
            rowTop += kRowHeight;
        }
        top += height + 60;
    }

    cmdCalc = ui::addButton(fraKeisan, QStringLiteral("cmdCalc"), QStringLiteral("再計算"),
                            ui::twipsRect(3120, 5700, 1155, 375));
    cmdClose = ui::addButton(fraKeisan, QStringLiteral("cmdClose"), QStringLiteral("閉じる"),
                             ui::twipsRect(4380, 5700, 1155, 375));
    connect(cmdCalc, &QPushButton::clicked, this, &frmCalc::cmdCalc_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    Form_Load();
}

void frmCalc::Form_Load()
{
    setCalcParam(this);
}

bool frmCalc::periodsValid() const
{
    for (const CalcPeriodBox &period : calcPeriodBoxes()) {
        const std::optional<int> days =
            parseWholeNumber(findChild<QLineEdit *>(QString::fromUtf16(period.name))->text());
        // A box that holds no whole number, or a number below its minimum, fails without any
        // message.
        if (!days || *days < period.minimum)
            return false;
    }
    return true;
}

bool frmCalc::takePeriods()
{
    for (const CalcPeriodBox &period : calcPeriodBoxes()) {
        auto *box = findChild<QLineEdit *>(QString::fromUtf16(period.name));
        const std::optional<int> days = parseWholeNumber(box->text());
        // Boxes that hold no number at all are reported by getCalcParam.
        if (days && *days < period.minimum) {
            ui::msgBox(u'「' + box->accessibleName() + QStringLiteral("」には") + QString::number(period.minimum) +
                           QStringLiteral("以上の日数を入力してください。"),
                       ui::vbExclamation);
            box->setFocus();
            box->selectAll();
            return false;
        }
    }
    // getCalcParam can still refuse, for example a box with no number in it.
    return getCalcParam(this);
}

void frmCalc::cmdCalc_Click()
{
    if (ui::msgBox(QStringLiteral("再計算を行います。よろしいですか?"),
                   ui::vbYesNo + ui::vbInformation + ui::vbDefaultButton2) != ui::vbYes)
        return;
    // Cleared before the run so that a stop left from an earlier run does not end this one.
    m_stopRequested = false;
    cmdCalc->setEnabled(false);
    cmdClose->setEnabled(false);
    lblMsg->setText(QString());
    // Lets the disabled buttons and the emptied message repaint before the long calculation
    // blocks.
    ui::doEvents();
    if (takePeriods()) {
        // Runs over every stock and the whole stored date range. The periods are read from the
        // settings after takePeriods has accepted the boxes.
        const CalcOutcome outcome = runMarkedCalculation({.continuation = 0,
                                                          .firstDay = gdtFirstKabukaDate,
                                                          .lastDay = gdtLastKabukaDate,
                                                          .code = QString(), // every stock
                                                          .market = QString(),
                                                          .periods = IndicatorPeriods::fromSettings()},
                                                         lblMsg, [this] { return m_stopRequested; });
        switch (outcome) {
        case CalcOutcome::NotRun:
            lblMsg->setText(QStringLiteral("計算を行えませんでした。理由はログに記録しました。"));
            break;
        case CalcOutcome::Stopped:
            lblMsg->setText(QStringLiteral("処理を中止しました。"));
            break;
        case CalcOutcome::Done:
            lblMsg->setText(QStringLiteral("処理を完了しました。"));
            break;
        }
        ui::doEvents();
    }
    // Both buttons are enabled again in every case, also when takePeriods refused, and this is
    // what ends jobRunning.
    cmdCalc->setEnabled(true);
    cmdClose->setEnabled(true);
}

void frmCalc::stopJob()
{
    // Outside a run nothing happens, and a repeated request during one run is logged only once.
    if (!jobRunning() || m_stopRequested)
        return;
    m_stopRequested = true;
    writeLog(glngLogFileNo, QStringLiteral("株価情報の再計算の中止が指示されました"));
}

bool frmCalc::jobRunning() const
{
    // The close button is disabled for exactly as long as cmdCalc_Click is under way.
    return !cmdClose->isEnabled();
}

bool frmCalc::Form_Unload()
{
    // While the recalculation runs, the close is refused here.
    if (ui::refuseClosingWhileBusy(!cmdClose->isEnabled()))
        return false;
    // Invalid periods keep the window open; takePeriods has already shown its message.
    if (!takePeriods())
        return false;
    setRegistryAll();
    return true;
}

void frmCalc::closeOnRequest()
{
    // Boxes its own close would refuse are dropped, as any dialog's input is.
    if (!periodsValid() || !Form_Unload())
        writeLog(glngLogFileNo, QStringLiteral("計算設定の入力は保存されませんでした"));
    // The window closes whether or not the input was saved.
    QDialog::reject();
}

void frmCalc::reject()
{
    if (Form_Unload())
        QDialog::reject();
}

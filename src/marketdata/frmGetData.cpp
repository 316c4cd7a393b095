/*
 * Modal start-up dialog that brings stored prices up to yesterday, then recomputes indicators,
 * refreshes split days and caution flags. Showing or activating it schedules Form_Activate, which
 * runs runUpdate once and ends Accepted only when every stage finished. An update journal records
 * the stage reached, so a stop or failure leaves the rest to the next start.
 */
#include "marketdata/frmGetData.h"

#include "core/StartUpPicture.h"
#include "core/modGlobal.h"
#include "core/modLog.h"
#include "marketdata/UpdateJournal.h"
#include "marketdata/modCalc.h"
#include "marketdata/modCosmo.h"
#include "marketdata/modKabuka.h"
#include "marketdata/modKabukaKikan.h"
#include "platform/net/Inet.h"
#include "platform/sys/Clock.h"
#include "platform/text/Format.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/MsgBox.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace {

void logStep(const char16_t *text)
{
    writeLog(glngLogFileNo, QString::fromUtf16(text));
}

} // namespace

frmGetData::frmGetData(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      imgLogo(new QLabel(this)), lblMsg(new QLabel(this)), Inet1(new net::Inet(this))
{
    setObjectName(QStringLiteral("frmGetData"));
    setWindowTitle(QStringLiteral("株価情報取得"));
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    Inet1->setObjectName(QStringLiteral("Inet1"));
    setModal(true);
    Form_Load();
}

void frmGetData::Form_Load()
{
    lblMsg->clear();
    ui::showStartUpPicture(this, imgLogo);
    QPalette palette = lblMsg->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    lblMsg->setPalette(palette);
    // The message strip sits over the bottom of the start-up picture in white, raised so the
    // picture does not cover it.
    lblMsg->setGeometry(8, height() - 28, width() - 16, 20);
    lblMsg->raise();
}

void frmGetData::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui::doEvents();
    activateWindow();
    // Activation may not be reported on every platform; the shown window starts its work.
    QTimer::singleShot(0, this, &frmGetData::Form_Activate);
}

bool frmGetData::event(QEvent *event)
{
    // Activation schedules Form_Activate on a zero timer, so the work starts after this event
    // returns rather than inside it.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, &frmGetData::Form_Activate);
    return handled;
}

void frmGetData::closeEvent(QCloseEvent *event)
{
    // The close is always ignored, because the dialog ends only through done in Form_Activate; a
    // confirmed close during a run just sets the stop flag.
    event->ignore();
    if (m_stopRequested || m_runCount < 1)
        return;
    if (ui::msgBox(
            QStringLiteral("株価情報の取得を中止しますか?\n取得中の銘柄の後で中止し、残りは次回の起動時に取得します。"),
            ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) != ui::vbYes)
        return;
    stopJob();
}

void frmGetData::stopJob()
{
    if (m_stopRequested)
        return;
    m_stopRequested = true;
    writeLog(glngLogFileNo, QStringLiteral("株価情報の取得の中止が指示されました"));
}

void frmGetData::Form_Activate()
{
    // Show and each activation schedule a call, so this guard allows only one run, and only while
    // the window is visible.
    if (m_runCount >= 1 || !isVisible())
        return;
    // A stop asked before the run began ends the dialog as Rejected without touching the data.
    if (m_stopRequested) {
        done(QDialog::Rejected);
        return;
    }
    ++m_runCount;
    lblMsg->clear();
    ui::doEvents();
    const bool completed = runUpdate(sys::now());
    m_runCount = 0;
    done(completed ? QDialog::Accepted : QDialog::Rejected);
}

bool frmGetData::runUpdate(const QDateTime &now)
{
    const QDate yesterday = now.date().addDays(-1);
    UpdateJournal journal;
    // An interrupted update resumes at its recorded step. For example, one left at Calculation
    // with lastDay the 9th and restarted on the 13th gets lastDay the 12th and goes back to
    // Import.
    if (const std::optional<UpdateJournal> interrupted = readUpdateJournal()) {
        journal = *interrupted;
        if (yesterday > journal.lastDay) {
            // Days missing since: the import goes on with them, and every later step runs again.
            journal.lastDay = yesterday;
            journal.step = UpdateJournal::Import;
        }
        writeLog(glngLogFileNo,
                 QStringLiteral("前回中断された最新データの更新(%1～%2)を完了します")
                     .arg(text::formatYmdSlash(journal.firstDay), text::formatYmdSlash(journal.lastDay)));
    } else {
        // A fresh update starts the day after the last stored price, but no earlier than
        // kKeptPriceDays before today. For example, with the last stored day the 1st and today the
        // 20th, the update starts the 2nd unless kKeptPriceDays is under 18.
        journal.firstDay = std::max(gdtLastKabukaDate.addDays(1), now.date().addDays(-kKeptPriceDays));
        journal.lastDay = yesterday;
    }
    // The journal is written before any work, so a stop from here on leaves a journal that the
    // next start resumes.
    writeUpdateJournal(journal);
    const KabukaImportOptions options{.journaled = true, .stopRequested = [this] { return m_stopRequested; }};

    // Steps compare in order, so a journal at Import runs every stage, while one at SplitPass
    // skips the import and the calculation.
    if (journal.step <= UpdateJournal::Import) {
        logStep(u"●株価情報取得開始");
        const KabukaImport imported =
            getKabuka(*Inet1, *lblMsg, journal.firstDay, journal.lastDay, QString(), QString(), options);
        ui::doEvents();
        logStep(u"●株価情報取得終了");
        if (imported.stopped)
            return false;
        setUpdateJournalStep(UpdateJournal::Calculation);
    }

    logStep(u"●最大最小日付取得開始");
    // This always runs, even when the import is skipped, so that gdtFirstKabukaDate and
    // gdtLastKabukaDate hold the range the later stages use.
    getKabukaKikan(kReferenceCode, kReferenceMarket, now.date(), gdtFirstKabukaDate, gdtLastKabukaDate);
    ui::doEvents();
    logStep(u"●最大最小日付取得終了");

    if (journal.step <= UpdateJournal::Calculation) {
        logStep(u"●計算処理開始");
        calcKabuka(1, journal.firstDay, gdtLastKabukaDate, QString(), QString(), lblMsg, options.stopRequested);
        ui::doEvents();
        logStep(u"●計算処理終了");
        // A calculation cut short is run again over the whole range by the next start.
        if (m_stopRequested)
            return false;
        setUpdateJournalStep(UpdateJournal::SplitPass);
    }
    // This also catches a stop that came while the calculation stage was skipped.
    if (m_stopRequested)
        return false;

    if (journal.step <= UpdateJournal::SplitPass) {
        logStep(u"●分割銘柄情報取得開始");
        const bool splitsDone =
            getBunkatuKabuka(*Inet1, *lblMsg, gdtFirstKabukaDate, gdtLastKabukaDate, QString(), QString(), options);
        ui::doEvents();
        logStep(u"●分割銘柄情報取得終了");
        if (!splitsDone)
            return false;
        setUpdateJournalStep(UpdateJournal::CautionRefresh);
    }

    logStep(u"●注意銘柄情報取得開始");
    // There is no step guard here, so the caution flags are refreshed on every run that gets this
    // far.
    setKanriPost(*Inet1, *lblMsg, gdtLastKabukaDate);
    ui::doEvents();
    logStep(u"●注意銘柄情報取得終了");
    // A stop met the caution pages, perhaps cutting their transfer (the program asked to
    // end): the next start refreshes the flags again.
    if (m_stopRequested)
        return false;
    // Reached only when no stage stopped or failed; ending the journal makes the next start a
    // fresh update.
    endUpdateJournal();
    return true;
}

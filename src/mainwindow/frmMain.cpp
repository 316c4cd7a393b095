/*
 * Runs the main window's life from build to close. The constructor builds the controls and menus
 * and gathers the timers, broker browser, labels, grids, chart and menus into one RunControls,
 * which every run handler receives. The first show runs the load once: the single-instance lock,
 * initialisation, the consent check, the steps that reach outside (each skipped once the system
 * asks to end), the screen set-up, the start chart and a possible automatic start. Closing goes
 * through Form_Unload. The flags m_loaded, m_loadFinished and m_unloaded keep it from running
 * twice or in the middle of the load.
 */
#include "mainwindow/frmMain.h"

#include "mainwindow/ChartSetup.h"
#include "mainwindow/ListMouse.h"
#include "mainwindow/PriceChart.h"

#include "core/HeaderRefresh.h"
#include "core/SettingsRecords.h"
#include "core/frmBackup.h"
#include "core/frmConfID.h"
#include "core/frmConfPOP.h"
#include "core/frmDouisyo.h"
#include "core/modApplication.h"
#include "core/modGlobal.h"
#include "core/modLog.h"
#include "platform/browser/Browser.h"
#include "platform/sys/Clock.h"
#include "platform/sys/InstanceLock.h"
#include "platform/sys/ProgramDir.h"
#include "platform/sys/TerminationRequests.h"
#include "platform/text/VbText.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Printer.h"
#include "platform/ui/Timer.h"
#include "trading/modBrandGrid.h"
#include "trading/modBroker.h"
#include "trading/modLatestData.h"
#include "trading/modOrderGrid.h"
#include "trading/modOrderZyunbi.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <functional>

namespace {

// True only when none of the pointed-to strings is empty, and true for an empty list. A string of
// spaces counts as set here, unlike the trimmed UserID test in checkDouisyo.
bool allSet(std::initializer_list<const QString *> values)
{
    for (const QString *value : values) {
        if (value->isEmpty())
            return false;
    }
    return true;
}

} // namespace

frmMain::frmMain(bool instanceLockHeld, QWidget *parent) : QMainWindow(parent), m_instanceLockHeld(instanceLockHeld)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Kestro"));
    buildControls();
    buildMenus();
    connectLists();
    connectMenus();
    // RunControls takes the controls by reference, so it can only be made after buildControls and
    // buildMenus have created them.
    m_run = std::make_unique<RunControls>(RunControls{*tmrOrder,
                                                      *tmrWeb,
                                                      *webOrder,
                                                      mstrPageURL,
                                                      *lblRunStatus,
                                                      *lblMsg,
                                                      *lblInfo,
                                                      *lblMaxDate,
                                                      *lblDate,
                                                      *imgRun,
                                                      *imgPowerOn,
                                                      *imgPowerOff,
                                                      *msfgSelect,
                                                      *msfgOrder,
                                                      *cht2Gra2,
                                                      *InetMinuteData,
                                                      *mnuSelect->menuAction(),
                                                      *mnuSettings->menuAction(),
                                                      *mnuHosyu->menuAction(),
                                                      *mnuSimulation,
                                                      *mnuPrintTradeHistory});
    // These hooks let the run call back into the window. They capture this, so they are usable
    // only while the window exists.
    m_run->setHeader = [this] { setHeader(); };
    m_run->showSelectedChartInfo = [this] { refreshChartInfo(); };
    resetRunControl();

    // Each tick hands the shared RunControls to its handler. With the window as the connection's
    // context, the connection ends when the window is destroyed.
    connect(tmrOrder, &ui::Timer::Tick, this, [this] { tmrOrder_Timer(*m_run); });
    connect(tmrWeb, &ui::Timer::Tick, this, [this] { tmrWeb_Timer(*m_run); });
    // The address of the last completed broker page is kept here, and pageURL() reads it back.
    connect(webOrder, &browser::Browser::DocumentComplete, this, [this](const QString &url) { mstrPageURL = url; });
    // The base-settings dialog sits in a lower layer and refreshes the header through this.
    ui::setHeaderRefresh([this] { setHeader(); });
}

frmMain::~frmMain()
{
    // Clears the hook so the settings dialog cannot call into a window that is being destroyed.
    ui::setHeaderRefresh({});
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // showEvent can arrive more than once. The flag limits Form_Load to the first show.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void frmMain::Form_Load()
{
    setFormSize(this);
    // Another instance holds the lock and a quit is already queued, so nothing else is
    // initialised.
    if (!checkDoubleStart())
        return;
    initMain();
    // A declined consent has queued the quit. Returning here keeps the ID and mail dialogs from
    // opening.
    if (!checkDouisyo())
        return;
    // Once the system has asked the program to end, the load opens no more dialogs and
    // reaches for no mailbox and no site: what is left of it leads to the window's close.
    const std::function<void()> reachingOut[] = {
        [this] { checkIDInput(); },
        [this] { checkMailInput(); },
        [this] { readNoticeMails(*m_run); },
        [] {
            writeProgramLog(QStringLiteral("日次処理"));
            getLatestData();
        },
    };
    // The end request is read before each step. For example, a request arriving while the ID
    // dialog is open skips the mail dialog, the notice mails and the daily data read, while the
    // screen set-up below still runs.
    for (const std::function<void()> &step : reachingOut) {
        if (!sys::endRequested())
            step();
    }
    initScreen();
    showStartChart();
    lblMsg->clear();
    // initTimer has already set the order timer up. It is switched off here, before checkAutoStart
    // may start the run.
    tmrOrder->setEnabled(false);
    checkAutoStart();
    // From here on, unloadWithoutQuestions unloads; before this it returns false.
    m_loadFinished = true;
}

bool frmMain::checkDoubleStart()
{
    writeProgramLog(QStringLiteral("二重起動チェック"));
    // Start-up already holds the lock, so the window takes no lock of its own.
    if (m_instanceLockHeld)
        return true;
    m_instanceLock = std::make_unique<sys::InstanceLock>(sys::programInstanceLockPath());
    if (m_instanceLock->acquire() == sys::InstanceLock::Result::Acquired)
        return true;
    // The lock object that failed to acquire is dropped before the message is shown.
    m_instanceLock.reset();
    ui::msgBox(QStringLiteral("既に起動されています。"), ui::vbOKOnly);
    m_unloaded = true; // nothing was started that an unload would end
    // The quit is queued with a zero delay, so it runs from the event loop after Form_Load
    // returns. m_unloaded then lets closeEvent accept without unloading.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return false;
}

void frmMain::initMain()
{
    lblMsg->clear();
    lblDate->setText(dateCaption(sys::now().date()));
    changeView(1);
    writeProgramLog(QStringLiteral("初期化処理"));
    initTimer(*m_run);
    // The timer set-up shows the market average in place of the candidate list.
    fraNikkeiHeikin->show();
    fraZyunbi->hide();
    initDesign();
    loadLastOrderZyunbiDate();
}

bool frmMain::checkDouisyo()
{
    writeProgramLog(QStringLiteral("同意書チェック"));
    // A UserID that is not blank after trimSpaces skips the dialog, and so does a pending end
    // request.
    if (!text::trimSpaces(UserID).isEmpty() || sys::endRequested())
        return true;
    writeProgramLog(QStringLiteral("同意書起動"));
    frmDouisyo consent(this);
    // Closed by the system's request to end, the load goes on to the window's close.
    if (ui::showModal(consent) == QDialog::Accepted || sys::endRequested())
        return true;
    // Declining the terms ends the program before anything else is done.
    m_unloaded = true;
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return false;
}

void frmMain::checkIDInput()
{
    writeProgramLog(QStringLiteral("ID入力チェック"));
    // Any one of the three being empty opens the dialog. Its result is not checked, and the load
    // goes on either way.
    if (allSet({&UserID, &Password, &Password2}))
        return;
    frmConfID dialog(this);
    ui::showModal(dialog);
}

void frmMain::checkMailInput()
{
    writeProgramLog(QStringLiteral("メール入力チェック"));
    // Same rule as checkIDInput, for the three mail settings.
    if (allSet({&POP3Server, &POPUserID, &POPPassword}))
        return;
    frmConfPOP dialog(this);
    ui::showModal(dialog);
}

void frmMain::initScreen()
{
    writeProgramLog(QStringLiteral("チャート初期化"));
    initChart(*cht2Gra);
    initChart(*cht2Gra2);
    writeProgramLog(QStringLiteral("画面ヘッダ部初期化"));
    setHeader();
    writeProgramLog(QStringLiteral("推奨銘柄検索"));
    setBrandGridHeader(*msfgSelect);
    writeProgramLog(QStringLiteral("注文中リスト表示"));
    setOrderGrid(*msfgOrder);
    // Replaces the placeholder caption set in buildControls with the last data date, formatted
    // yyyy/MM/dd.
    lblMaxDate->setText(QStringLiteral("最終データ：") + gdtLastKabukaDate.toString(QStringLiteral("yyyy/MM/dd")));
}

void frmMain::showStartChart()
{
    writeProgramLog(QStringLiteral("起動時チャート表示処理"));
    // Row 1 is selected next, so at least two rows are needed. With fewer, the chart stays empty
    // and its hint stays visible.
    if (msfgOrder->Rows() >= 2) {
        // Hides the hint panel, which lies over the stock chart, before the chart is drawn.
        fraChartInfo->hide();
        msfgOrder->setRow(1);
        m_stock = selectedStock(*msfgOrder, 0, 4, 2);
        drawSelectedStockChart(m_stock, *cht2Gra);
        showSelectedChartInfo();
    }
    // The order list is the view shown after start-up; the other three wait behind it.
    changeView(4);
}

void frmMain::checkAutoStart()
{
    writeProgramLog(QStringLiteral("自動起動開始チェック"));
    // A program that is asked to end starts no run on its way out.
    if (sys::endRequested() || !allSet({&UserID, &Password, &Password2, &POP3Server, &POPUserID, &POPPassword}))
        return;
    writeProgramLog(QStringLiteral("自動起動開始処理"));
    // Plays a press and then a release of the run button, the same pair the event filter passes on
    // for a real click.
    imgRun_MouseDown(*m_run);
    imgRun_MouseUp(*m_run);
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The form is re-laid out at each resize.
    setFormSize(this);
}

void frmMain::mouseMoveEvent(QMouseEvent *event)
{
    QMainWindow::mouseMoveEvent(event);
    // A mouse move over the window is passed on as a release of the run button.
    imgRun_MouseUp(*m_run);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Moves over any filtered widget also count as a release. These widgets are the run button and
    // the three frames filtered in buildControls. The move is not consumed, so the widget still
    // receives it.
    if (event->type() == QEvent::MouseMove) {
        imgRun_MouseUp(*m_run);
    } else if (watched == imgRun && event->type() == QEvent::MouseButtonPress && imgRun->isEnabled()) {
        imgRun_MouseDown(*m_run);
        return true;
    } else if (watched == imgRun && event->type() == QEvent::MouseButtonRelease) {
        imgRun_MouseUp(*m_run);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // A refused start, a declined consent or an earlier unload has already set this flag, so the
    // close is accepted without unloading again.
    if (m_unloaded) {
        event->accept();
        return;
    }
    // The question is asked only while tmrWeb is enabled. The second button is the default, and
    // any answer but Yes keeps the window open.
    if (tmrWeb->Enabled() &&
        ui::msgBox(QStringLiteral("証券会社サイトで処理中です。") + QStringLiteral("\r\n") +
                       QStringLiteral("終了すると処理の結果が反映されない場合があります。終了してもよろしいですか?"),
                   ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2) != ui::vbYes) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

bool frmMain::unloadWithoutQuestions()
{
    if (m_unloaded)
        return true;
    // The window is shown but Form_Load is still running, so nothing is done here. If the window
    // was never shown, the unload goes ahead.
    if (m_loaded && !m_loadFinished)
        return false;
    Form_Unload();
    // close() reaches closeEvent, which sees m_unloaded and accepts without asking.
    close();
    return true;
}

void frmMain::Form_Unload()
{
    // The flag is set first. The backup dialog's exec runs an event loop, and a close arriving
    // during it is then accepted without a second unload.
    m_unloaded = true;
    // An order whose acceptance has been read is stored with its number before the close.
    writeFinishedStepResult(*m_run);
    // Both timers stop before etrClose and the backup, so no tick handler runs while those are
    // under way.
    tmrWeb->setEnabled(false);
    tmrOrder->setEnabled(false);
    etrClose();
    // The backup comes before closeApplication so that its result still reaches the log.
    frmBackup(this).exec();
    closeApplication();
}

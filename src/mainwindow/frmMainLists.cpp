// The main window's lists: presses, popups, the views and the small handlers.
#include "mainwindow/frmMain.h"

#include "core/SettingsRecords.h"
#include "core/modGlobal.h"
#include "core/modLog.h"
#include "mainwindow/Header.h"
#include "mainwindow/ListMouse.h"
#include "mainwindow/MenuCommands.h"
#include "mainwindow/PriceChart.h"
#include "mainwindow/ProfitChart.h"
#include "mainwindow/ResultLists.h"
#include "mainwindow/Views.h"
#include "marketdata/modinfoseek.h"
#include "platform/net/Inet.h"
#include "platform/sys/Clock.h"
#include "platform/text/VbText.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalDialog.h"
#include "trading/frmOrderMini.h"
#include "trading/frmSetYakuzyouData.h"
#include "trading/modOrderDue.h"
#include "trading/modOrderGrid.h"

#include <QAction>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>

namespace {

// The column the order list's selection is moved back to after every press, whichever column was
// pressed.
constexpr int kOrderStateTextColumn = 7;

// Looks up a child QAction of owner by its object name, searching recursively as findChild does by
// default; it yields null when no action has that name.
QAction *namedAction(const QWidget &owner, const char *name)
{
    return owner.findChild<QAction *>(QString::fromLatin1(name));
}

// Runs `handler` on a left or right press of a picture or caption.
template <typename Handler>
void onPress(QWidget *widget, QObject *context, Handler handler)
{
    // The filter is parented to context, so it lives and dies with that object rather than with
    // the widget. Returning true swallows the press, so the widget never receives it. Releases and
    // every other event pass through untouched.
    struct PressFilter : QObject {
        PressFilter(QObject *parent, Handler h) : QObject(parent), run(std::move(h)) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress) {
                run();
                return true;
            }
            return false;
        }
        Handler run;
    };
    widget->installEventFilter(new PressFilter(context, std::move(handler)));
}

} // namespace

void frmMain::setHeader()
{
    ::setHeader({lblKounyuKanouGaku, lblMotikabu, lblGoukei, lblRiekiritu, lblNissu});
}

void frmMain::showChartInfo(int mode, const QString &code, const QString &market, qint64 reservationNo)
{
    ::showChartInfo({lblBrandName, lblGenzaiti, lblZenzituHi, lblTakaYasu, lblBuyTanka, lblSelTanka, lblKounyu,
                     lblRieki, linKounyu, linRieki},
                    *Inet1, mode, code, market, reservationNo);
}

void frmMain::enterExecutionByHand()
{
    // The dialog lives on the stack and works on the order list. It is destroyed as soon as the
    // modal run returns.
    frmSetYakuzyouData dialog(*msfgOrder, this);
    ui::showModal(dialog);
}

void frmMain::changeView(int view)
{
    ::changeView({fraChart, fraSyusi, fraSyusi2, fraOrder, msfgOrder}, view);
}

void frmMain::refreshChartInfo()
{
    // The refresh is skipped when no stock is selected, meaning the brand or market code is blank
    // after trimming spaces. It is also skipped while the info panel is hidden.
    if (text::trimSpaces(m_stock.mstrBrandCode).isEmpty() || text::trimSpaces(m_stock.mstrSizyouCode).isEmpty() ||
        picFrame3->isHidden())
        return;
    showSelectedChartInfo();
}

void frmMain::showSelectedChartInfo()
{
    showChartInfo(1, m_stock.mstrBrandCode, m_stock.mstrSizyouCode, m_stock.mlngYoyakuNo);
}

void frmMain::selectStock(const ListRow &pressed)
{
    // The row's stock is stored first, because the chart and the info panel both read m_stock.
    m_stock = pressed.stock;
    drawSelectedStockChart(m_stock, *cht2Gra);
    showSelectedChartInfo();
    fraChartInfo->hide();
}

void frmMain::popUp(QMenu &menu)
{
    menu.exec(QCursor::pos());
}

void frmMain::msfgOrder_MouseDown(int button)
{
    // Everything the press acts on is read now: selecting the stock below waits for its quote,
    // and an order tick may rebuild the list meanwhile.
    const QDateTime now = sys::now();
    const int column = msfgOrder->Col();
    const ListRow pressed = readListRow(*msfgOrder, kOrderListColumns);
    // The state is the number the state cell starts with; for example, a cell starting "3" gives
    // 3.
    const int state = int(text::leadingNumber(pressed.stateCell));
    // A popup only appears on rows whose state cell holds text. Its items are enabled by that
    // state and by whether the settings menu is enabled, which a run turns off.
    if (button == ui::flexRightButton && !text::trimSpaces(pressed.stateCell).isEmpty()) {
        setOrderPopupItems(*namedAction(*this, "mnuKyouseiOrder"), *namedAction(*this, "mnuCancel"),
                           *namedAction(*this, "mnuMente"), state, mnuSettings->menuAction()->isEnabled());
        // The pressed row is kept so that the popup's commands act on the row read at the press,
        // not on a row a later rebuild put there.
        m_pressed = pressed;
        popUp(*mnuSelect3);
    } else if (button == ui::flexLeftButton) {
        selectStock(pressed);
        // The action depends on the column pressed, the row's state and action cell, the time of
        // the press and the run's start minute.
        switch (orderCellAction(column, state, pressed.actionCell, now, glngStartMinute)) {
        case OrderCellAction::Settle:
            // The list is rebuilt only when the settle request reports success.
            if (requestSettle(this, lblRunStatus->text(), pressed.stock))
                setOrderGrid(*msfgOrder);
            break;
        case OrderCellAction::DeleteHistory:
            deleteWaitingHistory(pressed, *msfgOrder, *msfgZisseki);
            break;
        case OrderCellAction::SelectOnly:
            break;
        }
    }
    msfgOrder->setColSel(kOrderStateTextColumn);
}

void frmMain::listMouseDown(ui::FlexGrid &grid, const ListColumns &columns, QMenu &popup, int button, int lastColumn)
{
    // This handler is shared by the candidate list and both result lists. Each list passes its own
    // columns, popup and final selection column.
    const ListRow pressed = readListRow(grid, columns);
    if (button == ui::flexRightButton && popupAllowed(pressed, popup)) {
        m_pressed = pressed;
        popUp(popup);
    } else if (button == ui::flexLeftButton) {
        selectStock(pressed);
    }
    grid.setColSel(lastColumn);
}

void frmMain::imgSyusi_MouseDown()
{
    // Pending events run first, so the press is painted before the view changes.
    ui::doEvents();
    const int view = nextView(currentView({fraChart, fraSyusi, fraSyusi2, fraOrder, msfgOrder}));
    changeView(view);
    // Only views 2 and 3 fill a result list and redraw the profit chart. Any other view just
    // switches.
    if (view != 2 && view != 3)
        return;
    if (view == 2)
        setYakuzyouList(*msfgZisseki);
    else
        setYakuzyouList2(*msfgZisseki2);
    writeLog(glngLogFileNo,
             QStringLiteral("収支チャート描画: ") + sysBS.StartDate.toString(QStringLiteral("yyyy/MM/dd")));
    // The profit chart spans from the run's start date up to today.
    drawSyusiChart(1, sysBS.StartDate.date(), sys::now().date(), *cht2Gra);
    showChartInfo(0, QString(), QString(), 0);
    fraChartInfo->hide();
}

void frmMain::connectLists()
{
    // Only the button is taken from the four signal arguments; each handler reads the pressed row
    // from the grid itself.
    connect(msfgOrder, &ui::FlexGrid::MouseDown, this,
            [this](int button, int, int, int) { msfgOrder_MouseDown(button); });
    connect(msfgSelect, &ui::FlexGrid::MouseDown, this, [this](int button, int, int, int) {
        // The candidate list's selection returns to column 4, and both result lists return to
        // column 6.
        listMouseDown(*msfgSelect, kCandidateListColumns, *mnuSelect2, button, 4);
    });
    connect(msfgZisseki, &ui::FlexGrid::MouseDown, this, [this](int button, int, int, int) {
        listMouseDown(*msfgZisseki, kResultListColumns, *mnuSelect, button, 6);
    });
    connect(msfgZisseki2, &ui::FlexGrid::MouseDown, this, [this](int button, int, int, int) {
        listMouseDown(*msfgZisseki2, kResultListColumns, *mnuSelect4, button, 6);
    });

    onPress(imgSyusi, this, [this] { imgSyusi_MouseDown(); });
    onPress(imgChart, this, [this] {
        imgChart_MouseDown(m_stock, *cht2Gra);
        showSelectedChartInfo();
        fraChartInfo->hide();
    });
    // A run locks the settings menu; its picture button is locked with it, and drawn so.
    connect(mnuSettings->menuAction(), &QAction::enabledChanged, imgSetting, &QWidget::setEnabled);
    onPress(imgSetting, this, [this] {
        ui::doEvents();
        // The popup opens only while the settings action is enabled, so a press during a run does
        // nothing.
        if (mnuSettings->menuAction()->isEnabled())
            popUp(*mnuSettings);
        ui::doEvents();
    });
    onPress(imgSupport, this, [] { openSupportPage(); });
    onPress(lblSupport, this, [] { openSupportPage(); });
    onPress(lblInfo, this, [this] { lblInfo_Click(*m_run); });
    connect(cmdAddBrand, &QPushButton::clicked, this, [this] {
        frmOrderMini dialog(*msfgSelect, this);
        ui::showModal(dialog);
    });
    // Manual execution entry, window-wide whatever has the focus; Ctrl+Shift+Alt+M is another key.
    auto *entryKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M), this);
    connect(entryKey, &QShortcut::activated, this, [this] {
        // Entry is refused unless the run status shows the stopped text.
        if (lblRunStatus->text() != kStopped)
            return;
        enterExecutionByHand();
    });
    // The connection's state changes are handed on to iskAction together with the connection.
    connect(Inet1, &net::Inet::StateChanged, this, [this](int state) { iskAction(*Inet1, state); });
}

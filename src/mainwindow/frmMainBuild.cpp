// The main window's controls and menus as the window design names, captions and first
// places them; frmMainDesign.cpp gives them their look and final places when the window loads.
#include "mainwindow/frmMain.h"

#include "platform/browser/Browser.h"
#include "platform/net/Inet.h"
#include "platform/ui/BrowserView.h"
#include "platform/ui/Chart2D.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Printer.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WindowBuilder.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// A popup of the lists; each opens with the submenu "情報" and its item for the stock's
// chart page.
QMenu *addPopup(QWidget *owner, const QString &name, const QString &caption, const QString &infoName,
                const QString &chartPageName)
{
    // The popup has no parent menu, so no menu bar shows it. It opens only where code pops it up.
    QMenu *popup = ui::addMenu(owner, nullptr, name, caption);
    QMenu *info = ui::addMenu(owner, popup, infoName, QStringLiteral("情報"));
    // The four popups differ only in their object names and in what follows this first submenu.
    ui::addMenuItem(info, chartPageName, QStringLiteral("Yahoo!Finance"));
    return popup;
}

// A line of the top bar that the run writes on: shortened with "…" where it is longer than
// its place.
QLabel *addMessageLine(QWidget *parent, const QString &name, const QRect &twips)
{
    // The caption is a placeholder until the run writes its first message.
    QLabel *line = ui::placeControl(new ui::ElidedLabel(parent), name, twips);
    line->setText(QStringLiteral("メッセージ欄"));
    return line;
}

} // namespace

void frmMain::buildControls()
{
    // The client area is the central widget. Every panel below is placed on it.
    auto *client = ui::named(new QWidget(this), QStringLiteral("frmMainClient"));
    setCentralWidget(client);
    // Mouse tracking on both the client and the window delivers moves with no button held to
    // mouseMoveEvent, which passes them on as a run-button release.
    client->setMouseTracking(true);
    setMouseTracking(true);

    // Four bands are stacked down the client, each 13185 wide. Each starts where the one above
    // ends: 0, then 1215, 1215+735=1950, and 1950+855=2805.
    picFrame1 = ui::addPanel(client, QStringLiteral("picFrame1"), ui::twipsRect(0, 0, 13185, 1215));
    imgRun = ui::addLabel(picFrame1, QStringLiteral("imgRun"), {}, ui::twipsRect(120, 120, 975, 975));
    // The filter routes the run button's presses and releases to eventFilter, which consumes them.
    // Tracking also brings it the button's plain moves.
    imgRun->installEventFilter(this);
    imgRun->setMouseTracking(true);
    imgLogo = ui::addLabel(picFrame1, QStringLiteral("imgLogo"), {}, ui::twipsRect(1200, 120, 2400, 975));
    ui::addLabel(picFrame1, QStringLiteral("lblTitle_5"), QStringLiteral("インフォメーション"),
                 ui::twipsRect(3720, 120, 2000, 255));
    lblInfo = addMessageLine(picFrame1, QStringLiteral("lblInfo"), ui::twipsRect(3720, 420, 5400, 255));
    lblMsg = addMessageLine(picFrame1, QStringLiteral("lblMsg"), ui::twipsRect(3720, 780, 5400, 255));
    imgSupport = ui::addLabel(picFrame1, QStringLiteral("imgSupport"), {}, ui::twipsRect(9300, 120, 375, 375));
    lblSupport = ui::addLabel(picFrame1, QStringLiteral("lblSupport"), QStringLiteral("サポートサイトへ"),
                              ui::twipsRect(9720, 180, 1600, 255));
    lblMaxDate = ui::addLabel(picFrame1, QStringLiteral("lblMaxDate"), QStringLiteral("最終データ:yyyy/mm/dd"),
                              ui::twipsRect(9300, 540, 2400, 255));
    lblDate = ui::addLabel(picFrame1, QStringLiteral("lblDate"), QStringLiteral("今日の日付"),
                           ui::twipsRect(9300, 840, 2400, 255));
    // The run status starts with the stopped caption kStopped.
    lblRunStatus =
        ui::addLabel(picFrame1, QStringLiteral("lblRunStatus"), kStopped, ui::twipsRect(11800, 420, 1200, 375));
    QFont statusFont = lblRunStatus->font();
    statusFont.setBold(true);
    // The status caption is bold and four points larger than the label's own font.
    statusFont.setPointSize(statusFont.pointSize() + 4);
    lblRunStatus->setFont(statusFont);
    // Label1 covers the same left edge, 11800, as lblRunStatus, lower down at 840.
    Label1 = ui::addLabel(picFrame1, QStringLiteral("Label1"), {}, ui::twipsRect(11800, 840, 1200, 255));
    // It shows nothing and does nothing; where it lies over the run button, the button takes the press.
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);

    picFrame2 = ui::addPanel(client, QStringLiteral("picFrame2"), ui::twipsRect(0, 1215, 13185, 735));
    const QStringList titles{QStringLiteral("購入可能額"), QStringLiteral("持ち株合計"), QStringLiteral("合計"),
                             QStringLiteral("利益率"), QStringLiteral("経過日数")};
    const QStringList figures{QStringLiteral("lblKounyuKanouGaku"), QStringLiteral("lblMotikabu"),
                              QStringLiteral("lblGoukei"), QStringLiteral("lblRiekiritu"), QStringLiteral("lblNissu")};
    QList<QLabel *> figureLabels;
    // Title and figure share column i at x = 120 + i*2600; for example, i=3 gives 7920. Each is
    // 2400 wide, so 200 separates the columns. The titles are named lblTitle_0 to lblTitle_4,
    // which leaves lblTitle_5 in the top band distinct.
    for (int i = 0; i < int(titles.size()); ++i) {
        ui::addLabel(picFrame2, QStringLiteral("lblTitle_") + QString::number(i), titles[i],
                     ui::twipsRect(120 + i * 2600, 60, 2400, 255));
        figureLabels.append(ui::addLabel(picFrame2, figures[i], {}, ui::twipsRect(120 + i * 2600, 360, 2400, 300)));
    }
    // The figure labels are taken in the order of the figures list, which matches the titles list.
    lblKounyuKanouGaku = figureLabels[0];
    lblMotikabu = figureLabels[1];
    lblGoukei = figureLabels[2];
    lblRiekiritu = figureLabels[3];
    lblNissu = figureLabels[4];

    picFrame3 = ui::addPanel(client, QStringLiteral("picFrame3"), ui::twipsRect(0, 1950, 13185, 855));
    lblBrandName = ui::addLabel(picFrame3, QStringLiteral("lblBrandName"), QStringLiteral("銘柄名"),
                                ui::twipsRect(120, 60, 3000, 255));
    lblGenzaiti = ui::addLabel(picFrame3, QStringLiteral("lblGenzaiti"), QStringLiteral("現在値"),
                               ui::twipsRect(3240, 60, 2000, 255));
    lblZenzituHi = ui::addLabel(picFrame3, QStringLiteral("lblZenzituHi"), QStringLiteral("前日比"),
                                ui::twipsRect(5360, 60, 2000, 255));
    lblTakaYasu = ui::addLabel(picFrame3, QStringLiteral("lblTakaYasu"), QStringLiteral("高値安値"),
                               ui::twipsRect(7480, 60, 2800, 255));
    lblBuyTanka = ui::addLabel(picFrame3, QStringLiteral("lblBuyTanka"), {}, ui::twipsRect(120, 420, 3000, 255));
    lblSelTanka = ui::addLabel(picFrame3, QStringLiteral("lblSelTanka"), {}, ui::twipsRect(3240, 420, 3000, 255));
    // A 15-high horizontal line stands before each of the two captions to its right, at 6400 and
    // 8800.
    linKounyu = ui::addPanel(picFrame3, QStringLiteral("linKounyu"), ui::twipsRect(6400, 540, 600, 15), QFrame::HLine);
    lblKounyu = ui::addLabel(picFrame3, QStringLiteral("lblKounyu"), QStringLiteral("購入時ポイント"),
                             ui::twipsRect(7080, 420, 1600, 255));
    linRieki = ui::addPanel(picFrame3, QStringLiteral("linRieki"), ui::twipsRect(8800, 540, 600, 15), QFrame::HLine);
    lblRieki = ui::addLabel(picFrame3, QStringLiteral("lblRieki"), QStringLiteral("利益確定ライン"),
                            ui::twipsRect(9480, 420, 1600, 255));

    // This band holds Picture2 on the left at 120 and Picture1 on the right at 6600. Both start at
    // 480, below the row of small icons at 60.
    picChartInfo = ui::addPanel(client, QStringLiteral("picChartInfo"), ui::twipsRect(0, 2805, 13185, 5160));
    Picture1 = ui::addPanel(picChartInfo, QStringLiteral("Picture1"), ui::twipsRect(6600, 480, 6465, 4620));
    Picture2 = ui::addPanel(picChartInfo, QStringLiteral("Picture2"), ui::twipsRect(120, 480, 6360, 4620));
    imgSetting = ui::addLabel(picChartInfo, QStringLiteral("imgSetting"), {}, ui::twipsRect(6600, 60, 375, 375));
    imgSyusi = ui::addLabel(picChartInfo, QStringLiteral("imgSyusi"), {}, ui::twipsRect(7080, 60, 375, 375));
    imgChart = ui::addLabel(picChartInfo, QStringLiteral("imgChart"), {}, ui::twipsRect(120, 60, 375, 375));

    // view fills Picture1 entirely. The four boxed panels below all take it and overlap exactly,
    // with later siblings lying above earlier ones, so fraOrder, made last, starts on top.
    const QRect view = ui::twipsRect(0, 0, 6465, 4620);
    const QRect grid = ui::twipsRect(60, 360, 6345, 4200);
    const QRect title = ui::twipsRect(60, 60, 6345, 255);
    fraSyusi2 = ui::addPanel(Picture1, QStringLiteral("fraSyusi2"), view, QFrame::Box);
    // The grid runs from 360 to 360+3900=4260, which leaves the row at 4320 for the note under it.
    msfgZisseki2 = ui::placeControl(new ui::FlexGrid(fraSyusi2), QStringLiteral("msfgZisseki2"),
                                    ui::twipsRect(60, 360, 6345, 3900));
    lblSyusi2 =
        ui::addLabel(fraSyusi2, QStringLiteral("lblSyusi2"), QStringLiteral("売　買　実　績　(銘　柄　ご　と)"), title);
    // Both sales-record panels show the same note under their grids.
    const QString note = QStringLiteral("※.合計は決済済のみの合計です。");
    lblSyusi2Msg = ui::addLabel(fraSyusi2, QStringLiteral("lblSyusi2Msg"), note, ui::twipsRect(60, 4320, 6345, 255));
    fraSyusi = ui::addPanel(Picture1, QStringLiteral("fraSyusi"), view, QFrame::Box);
    msfgZisseki =
        ui::placeControl(new ui::FlexGrid(fraSyusi), QStringLiteral("msfgZisseki"), ui::twipsRect(60, 360, 6345, 3900));
    lblSyusi =
        ui::addLabel(fraSyusi, QStringLiteral("lblSyusi"), QStringLiteral("売　買　実　績　(日　付　順)"), title);
    lblSyusiMsg = ui::addLabel(fraSyusi, QStringLiteral("lblSyusiMsg"), note, ui::twipsRect(60, 4320, 6345, 255));
    fraChart = ui::addPanel(Picture1, QStringLiteral("fraChart"), view, QFrame::Box);
    // fraZyunbi and fraNikkeiHeikin both fill fraChart. initMain shows the second and hides the
    // first.
    fraZyunbi = ui::addPanel(fraChart, QStringLiteral("fraZyunbi"), view);
    // The grid ends at 360+3780=4140, leaving room for the add button from 4200 to 4560.
    msfgSelect =
        ui::placeControl(new ui::FlexGrid(fraZyunbi), QStringLiteral("msfgSelect"), ui::twipsRect(60, 360, 6345, 3780));
    Label9 = ui::addLabel(fraZyunbi, QStringLiteral("Label9"), QStringLiteral("準　備　銘　柄　リ　ス　ト"), title);
    cmdAddBrand = ui::addButton(fraZyunbi, QStringLiteral("cmdAddBrand"), QStringLiteral("銘柄追加"),
                                ui::twipsRect(5000, 4200, 1400, 360));
    fraNikkeiHeikin = ui::addPanel(fraChart, QStringLiteral("fraNikkeiHeikin"), view);
    // The shared grid rect ends at 360+4200=4560 inside its 4620-high panel.
    cht2Gra2 = ui::placeControl(new ui::Chart2D(fraNikkeiHeikin), QStringLiteral("cht2Gra2"), grid);
    lblNikkei = ui::addLabel(fraNikkeiHeikin, QStringLiteral("lblNikkei"),
                             QStringLiteral("日　経　平　均　(　分　足　)"), title);
    fraOrder = ui::addPanel(Picture1, QStringLiteral("fraOrder"), view, QFrame::Box);
    msfgOrder = ui::placeControl(new ui::FlexGrid(fraOrder), QStringLiteral("msfgOrder"), grid);
    lblTyumon = ui::addLabel(fraOrder, QStringLiteral("lblTyumon"), QStringLiteral("注　文　中　リ　ス　ト"), title);

    // The stock chart fills Picture2. fraChartInfo, made after it, lies over its middle until
    // showStartChart hides it.
    cht2Gra = ui::placeControl(new ui::Chart2D(Picture2), QStringLiteral("cht2Gra"), ui::twipsRect(0, 0, 6360, 4620));
    fraChartInfo =
        ui::addPanel(Picture2, QStringLiteral("fraChartInfo"), ui::twipsRect(600, 1800, 5160, 900), QFrame::Box);
    lblChartInfo = ui::addLabel(fraChartInfo, QStringLiteral("lblChartInfo"),
                                QStringLiteral("ここにチャートを表示させるには右の表で銘柄名を押して選択してください"),
                                ui::twipsRect(60, 60, 5040, 780));
    // Word wrap keeps the long hint inside its 5040 width over the 780 of height.
    lblChartInfo->setWordWrap(true);

    // The timers, browser and Inet objects are children of the window, not widgets placed on it.
    tmrOrder = ui::named(new ui::Timer(this), QStringLiteral("tmrOrder"));
    tmrWeb = ui::named(new ui::Timer(this), QStringLiteral("tmrWeb"));
    webOrder = ui::named(new browser::Browser(this), QStringLiteral("webOrder"));
    // The broker page is kept out of sight, as the design places it outside the window.
    webOrderView = ui::placeControl(new browser::BrowserView(*webOrder, client), QStringLiteral("webOrder"),
                                    ui::twipsRect(13500, 0, 3000, 3000));
    Inet1 = ui::named(new net::Inet(this), QStringLiteral("Inet1"));
    InetOrder = ui::named(new net::Inet(this), QStringLiteral("InetOrder"));
    InetMinuteData = ui::named(new net::Inet(this), QStringLiteral("InetMinuteData"));
    // The print dialog has no Qt parent. The unique_ptr alone owns it.
    cmdF = std::make_unique<ui::PrintDialog>();
    // Both power images also lie at x 13500, outside the bands.
    imgPowerOn = ui::addLabel(client, QStringLiteral("imgPowerOn"), {}, ui::twipsRect(13500, 3200, 975, 975));
    imgPowerOff = ui::addLabel(client, QStringLiteral("imgPowerOff"), {}, ui::twipsRect(13500, 4300, 975, 975));

    // These three frames get tracking and the window's filter, so moves over them reach
    // eventFilter as run-button releases.
    for (QWidget *watched :
         {static_cast<QWidget *>(fraChart), static_cast<QWidget *>(fraSyusi), static_cast<QWidget *>(fraSyusi2)}) {
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }
}

void frmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    QMenu *file = ui::addMenu(this, nullptr, QStringLiteral("mnuDummy002"), QStringLiteral("ﾌｧｲﾙ"));
    bar->addMenu(file);
    // The end item calls close(), so it goes through closeEvent and its question, like the
    // window's own close.
    connect(ui::addMenuItem(file, QStringLiteral("mnuEnd"), QStringLiteral("終了")), &QAction::triggered, this,
            &QWidget::close);

    // mnuSettings, mnuHosyu and mnuSelect are kept in members because the constructor gives their
    // menu actions to RunControls.
    mnuSettings = ui::addMenu(this, nullptr, QStringLiteral("mnuSettings"), QStringLiteral("設定"));
    bar->addMenu(mnuSettings);
    ui::addMenuItem(mnuSettings, QStringLiteral("mnuConfOrder"), QStringLiteral("注文設定"));
    ui::addMenuItem(mnuSettings, QStringLiteral("mnuEMail"), QStringLiteral("お知らせメール設定"));
    mnuSettings->addSeparator();
    QMenu *system = ui::addMenu(this, mnuSettings, QStringLiteral("mnuDummy231"), QStringLiteral("システム設定"));
    ui::addMenuItem(system, QStringLiteral("mnuConfLogin"), QStringLiteral("ﾛｸﾞｲﾝ設定"));
    ui::addMenuItem(system, QStringLiteral("mnuConfPOP"), QStringLiteral("約定メール受信設定"));

    QMenu *tools = ui::addMenu(this, nullptr, QStringLiteral("mnuDummy004"), QStringLiteral("ﾂｰﾙ"));
    bar->addMenu(tools);
    ui::addMenuItem(tools, QStringLiteral("mnuPageETRADE"), QStringLiteral("E*TRADE"));
    // These two items are kept in members for RunControls, as the constructor shows.
    mnuSimulation = ui::addMenuItem(tools, QStringLiteral("mnuSimulation"), QStringLiteral("一括シミュレーション"));
    mnuPrintTradeHistory =
        ui::addMenuItem(tools, QStringLiteral("mnuPrintTradeHistory"), QStringLiteral("売買実績印刷"));

    mnuHosyu = ui::addMenu(this, nullptr, QStringLiteral("mnuHosyu"), QStringLiteral("保守"));
    bar->addMenu(mnuHosyu);
    ui::addMenuItem(mnuHosyu, QStringLiteral("mnuGetStocks"), QStringLiteral("株価再取得"));
    ui::addMenuItem(mnuHosyu, QStringLiteral("mnuReCalc"), QStringLiteral("株価情報再計算"));
    ui::addMenuItem(mnuHosyu, QStringLiteral("mnuGetMst01"), QStringLiteral("銘柄マスタ取得"));
    mnuHosyu->addSeparator();
    ui::addMenuItem(mnuHosyu, QStringLiteral("mnuDelTran"), QStringLiteral("履歴削除"));
    QMenu *maintenance = ui::addMenu(this, mnuHosyu, QStringLiteral("mnuSystem"), QStringLiteral("ｼｽﾃﾑ"));
    ui::addMenuItem(maintenance, QStringLiteral("mnuYakuzyouSet"), QStringLiteral("約定通知個別登録"));
    mnuHosyu->addSeparator();
    ui::addMenuItem(mnuHosyu, QStringLiteral("mnuSendLogFile"), QStringLiteral("ログファイル送信"));

    QMenu *help = ui::addMenu(this, nullptr, QStringLiteral("mnuHelp"), QStringLiteral("ﾍﾙﾌﾟ"));
    bar->addMenu(help);
    ui::addMenuItem(help, QStringLiteral("mnuManual2"), QStringLiteral("オンライン説明書"));
    ui::addMenuItem(help, QStringLiteral("mnuManual"), QStringLiteral("サポートサイト"));

    // The four popups of the lists: menus of the window that the menu bar does not show.
    mnuSelect = addPopup(this, QStringLiteral("mnuSelect"), QStringLiteral("選択"), QStringLiteral("mnuInfo"),
                         QStringLiteral("mnuInfoYahoo"));
    mnuSelect->addSeparator();
    QMenu *mente2 = ui::addMenu(this, mnuSelect, QStringLiteral("mnuMente2"), QStringLiteral("ﾒﾝﾃﾅﾝｽ"));
    ui::addMenuItem(mente2, QStringLiteral("mnuDeleteRireki2"), QStringLiteral("個別履歴削除"));

    mnuSelect2 = addPopup(this, QStringLiteral("mnuSelect2"), QStringLiteral("選択2"), QStringLiteral("mnuDummy5"),
                          QStringLiteral("mnuInfoYahoo2"));
    mnuSelect2->addSeparator();
    ui::addMenuItem(mnuSelect2, QStringLiteral("mnuDelete"), QStringLiteral("削除"));

    mnuSelect3 = addPopup(this, QStringLiteral("mnuSelect3"), QStringLiteral("選択3"), QStringLiteral("mnuInfo3"),
                          QStringLiteral("mnuInfoYahoo3"));
    mnuSelect3->addSeparator();
    ui::addMenuItem(mnuSelect3, QStringLiteral("mnuKyouseiOrder"), QStringLiteral("決済"));
    mnuSelect3->addSeparator();
    ui::addMenuItem(mnuSelect3, QStringLiteral("mnuCancel"), QStringLiteral("ｷｬﾝｾﾙ"));
    mnuSelect3->addSeparator();
    QMenu *mente = ui::addMenu(this, mnuSelect3, QStringLiteral("mnuMente"), QStringLiteral("ﾒﾝﾃﾅﾝｽ"));
    ui::addMenuItem(mente, QStringLiteral("mnuDeleteRireki"), QStringLiteral("個別履歴削除"));

    mnuSelect4 = addPopup(this, QStringLiteral("mnuSelect4"), QStringLiteral("選択4"), QStringLiteral("mnuInfo4"),
                          QStringLiteral("mnuInfoYahoo4"));
}

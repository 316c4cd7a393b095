/*
 * Tests the range-recalculation window frmCalcDataMN on three stock-market pairs with six days of
 * equal prices. The fixture first computes every row under one clock time, keeps that result in
 * fullRun, zeroes two indicators on the last two days, and moves the clock before building the
 * window. Each row's update stamp then tells which run wrote it, and its values can be compared
 * with fullRun. The tests cover the window's initial display, its tab order, its confirmation
 * question, selection by code and market, a stop that leaves an unfinished calculation for the
 * next start, and a close refused during a run.
 */
#include "PriceRows.h"

#include "core/modGlobal.h"
#include "marketdata/UnfinishedCalculation.h"
#include "marketdata/frmCalcDataMN.h"
#include "marketdata/modCalc.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MsgBox.h"
#include "support/MessageBoxRecorder.h"
#include "support/ProgramDirFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QDate kFirstDay(2024, 1, 1);
// Clock time of the fixture's full calculation; a row still stamped with it was not rewritten by
// the window.
const QString kFirstRun = QStringLiteral("2024-06-03 18:00:00");
// Clock time set before the window is built; a row stamped with it was rebuilt by the window.
const QString kWindowRun = QStringLiteral("2024-06-04 09:00:00");

class FrmCalcDataMNTest : public ProgramDirFixture {
protected:
    void SetUp() override
    {
        ProgramDirFixture::SetUp();
        createDatabases();
        openDatabases();
        // Period globals are set before any calculation so both runs use the same periods.
        setPeriods(defaultPeriods());
        const std::vector<double> prices{100, 104, 103, 107, 110, 108};
        // The same six prices under 1301 on t1 and o1 and under 7203 on t1; days holds the dates
        // of the rows inserted.
        days = insertPrices(QStringLiteral("1301"), QStringLiteral("t1"), kFirstDay, prices);
        insertPrices(QStringLiteral("1301"), QStringLiteral("o1"), kFirstDay, prices);
        insertPrices(QStringLiteral("7203"), QStringLiteral("t1"), kFirstDay, prices);
        sys::setNow(QDateTime(QDate(2024, 6, 3), QTime(18, 0)));
        // Computes every row of all three pairs over the whole range at kFirstRun, giving the
        // baseline the window's results must match.
        calcKabuka(0, days.first(), days.last(), QString(), QString(), nullptr);
        // Kept before the damage below, as the values the window must reproduce.
        fullRun = readSeries(QStringLiteral("1301"), QStringLiteral("t1"));
        // Stored values of the two last days that the window must rebuild.
        gcnDB.execute(QStringLiteral("update ttstocks set 短期EMA = 0, RSI = 0 where 日付 >= ?"), days[4]);
        // Moved forward so the window's writes carry kWindowRun, not kFirstRun.
        sys::setNow(QDateTime(QDate(2024, 6, 4), QTime(9, 0)));
        gdtFirstKabukaDate = days.first();
        gdtLastKabukaDate = days.last();
        // Built after the date globals, which its label and pickers read when it loads.
        window = std::make_unique<frmCalcDataMN>();
        window->show();
    }

    template <typename T>
    T *control(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }

    void setRange(const QDate &first, const QDate &last)
    {
        // Each date picker is a host widget holding a QDateTimeEdit, so the edit is reached
        // through its host.
        control<QWidget>("picDateST")->findChild<QDateTimeEdit *>()->setDate(first);
        control<QWidget>("picDateED")->findChild<QDateTimeEdit *>()->setDate(last);
    }

    // Queues Yes before clicking, since the question is asked inside the click.
    void startWithYes()
    {
        MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
        QTest::mouseClick(control<QPushButton>("cmdSelect"), Qt::LeftButton);
    }

    static QString updated(const char *code, const char *market, const QDate &day)
    {
        return readIndicators(QString::fromLatin1(code), QString::fromLatin1(market), day).updated;
    }

    QList<QDate> days;
    std::vector<StoredIndicators> fullRun;
    std::unique_ptr<frmCalcDataMN> window;
};

TEST_F(FrmCalcDataMNTest, LoadingShowsTheNewestDayInBothPickersAndTheMarkets)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("株価情報再計算"));
    EXPECT_EQ(control<QLabel>("lblMaxDate")->text(), QStringLiteral("最終データ：2024/01/08"));
    EXPECT_EQ(control<QLabel>("lblMsg")->text(), QString());
    EXPECT_EQ(control<QWidget>("picDateST")->findChild<QDateTimeEdit *>()->date(), days.last());
    EXPECT_EQ(control<QWidget>("picDateED")->findChild<QDateTimeEdit *>()->date(), days.last());
    const QComboBox *markets = control<QComboBox>("cmbSizyouCode");
    // More than a blank item and one market are expected, since the first two are checked and
    // other tests pick 大1.
    ASSERT_GT(markets->count(), 2);
    EXPECT_EQ(markets->itemText(0), QString());
    EXPECT_EQ(markets->itemText(1), QStringLiteral("東1"));
}

TEST_F(FrmCalcDataMNTest, OpensInTheCodeBoxAndTabsThroughTheChoicesThenThePickers)
{
    window->activateWindow();
    // Focus is checked only once the window is active, since focusWidget is null before.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>("txtBrandCode"));

    // The Tab stops by name; a date picker is named by its host, its inner text box skipped.
    QStringList order;
    // Walks the focus chain once round, from the window back to itself. Qt's own helper widgets,
    // named with a qt_ prefix, are skipped, as are widgets that take no tab focus.
    for (QWidget *w = window->nextInFocusChain(); w != window.get(); w = w->nextInFocusChain()) {
        if (qobject_cast<QDateTimeEdit *>(w))
            order << w->parentWidget()->objectName();
        else if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().startsWith(u"qt_"))
            order << w->objectName();
    }
    EXPECT_EQ(order,
              QStringList({QStringLiteral("txtBrandCode"), QStringLiteral("cmbSizyouCode"), QStringLiteral("cmdSelect"),
                           QStringLiteral("cmdClose"), QStringLiteral("picDateST"), QStringLiteral("picDateED")}));
}

TEST_F(FrmCalcDataMNTest, AnsweringNoLeavesEverythingAsItWas)
{
    // With nothing queued the question is answered No.
    setRange(days[4], days[5]);
    QTest::mouseClick(control<QPushButton>("cmdSelect"), Qt::LeftButton);
    ASSERT_EQ(MessageBoxRecorder::instance().calls().size(), 1);
    EXPECT_EQ(MessageBoxRecorder::instance().texts().first(),
              QStringLiteral("指定範囲の株価情報の再計算を行います。よろしいですか?"));
    // Unlike frmCalc's question, this one keeps Yes as the default button.
    EXPECT_EQ(MessageBoxRecorder::instance().calls().first().style, ui::vbYesNo + ui::vbInformation);
    // The last day still carries the first run's stamp, so nothing was recomputed.
    EXPECT_EQ(updated("1301", "t1", days[5]), kFirstRun);
    EXPECT_TRUE(control<QPushButton>("cmdSelect")->isVisible());
    EXPECT_TRUE(control<QPushButton>("cmdClose")->isEnabled());
}

TEST_F(FrmCalcDataMNTest, EmptyCodeRecomputesEveryStockOfTheRangeAsAContinuation)
{
    setRange(days[4], days[5]);
    // A market chosen with an empty code still selects every stock on every market.
    control<QComboBox>("cmbSizyouCode")->setCurrentIndex(1); // ignored without a code
    startWithYes();

    EXPECT_EQ(control<QLabel>("lblMsg")->text(), QStringLiteral("処理が完了しました。"));
    EXPECT_TRUE(control<QPushButton>("cmdSelect")->isVisible());
    EXPECT_TRUE(control<QPushButton>("cmdClose")->isEnabled());
    // Rows before the range keep the first stamp and rows in it are rewritten, for both markets of
    // 1301.
    for (const char *market : {"t1", "o1"}) {
        EXPECT_EQ(updated("1301", market, days[3]), kFirstRun) << market;
        EXPECT_EQ(updated("1301", market, days[4]), kWindowRun) << market;
    }
    const auto rows = readSeries(QStringLiteral("1301"), QStringLiteral("t1"));
    // From row 4 onward the rebuilt values equal the full run's, so the window computed from the
    // untouched earlier rows.
    for (std::size_t i = 4; i < rows.size(); ++i)
        expectSameValues(rows[i].values, fullRun[i].values, "row " + std::to_string(i));
}

TEST_F(FrmCalcDataMNTest, CodeAndMarketRecomputeOneStockOnOneMarket)
{
    setRange(days[4], days[5]);
    control<QLineEdit>("txtBrandCode")->setText(QStringLiteral("1301"));
    // 大1 is the combo text for market o1, as the checks below show: only 1301 on o1 is rewritten.
    control<QComboBox>("cmbSizyouCode")->setCurrentText(QStringLiteral("大1"));
    startWithYes();

    EXPECT_EQ(updated("1301", "o1", days[5]), kWindowRun);
    EXPECT_EQ(updated("1301", "t1", days[5]), kFirstRun);
    EXPECT_EQ(updated("7203", "t1", days[5]), kFirstRun);
}

// Its stop (the system's request to end the program) ends the run before the next stock;
// a stock begun is computed whole.
TEST_F(FrmCalcDataMNTest, AStopEndsTheRunBeforeTheNextStock)
{
    setRange(days[4], days[5]);
    // Fires at the first event processing inside the run, before any stock is begun.
    QTimer::singleShot(0, window.get(), [this] { window->stopJob(); }); // as the run begins
    startWithYes();

    EXPECT_EQ(control<QLabel>("lblMsg")->text(), QStringLiteral("処理を中止しました。"));
    EXPECT_TRUE(control<QPushButton>("cmdClose")->isEnabled());
    EXPECT_FALSE(window->jobRunning());
    // No stock was begun, so every pair's last day keeps the first run's stamp.
    for (const char *market : {"t1", "o1"})
        EXPECT_EQ(updated("1301", market, days[5]), kFirstRun) << market;
    EXPECT_EQ(updated("7203", "t1", days[5]), kFirstRun);
    // The next start carries the range on.
    const std::optional<IndicatorCalculation> left = unfinishedCalculation();
    ASSERT_TRUE(left);
    // The stop leaves the whole range and the empty code on record, for a later start to carry on.
    EXPECT_EQ(left->continuation, 1);
    EXPECT_EQ(left->firstDay, days[4]);
    EXPECT_EQ(left->lastDay, days[5]);
    EXPECT_EQ(left->code, QString());

    // The next run is not stopped by the last one's request.
    startWithYes();
    EXPECT_EQ(control<QLabel>("lblMsg")->text(), QStringLiteral("処理が完了しました。"));
    EXPECT_EQ(updated("7203", "t1", days[5]), kWindowRun);
    EXPECT_FALSE(unfinishedCalculation());
}

TEST_F(FrmCalcDataMNTest, ClosingIsRefusedWhileTheRecalculationRuns)
{
    bool busyDuringRun = false;
    bool stayedOpen = false;
    // Runs inside the job: it records whether the start button was hidden and the close button
    // disabled, then tries both the menu command and a direct close.
    QTimer::singleShot(0, window.get(), [&] {
        busyDuringRun =
            !control<QPushButton>("cmdSelect")->isVisible() && !control<QPushButton>("cmdClose")->isEnabled();
        control<QAction>("mnuClose")->trigger();
        window->close();
        stayedOpen = window->isVisible();
    });
    startWithYes();

    EXPECT_TRUE(busyDuringRun);
    EXPECT_TRUE(stayedOpen);
    // Each of the two close attempts is refused with its own message.
    EXPECT_EQ(MessageBoxRecorder::instance().texts().count(QStringLiteral("処理中に画面を閉じることはできません。")),
              2);
    // The refused closes did not stop the run, which still completed.
    EXPECT_EQ(control<QLabel>("lblMsg")->text(), QStringLiteral("処理が完了しました。"));
    // After the run the close button works again.
    QTest::mouseClick(control<QPushButton>("cmdClose"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

} // namespace

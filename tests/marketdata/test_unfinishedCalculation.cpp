// A recalculation stopped with stocks left is carried on by the next start with the periods
// it ran with, so every stock ends on one set of periods whatever the start's own periods.
#include "PriceRows.h"

#include "core/modGlobal.h"
#include "core/modLog.h"
#include "marketdata/UnfinishedCalculation.h"
#include "marketdata/frmCalcCarryOn.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ControlArray.h"
#include "support/ProgramDirFixture.h"
#include "support/SettingsTestSupport.h"

#include <QLabel>
#include <QTimer>

#include <numeric>

namespace {

const QDate kFirstDay(2024, 1, 1);
const QStringList kCodes = {QStringLiteral("1301"), QStringLiteral("6501"), QStringLiteral("7203")};
const QString kMarket = QStringLiteral("t1");
constexpr int kDays = 12;

class UnfinishedCalculationTest : public ProgramDirFixture {
protected:
    void SetUp() override
    {
        ProgramDirFixture::SetUp();
        createDatabases();
        openDatabases();
        glngLogFileNo = openLog();
        setPeriods(defaultPeriods());
        for (int s = 0; s < kCodes.size(); ++s) {
            std::vector<double> prices;
            for (int d = 0; d < kDays; ++d)
                prices.push_back(100 + 10 * s + 3 * d);
            days = insertPrices(kCodes[s], kMarket, kFirstDay, prices);
            closes.push_back(prices);
        }
        sys::setNow(QDateTime(QDate(2024, 6, 3), QTime(18, 0)));
        calcKabuka(0, days.first(), days.last(), QString(), QString(), nullptr);
    }

    // The periods of each stock's newest 短期SMA, by the mean it holds: 0 when none fits.
    std::vector<int> shortPeriods() const
    {
        std::vector<int> periods;
        for (int s = 0; s < kCodes.size(); ++s) {
            const double stored = readIndicators(kCodes[s], kMarket, days.last()).values.sma[0];
            int found = 0;
            for (int n = 1; n <= kDays; ++n) {
                const double mean = std::accumulate(closes[s].end() - n, closes[s].end(), 0.0) / n;
                if (std::abs(mean - stored) < 0.05)
                    found = n;
            }
            periods.push_back(found);
        }
        return periods;
    }

    IndicatorCalculation wholeRun(int shortPeriod) const
    {
        IndicatorPeriods periods = defaultPeriods();
        periods.sma[0] = shortPeriod;
        return {.continuation = 0,
                .firstDay = days.first(),
                .lastDay = days.last(),
                .code = QString(),
                .market = QString(),
                .periods = periods};
    }

    QList<QDate> days;
    std::vector<std::vector<double>> closes;
};

TEST_F(UnfinishedCalculationTest, AStoppedRunIsFinishedByTheNextStartWithItsPeriods)
{
    int asked = 0;
    const auto afterTheFirstStock = [&] { return ++asked > 1; };
    EXPECT_EQ(runMarkedCalculation(wholeRun(3), nullptr, afterTheFirstStock), CalcOutcome::Stopped);
    EXPECT_EQ(shortPeriods(), std::vector<int>({3, 5, 5})) << "the stop leaves two sets of periods";
    const std::optional<IndicatorCalculation> left = unfinishedCalculation();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->periods.sma, (std::array<int, 3>{3, 25, 75}));
    EXPECT_EQ(left->firstDay, days.first());
    EXPECT_EQ(left->lastDay, days.last());
    EXPECT_TRUE(
        logLines().contains(QStringLiteral("株価情報の計算(2024/01/01～2024/01/16 全銘柄)は次回の起動時に行います")));

    // The next start, its periods reset: a request to end at once leaves it for the one after.
    setPeriods(defaultPeriods());
    carryOnCalculation(*left, nullptr, [] { return true; });
    EXPECT_EQ(shortPeriods(), std::vector<int>({3, 5, 5}));
    ASSERT_TRUE(unfinishedCalculation());

    carryOnCalculation(*unfinishedCalculation(), nullptr, [] { return false; });
    EXPECT_EQ(shortPeriods(), std::vector<int>({3, 3, 3}));
    EXPECT_FALSE(unfinishedCalculation());
    EXPECT_EQ(SMAS, 5) << "the start's periods stay in memory";
    const QStringList lines = logLines();
    EXPECT_EQ(lines.count(QStringLiteral("中断された株価情報の計算(2024/01/01～2024/01/16 全銘柄)を行います")), 2);
    EXPECT_TRUE(lines.contains(QStringLiteral("中断された株価情報の計算を終えました")));
}

// The start's window for it: on the screen while the calculation runs, with what it
// computes, the mark still set; closed by itself at the end, the mark cleared. Its stop (the
// request to end the program) leaves the rest to the next start.
TEST_F(UnfinishedCalculationTest, TheCarryOnIsShownWhileItRunsAndClosesItself)
{
    leaveCalculationForNextStart(wholeRun(3));
    const std::optional<IndicatorCalculation> left = unfinishedCalculation();
    ASSERT_TRUE(left);

    for (const bool stopped : {true, false}) {
        frmCalcCarryOn window(*left);
        EXPECT_EQ(ui::controlAt<QLabel>(&window, QStringLiteral("lblMsg2"), 1)->text(),
                  QStringLiteral("対象：2024/01/01～2024/01/16 全銘柄"));
        EXPECT_TRUE(window.jobRunning());
        bool shownWithMark = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            shownWithMark = shownWithMark || (window.isVisible() && window.jobRunning() && unfinishedCalculation());
        });
        watch.start(0);
        if (stopped)
            QTimer::singleShot(0, &window, [&window] { window.stopJob(); });
        EXPECT_EQ(window.exec(), QDialog::Accepted);
        watch.stop();
        EXPECT_TRUE(shownWithMark) << stopped;
        EXPECT_FALSE(window.jobRunning());
        EXPECT_EQ(unfinishedCalculation().has_value(), stopped);
        EXPECT_EQ(shortPeriods(), stopped ? std::vector<int>({5, 5, 5}) : std::vector<int>({3, 3, 3}));
    }
}

TEST_F(UnfinishedCalculationTest, AMarkThatDoesNotReadIsLoggedAndDropped)
{
    storeSettings({{QStringLiteral("UnfinishedCalc"), QStringLiteral("0,2024-01-01,x")}});
    EXPECT_FALSE(unfinishedCalculation());
    EXPECT_TRUE(
        logLines().contains(QStringLiteral("株価情報の計算の記録を読めないため、消去しました: 0,2024-01-01,x")));
    EXPECT_EQ(storedSettings().value(QStringLiteral("UnfinishedCalc")), QString());
    EXPECT_EQ(shortPeriods(), std::vector<int>({5, 5, 5}));
}

} // namespace

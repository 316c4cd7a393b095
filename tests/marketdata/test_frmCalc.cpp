/*
 * Tests the calculation-settings dialog frmCalc against fresh databases that hold four days of one
 * stock. The fixture sets every period global before it builds the dialog, so the boxes open with
 * those values. Each test then drives the dialog by clicks, closeOnRequest, stopJob or close. It
 * checks the period globals, the settings store, the message boxes MessageBoxRecorder recorded,
 * and the last day's row in ttstocks. Answers are queued on the recorder before the click that
 * asks; a question with nothing queued acts as No here, as AnsweringNoChangesNothing relies on.
 */
#include "support/SettingsTestSupport.h"

#include "core/modGlobal.h"
#include "marketdata/frmCalc.h"
#include "platform/ui/MsgBox.h"
#include "support/MessageBoxRecorder.h"
#include "support/ProgramDirFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// First of the four consecutive days inserted; the last day, kFirstDay + 3, is the row lastDay
// reads.
const QDate kFirstDay(2024, 1, 1);

class FrmCalcTest : public ProgramDirFixture {
protected:
    void SetUp() override
    {
        // The base fixture runs first; the databases must be created and opened before the insert
        // below runs.
        ProgramDirFixture::SetUp();
        createDatabases();
        openDatabases();
        // The dialog's boxes are filled from these globals when it is built, so they must be set
        // before make_unique below; the tests compare against 25 and 10.
        SMAS = 5, SMAM = 25, SMAL = 75, EMAS = 5, EMAM = 25, EMAL = 75;
        MACDSigSMA = 9, RSIA = 14, RCIS = 5, RCIM = 10, VRS = 2;
        // Four days of one stock: with VRS 2 the last day's window holds a rise and a fall.
        const double prices[] = {100, 101, 102, 101};
        // Volumes in the order of the prices: the last two days trade 30 on the rise to 102 and 40
        // on the fall to 101.
        const double volumes[] = {10, 20, 30, 40};
        for (int i = 0; i < 4; ++i)
            gcnDB.execute(
                QStringLiteral(
                    "insert into ttstocks (銘柄コード, 市場コード, 日付, 調整終値, 出来高) values (?, ?, ?, ?, ?)"),
                kReferenceCode, kReferenceMarket, kFirstDay.addDays(i), prices[i], volumes[i]);
        // The stored range of prices, from the first to the fourth day, which the recalculation
        // covers.
        gdtFirstKabukaDate = kFirstDay;
        gdtLastKabukaDate = kFirstDay.addDays(3);
        // Built only now, after the globals and rows exist, so its boxes and any run see them.
        form = std::make_unique<frmCalc>();
        form->show();
    }

    // Controls are found by object name; a wrong name yields nullptr, and the tests dereference it
    // directly.
    QLineEdit *box(const char *name) { return dialog().findChild<QLineEdit *>(QString::fromLatin1(name)); }
    QPushButton *button(const char *name) { return dialog().findChild<QPushButton *>(QString::fromLatin1(name)); }

    // 短期SMA and VRB of the last day, and whether it was computed at all.
    std::tuple<double, double, QString> lastDay()
    {
        // An empty 更新日付 means the row was never computed; every test reads this to tell whether a
        // run touched the last day.
        db::Statement st = gcnDB.prepare(QStringLiteral("select 短期SMA, VRB, 更新日付 from ttstocks where 日付 = ?"));
        st.bind(1, kFirstDay.addDays(3));
        // A missing row fails the test here, before the reads below.
        EXPECT_TRUE(st.step());
        return {st.real(0), st.real(1), st.text(2)};
    }

    // The texts of every message box shown since the recorder's last reset, in the order they were
    // asked.
    static QStringList messages() { return MessageBoxRecorder::instance().texts(); }

    // Owns the dialog for the test's lifetime; dialog() dereferences it, so it must exist before
    // any helper is called.
    std::unique_ptr<frmCalc> form;
    frmCalc &dialog() { return *form; }
};

TEST_F(FrmCalcTest, ClosingStoresTheBoxesInMemoryAndInTheSettingsStore)
{
    EXPECT_EQ(dialog().windowTitle(), QStringLiteral("計算設定"));
    EXPECT_EQ(box("txtSMAM")->text(), QStringLiteral("25"));
    EXPECT_EQ(box("txtRCIM")->text(), QStringLiteral("10"));
    // A limit of three characters keeps any period typed at 999 or below.
    EXPECT_EQ(box("txtSMAM")->maxLength(), 3);

    box("txtSMAM")->setText(QStringLiteral("30"));
    // The close button both hides the dialog and commits the boxes.
    QTest::mouseClick(button("cmdClose"), Qt::LeftButton);

    EXPECT_FALSE(dialog().isVisible());
    // The changed box reaches the global; VRS, untouched, keeps the fixture's 2.
    EXPECT_EQ(SMAM, 30);
    EXPECT_EQ(VRS, 2);
    EXPECT_EQ(storedSettings().value(QStringLiteral("SMAM")), QStringLiteral("30"));
    // Closing stores settings but starts no recalculation, so the last row keeps no update stamp.
    EXPECT_EQ(std::get<2>(lastDay()), QString()) << "closing computes nothing";
}

// The system's request to end the program closes the window as its own close does when
// that asks nothing; boxes its close would refuse are dropped without a message.
TEST_F(FrmCalcTest, ARequestToEndClosesItAsItsOwnCloseWithoutAQuestion)
{
    // Each case is the text typed into txtSMAM and the SMAM expected after the close. "0" and
    // "abc" are refused and leave 25. "30" is accepted. The accepted case comes last, because it
    // stores 30, which later cases would otherwise see.
    const struct {
        const char16_t *text;
        int kept;
    } cases[] = {{u"0", 25}, {u"abc", 25}, {u"30", 30}};
    for (const auto &c : cases) {
        // Shown again because the previous pass closed the dialog.
        form->show();
        box("txtSMAM")->setText(QString::fromUtf16(c.text));
        // Cleared each pass, so the empty-messages check sees only this pass.
        MessageBoxRecorder::instance().reset();
        dialog().closeOnRequest();

        const QString where = QString::fromUtf16(c.text);
        EXPECT_FALSE(dialog().isVisible()) << where.toStdString();
        EXPECT_TRUE(messages().isEmpty()) << where.toStdString();
        EXPECT_EQ(SMAM, c.kept) << where.toStdString();
        // For the refused cases nothing is written, so the read falls back to the default "25" and
        // compares equal to the kept value.
        EXPECT_EQ(storedSettings().value(QStringLiteral("SMAM"), QStringLiteral("25")), QString::number(c.kept))
            << where.toStdString();
    }
}

TEST_F(FrmCalcTest, AnsweringNoChangesNothing)
{
    // A period the dialog accepts; with no answer queued, the question is answered No.
    box("txtSMAS")->setText(QStringLiteral("2"));
    QTest::mouseClick(button("cmdCalc"), Qt::LeftButton);

    ASSERT_EQ(MessageBoxRecorder::instance().calls().size(), 1);
    EXPECT_EQ(messages().first(), QStringLiteral("再計算を行います。よろしいですか?"));
    // The second button (No) is the default, so a bare Enter declines the recalculation.
    EXPECT_EQ(MessageBoxRecorder::instance().calls().first().style,
              ui::vbYesNo + ui::vbInformation + ui::vbDefaultButton2);
    // Declining leaves the global, the rows and the settings store all untouched.
    EXPECT_EQ(SMAS, 5);
    EXPECT_EQ(std::get<2>(lastDay()), QString());
    EXPECT_TRUE(storedSettings().isEmpty());
}

TEST_F(FrmCalcTest, RecalculationRebuildsEveryRowWithTheBoxesAndTheUnchangedVolumePeriod)
{
    // Yes to the confirmation question, so the run starts with the box's value.
    MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
    box("txtSMAS")->setText(QStringLiteral("2"));
    QTest::mouseClick(button("cmdCalc"), Qt::LeftButton);

    // The box is copied into SMAS before the run; VRS keeps the fixture's 2.
    EXPECT_EQ(SMAS, 2);
    EXPECT_EQ(VRS, 2);
    const auto [shortAverage, vrb, updated] = lastDay();
    // With SMAS 2 the last day's short SMA is the mean of 102 and 101: (102 + 101) / 2 = 101.5.
    EXPECT_DOUBLE_EQ(shortAverage, 101.5);
    // 30 / (30 + 40) × 100 = 42.857…, stored to two places as 42.86.
    EXPECT_DOUBLE_EQ(vrb, 42.86); // a rise of 30 and a fall of 40: VRS 2, not 25
    EXPECT_FALSE(updated.isEmpty());
    EXPECT_EQ(dialog().findChild<QLabel *>(QStringLiteral("lblMsg"))->text(), QStringLiteral("処理を完了しました。"));
    // Both buttons are enabled again once the run ends.
    EXPECT_TRUE(button("cmdCalc")->isEnabled());
    EXPECT_TRUE(button("cmdClose")->isEnabled());
    EXPECT_FALSE(storedSettings().contains(QStringLiteral("SMAS"))) << "saved only when the window closes";
}

// Its stop (the system's request to end the program) ends the recalculation before the
// next stock and says so; the next run is not stopped by it.
TEST_F(FrmCalcTest, AStopEndsTheRecalculationBeforeTheNextStock)
{
    MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
    // A zero-delay timer fires at the first event processing inside the run started by the click,
    // before any stock is begun.
    QTimer::singleShot(0, form.get(), [this] { dialog().stopJob(); }); // as the run begins
    QTest::mouseClick(button("cmdCalc"), Qt::LeftButton);

    EXPECT_TRUE(std::get<2>(lastDay()).isEmpty()) << "no stock was begun";
    EXPECT_EQ(dialog().findChild<QLabel *>(QStringLiteral("lblMsg"))->text(), QStringLiteral("処理を中止しました。"));
    // The stop leaves no job marked running, so the next click can start a new one.
    EXPECT_FALSE(dialog().jobRunning());

    // A second run with the same dialog completes, so the earlier stop is not carried into it.
    MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
    QTest::mouseClick(button("cmdCalc"), Qt::LeftButton);
    EXPECT_FALSE(std::get<2>(lastDay()).isEmpty());
    EXPECT_EQ(dialog().findChild<QLabel *>(QStringLiteral("lblMsg"))->text(), QStringLiteral("処理を完了しました。"));
}

TEST_F(FrmCalcTest, ClosingWhileTheRecalculationRunsIsRefused)
{
    MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
    bool buttonsDisabled = false;
    bool stayedOpen = false;
    // Runs once the run started by the click processes events: it records whether both buttons
    // were disabled, tries to close, and records whether the dialog stayed open.
    QTimer::singleShot(0, form.get(), [&] {
        buttonsDisabled = !button("cmdCalc")->isEnabled() && !button("cmdClose")->isEnabled();
        dialog().close();
        stayedOpen = dialog().isVisible();
    });
    QTest::mouseClick(button("cmdCalc"), Qt::LeftButton);

    EXPECT_TRUE(buttonsDisabled);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(messages().contains(QStringLiteral("処理中に画面を閉じることはできません。")));
    // The refused close did not cut the run short; the last day was computed.
    EXPECT_FALSE(std::get<2>(lastDay()).isEmpty());
    // With the run over, the same close succeeds without a question.
    dialog().close();
    EXPECT_FALSE(dialog().isVisible());
}

TEST_F(FrmCalcTest, InvalidPeriodsAreRefusedAndNothingIsStoredOrComputed)
{
    const struct {
        const char *box;
        const char16_t *text;
        const char16_t *message;
    } cases[] = {
        {"txtSMAS", u"0", u"「単純移動平均(短期)」には1以上の日数を入力してください。"},
        {"txtRCIS", u"1", u"「RCI(短期)」には2以上の日数を入力してください。"},
        {"txtRSIA", u"abc", u"「RSI」には数値を入力してください。"},
    };
    for (const auto &c : cases) {
        // All three boxes are reset to valid values first, so each case carries exactly one bad
        // box.
        box("txtSMAS")->setText(QStringLiteral("5"));
        box("txtRCIS")->setText(QStringLiteral("5"));
        box("txtRSIA")->setText(QStringLiteral("14"));
        box(c.box)->setText(QString::fromUtf16(c.text));
        MessageBoxRecorder::instance().reset();
        // Yes, so the refusal comes from validating the boxes after the question, not from a No.
        MessageBoxRecorder::instance().queueAnswer(ui::vbYes);
        QTest::mouseClick(button("cmdCalc"), Qt::LeftButton);
        // Closing validates the boxes too and refuses again, which is why each message appears
        // twice below.
        dialog().close();

        EXPECT_EQ(messages(), QStringList({QStringLiteral("再計算を行います。よろしいですか?"),
                                           QString::fromUtf16(c.message), QString::fromUtf16(c.message)}))
            << c.box;
        // The refused close leaves the dialog open, and no global, row or setting changes.
        EXPECT_TRUE(dialog().isVisible()) << c.box;
        EXPECT_EQ(SMAS, 5);
        EXPECT_EQ(RCIS, 5);
        EXPECT_EQ(RSIA, 14);
        EXPECT_EQ(std::get<2>(lastDay()), QString());
        EXPECT_TRUE(storedSettings().isEmpty());
        EXPECT_TRUE(button("cmdClose")->isEnabled());
    }
}

} // namespace

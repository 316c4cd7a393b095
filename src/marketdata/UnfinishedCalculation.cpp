/*
 * Keeps one settings-store value that records a running or stopped indicator calculation, and
 * reads it back at start-up. markText writes the calculation as comma-joined fields and parseMark
 * reverses it. storeMark writes the value or clears it with empty text, and logs when the write
 * fails. runMarkedCalculation sets the mark before calcKabukaWithPeriods and clears it afterwards,
 * or keeps it through leaveCalculationForNextStart when the run was stopped. unfinishedCalculation
 * reads and parses the mark and clears an unreadable one; carryOnCalculation reruns the
 * calculation with log lines around it.
 */
#include "marketdata/UnfinishedCalculation.h"

#include "core/modLog.h"
#include "core/modRegistry.h"
#include "platform/text/Format.h"
#include "platform/text/VbText.h"

#include <QStringList>

#include <vector>

namespace {

// One settings value: continuation, first day, last day, market, the eleven periods, then
// the code (last, as it is the only free text). Empty when nothing is left unfinished.
const QString kValueName = QStringLiteral("UnfinishedCalc");
// Fifteen fields come before the code: the continuation, two dates, the market and the eleven
// periods. Every field after them belongs to the code.
constexpr int kFieldsBeforeCode = 15;

QString markText(const IndicatorCalculation &c)
{
    const IndicatorPeriods &p = c.periods;
    // Dates are written in ISO form, the same form parseMark reads back with Qt::ISODate.
    QStringList fields = {QString::number(c.continuation), c.firstDay.toString(Qt::ISODate),
                          c.lastDay.toString(Qt::ISODate), c.market};
    for (const int n :
         {p.sma[0], p.sma[1], p.sma[2], p.ema[0], p.ema[1], p.ema[2], p.macdSignal, p.rsi, p.rci[0], p.rci[1], p.vr})
        fields << QString::number(n);
    fields << c.code;
    return fields.join(u',');
}

std::optional<IndicatorCalculation> parseMark(const QString &text)
{
    const QStringList fields = text.split(u',');
    // At least sixteen fields are needed. An empty code still leaves one empty trailing field, so
    // fifteen or fewer means the text is no mark.
    if (fields.size() <= kFieldsBeforeCode)
        return std::nullopt;
    std::vector<int> numbers; // the continuation, then the periods
    // These are the indexes of the twelve numeric fields: 0 is the continuation, and 4 to 14 are
    // the periods in markText's order. Fields 1 and 2 (the dates) and field 3 (the market) are
    // read as text below. One unreadable number rejects the whole mark.
    for (const int field : {0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) {
        bool ok = false;
        numbers.push_back(fields[field].toInt(&ok));
        if (!ok)
            return std::nullopt;
    }
    IndicatorCalculation c;
    c.continuation = numbers[0];
    c.firstDay = QDate::fromString(fields[1], Qt::ISODate);
    c.lastDay = QDate::fromString(fields[2], Qt::ISODate);
    c.market = fields[3];
    c.periods.sma = {numbers[1], numbers[2], numbers[3]};
    c.periods.ema = {numbers[4], numbers[5], numbers[6]};
    c.periods.macdSignal = numbers[7];
    c.periods.rsi = numbers[8];
    c.periods.rci = {numbers[9], numbers[10]};
    c.periods.vr = numbers[11];
    // Joining the remaining fields again restores a code that itself contained commas.
    c.code = fields.mid(kFieldsBeforeCode).join(u',');
    // A date that does not parse rejects the mark even when every number parsed.
    if (!c.firstDay.isValid() || !c.lastDay.isValid())
        return std::nullopt;
    return c;
}

void storeMark(const QString &text)
{
    if (regSetString(HKEY_LOCAL_MACHINE, settingsSubKey(), kValueName, text) != 0)
        writeProgramLog(QStringLiteral("***株価情報の計算の記録を保存できませんでした"));
}

} // namespace

QString describeCalculation(const IndicatorCalculation &calculation)
{
    const QString code = text::trimSpaces(calculation.code);
    return text::formatYmdSlash(calculation.firstDay) + u'～' + text::formatYmdSlash(calculation.lastDay) + u' ' +
           (code.isEmpty() ? QStringLiteral("全銘柄") : code + u' ' + calculation.market);
}

void leaveCalculationForNextStart(const IndicatorCalculation &calculation)
{
    storeMark(markText(calculation));
    writeProgramLog(QStringLiteral("株価情報の計算(") + describeCalculation(calculation) +
                    QStringLiteral(")は次回の起動時に行います"));
}

CalcOutcome runMarkedCalculation(const IndicatorCalculation &calculation, QLabel *progress,
                                 const std::function<bool()> &stopRequested)
{
    // Marked before the first row is written, so that a run killed outright is found too.
    storeMark(markText(calculation));
    const CalcOutcome outcome =
        calcKabukaWithPeriods(calculation.periods, calculation.continuation, calculation.firstDay, calculation.lastDay,
                              calculation.code, calculation.market, progress, stopRequested);
    // A stopped run stores the same mark again and logs that it is left for the next start. Done
    // and NotRun both clear the mark.
    if (outcome == CalcOutcome::Stopped)
        leaveCalculationForNextStart(calculation);
    else
        storeMark(QString());
    return outcome;
}

std::optional<IndicatorCalculation> unfinishedCalculation()
{
    const QString text = regGetString(HKEY_LOCAL_MACHINE, settingsSubKey(), kValueName);
    if (text.isEmpty() || text.startsWith(u'('))
        return std::nullopt; // none, or no settings key yet
    const std::optional<IndicatorCalculation> calculation = parseMark(text);
    // An unreadable mark is logged and cleared so that later starts do not meet it again. The
    // empty result is still returned, so nothing is carried on.
    if (!calculation) {
        writeProgramLog(QStringLiteral("株価情報の計算の記録を読めないため、消去しました: ") + text);
        storeMark(QString());
    }
    return calculation;
}

void carryOnCalculation(const IndicatorCalculation &calculation, QLabel *progress,
                        const std::function<bool()> &stopRequested)
{
    writeProgramLog(QStringLiteral("中断された株価情報の計算(") + describeCalculation(calculation) +
                    QStringLiteral(")を行います"));
    switch (runMarkedCalculation(calculation, progress, stopRequested)) {
    case CalcOutcome::Done:
        writeProgramLog(QStringLiteral("中断された株価情報の計算を終えました"));
        break;
    case CalcOutcome::NotRun:
        writeProgramLog(QStringLiteral("中断された株価情報の計算を行えませんでした"));
        break;
    case CalcOutcome::Stopped:
        break; // logged as left for the next start
    }
}

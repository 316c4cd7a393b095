#pragma once

#include "marketdata/IndicatorSeries.h"
#include "marketdata/modCalc.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QLabel;

// A calculation of stored indicators that the user asked for and that must reach its end:
// the indicator-period window's recalculation of every stock, the range recalculation, the
// rows of a range re-download. While it runs, and after the system's request to end the
// program has stopped it, a mark in the settings store names it with the periods it runs
// with, and the next start carries it on before anything reads the indicators. So the price
// database is never left with some stocks on one set of periods and the rest on another,
// nor with rows a run left without their indicators. A run killed outright is carried on
// too.
struct IndicatorCalculation {
    int continuation = 0; // as calcKabuka's
    QDate firstDay;
    QDate lastDay;
    QString code; // blank: every stock
    QString market;
    IndicatorPeriods periods;
};

// Runs `calculation` (calcKabukaWithPeriods) under its mark: the mark stays when
// `stopRequested` stops it with stocks left, and goes when the run ends or is refused
// before any row.
CalcOutcome runMarkedCalculation(const IndicatorCalculation &calculation, QLabel *progress,
                                 const std::function<bool()> &stopRequested);

// Leaves `calculation` for the next start to run, as a stopped run leaves its own.
void leaveCalculationForNextStart(const IndicatorCalculation &calculation);

// The calculation an earlier run of the program left unfinished, if any.
std::optional<IndicatorCalculation> unfinishedCalculation();

// "2024/01/04～2024/03/29 全銘柄", or the stock's code and market in place of 全銘柄.
QString describeCalculation(const IndicatorCalculation &calculation);

// Runs `calculation`, which an earlier run left unfinished, with its periods and logs it,
// its progress in `progress` (none when null); when `stopRequested` stops it again, it is
// left for the next start.
void carryOnCalculation(const IndicatorCalculation &calculation, QLabel *progress,
                        const std::function<bool()> &stopRequested);

// The sprint history as the Sprints window shows it and copies it for a spreadsheet: one row per
// sprint, tab-separated; the completion ratio's trend; a forecast's answer in words.
#pragma once

#include "SprintForecast.h"
#include "SprintHistoryRefresh.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace SprintHistoryText {

QStringList titles(bool withPoints);
// Days in the zone; points with up to one decimal; the ratio in percent.
QStringList row(const SprintRecord &record, bool withPoints, const QTimeZone &zone);
// Titles and rows, tab-separated, one line each.
QString table(const QList<SprintRecord> &records, const QTimeZone &zone);
bool anyPoints(const QList<SprintRecord> &records);

// The least-squares slope of the completion ratio per sprint, in percentage points; none for
// fewer than two sprints with a ratio.
std::optional<double> ratioTrend(const QList<SprintRecord> &records);

// The sprints' usual length in whole days (the median from start to completion); 14 without any.
qint64 typicalSprintDays(const QList<SprintRecord> &records);
// Whole sprints of that length from one day to another; none before it.
qint64 sprintsBetween(QDate from, QDate to, qint64 sprintDays);

// "50 %: 7 sprints · 85 %: 8 · 95 %: 9 (best 4, worst 14)".
QString periodsAnswer(const ForecastAnswer &answer, const QString &unit);
// "50 %: 25 items · 85 %: 19 · 95 %: 15 (best 44, worst 0)".
QString itemsAnswer(const ForecastAnswer &answer);

} // namespace SprintHistoryText

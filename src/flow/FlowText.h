// The flow figures and their issues as tab-separated text, ready to paste into a spreadsheet.
#pragma once

#include "FlowFigures.h"

#include <QString>
#include <QTimeZone>

namespace FlowText {

// A title line and a line of numbers: issues, done, with cycle time, median, 85th and 95th
// percentile; days with up to two decimals and a point, empty where there is none.
QString figures(const FlowFigures &figures);

// The done issues (key, summary, done day, cycle days), a blank line, the work in progress
// (key, summary, status, started day, age days), and the throughput per week. Days are the
// time zone's, yyyy-MM-dd.
QString table(const FlowFigures &figures, const QHash<QString, QString> &statusNames,
              const QTimeZone &zone);

// Days with up to two decimals, "" for none.
QString days(const std::optional<double> &value);

} // namespace FlowText

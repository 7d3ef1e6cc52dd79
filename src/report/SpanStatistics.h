// The numbers a spreadsheet gives for a column of whole days: MEDIAN, AVERAGE, PERCENTILE and MAX.
#pragma once

#include "DayCounts.h"
#include "DaySpans.h"

#include <QList>

#include <optional>

struct SpanStatistics
{
    double median = 0;
    double mean = 0;
    double percentile85 = 0;
    qint64 maximum = 0;

    bool operator==(const SpanStatistics &) const = default;

    // Nothing for no days.
    static std::optional<SpanStatistics> of(QList<qint64> days);
    // The same for days sorted from the shortest.
    static std::optional<SpanStatistics> ofSorted(const QList<qint64> &days);
    // The same for days counted by their number.
    static std::optional<SpanStatistics> ofCounts(const DayCounts &days);
};

/*
 * Sorts its own copy of the days, since the percentiles and the maximum need them in order. It
 * then takes the median as the 50th percentile, the 85th percentile, the last value as the
 * maximum, and the mean from a sum in double.
 */
#include "SpanStatistics.h"

#include <algorithm>
#include <numeric>

std::optional<SpanStatistics> SpanStatistics::of(QList<qint64> days)
{
    if (days.isEmpty())
        return std::nullopt;
    std::sort(days.begin(), days.end());
    SpanStatistics statistics;
    statistics.median = percentileInclusive(days, 50);
    statistics.percentile85 = percentileInclusive(days, 85);
    statistics.maximum = days.last();
    const double sum = std::accumulate(days.cbegin(), days.cend(), 0.0);
    statistics.mean = sum / static_cast<double>(days.size());
    return statistics;
}

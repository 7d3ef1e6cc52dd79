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
    const qint64 sum = std::accumulate(days.cbegin(), days.cend(), qint64(0));
    statistics.mean = static_cast<double>(sum) / static_cast<double>(days.size());
    return statistics;
}

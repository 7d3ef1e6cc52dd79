/*
 * Sums up spans of days (median, 85th percentile, maximum and mean) from a list, sorted here or
 * already by the caller, or from day counts, both through one template that takes the days in
 * sorted order.
 */
#include "SpanStatistics.h"

#include <algorithm>
#include <numeric>

namespace {

// The statistics of days sorted from the shortest, whose sum is given.
template<typename Sorted> std::optional<SpanStatistics> ofSortedDays(const Sorted &days, qint64 sum)
{
    // No days, no statistics.
    if (days.isEmpty())
        return std::nullopt;
    SpanStatistics statistics;
    statistics.median = percentileInclusive(days, 50);
    statistics.percentile85 = percentileInclusive(days, 85);
    // The days are sorted, so the last is the longest.
    statistics.maximum = days[days.size() - 1];
    statistics.mean = static_cast<double>(sum) / static_cast<double>(days.size());
    return statistics;
}

} // namespace

std::optional<SpanStatistics> SpanStatistics::of(QList<qint64> days)
{
    // days is taken by value, so the caller's list stays in its order.
    std::sort(days.begin(), days.end());
    return ofSorted(days);
}

std::optional<SpanStatistics> SpanStatistics::ofSorted(const QList<qint64> &days)
{
    return ofSortedDays(days, std::accumulate(days.cbegin(), days.cend(), qint64(0)));
}

std::optional<SpanStatistics> SpanStatistics::ofCounts(const DayCounts &days)
{
    return ofSortedDays(days, days.sum());
}

#include "SpanStatistics.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Spans of more days apart than this are sorted by comparison, whatever their number.
constexpr qint64 kMostCountedDays = qint64(1) << 16;

// Days lie in a short range, so counting how many of each there are and laying them out again
// sorts them in two passes; a range far wider than their number is sorted by comparison.
void sortDays(QList<qint64> &days)
{
    const auto [low, high] = std::minmax_element(days.cbegin(), days.cend());
    const qint64 first = *low;
    const qint64 range = *high - first + 1;
    if (range > std::max<qint64>(days.size(), kMostCountedDays)) {
        std::sort(days.begin(), days.end());
        return;
    }
    std::vector<qsizetype> counts(static_cast<size_t>(range), 0);
    for (const qint64 day : std::as_const(days))
        ++counts[static_cast<size_t>(day - first)];
    auto at = days.begin();
    for (qint64 offset = 0; offset < range; ++offset)
        at = std::fill_n(at, counts[static_cast<size_t>(offset)], first + offset);
}

// The statistics of days sorted from the shortest, whose sum is given.
template<typename Sorted> std::optional<SpanStatistics> ofSortedDays(const Sorted &days, qint64 sum)
{
    if (days.isEmpty())
        return std::nullopt;
    SpanStatistics statistics;
    statistics.median = percentileInclusive(days, 50);
    statistics.percentile85 = percentileInclusive(days, 85);
    statistics.maximum = days[days.size() - 1];
    statistics.mean = static_cast<double>(sum) / static_cast<double>(days.size());
    return statistics;
}

} // namespace

std::optional<SpanStatistics> SpanStatistics::of(QList<qint64> days)
{
    if (days.isEmpty())
        return std::nullopt;
    sortDays(days);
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

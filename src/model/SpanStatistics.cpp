#include "SpanStatistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

std::optional<SpanStatistics> SpanStatistics::of(QList<qint64> days)
{
    if (days.isEmpty())
        return std::nullopt;
    std::sort(days.begin(), days.end());
    SpanStatistics statistics;
    statistics.median = percentile(days, 50);
    statistics.percentile85 = percentile(days, 85);
    statistics.maximum = days.last();
    const qint64 sum = std::accumulate(days.cbegin(), days.cend(), qint64(0));
    statistics.mean = static_cast<double>(sum) / static_cast<double>(days.size());
    return statistics;
}

double SpanStatistics::percentile(const QList<qint64> &sorted, int percent)
{
    constexpr qint64 kWhole = 100;
    // rank = below + step / 100, exactly.
    const qint64 scaledRank = percent * static_cast<qint64>(sorted.size() - 1);
    const qsizetype below = scaledRank / kWhole;
    const qint64 step = scaledRank % kWhole;
    const qint64 low = sorted[below];
    if (step == 0)
        return static_cast<double>(low);
    const qint64 rise = sorted[below + 1] - low;
    return static_cast<double>(low * kWhole + step * rise) / static_cast<double>(kWhole);
}
qint64 roundedDays(qint64 msecs)
{
    constexpr qint64 kDay = 24 * 60 * 60 * 1000;
    const qint64 magnitude = (std::abs(msecs) + kDay / 2) / kDay;
    return msecs < 0 ? -magnitude : magnitude;
}

// Day spans as a spreadsheet computes them: ROUND(x, 0) of a span, and PERCENTILE.INC.
#pragma once

#include <QList>

#include <cstdlib>

// ROUND(x, 0) of a span in days between two instants in milliseconds: halves away from zero.
// Inline, as a report works it out for each of its issues.
inline qint64 roundedDays(qint64 msecs)
{
    constexpr qint64 kDay = 24 * 60 * 60 * 1000;
    const qint64 magnitude = (std::abs(msecs) + kDay / 2) / kDay;
    return msecs < 0 ? -magnitude : magnitude;
}

// PERCENTILE.INC: the value at rank percent·(n−1)/100 of the sorted values, interpolated linearly
// between its neighbours. The rank is kept as a whole numerator over 100, so 85 % of 21 values is
// exactly the 17th, never a hair below it. percent lies in [0, 100]; sorted is not empty, and
// gives its size() and the value at each rank.
template<typename Sorted> double percentileInclusive(const Sorted &sorted, int percent)
{
    constexpr qint64 kWhole = 100;
    // rank = below + step / 100, exactly; the value in one division is the double nearest the
    // exact one, as a spreadsheet shows it.
    const qint64 scaledRank = static_cast<qint64>(percent) * (sorted.size() - 1);
    const qsizetype below = scaledRank / kWhole;
    const qint64 step = scaledRank % kWhole;
    const qint64 low = sorted[below];
    if (step == 0)
        return static_cast<double>(low);
    const qint64 rise = sorted[below + 1] - low;
    return static_cast<double>(low * kWhole + step * rise) / static_cast<double>(kWhole);
}

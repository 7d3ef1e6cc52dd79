#include "DaySpans.h"

#include <cstdlib>

qint64 roundedDays(qint64 msecs)
{
    constexpr qint64 kDay = 24 * 60 * 60 * 1000;
    const qint64 magnitude = (std::abs(msecs) + kDay / 2) / kDay;
    return msecs < 0 ? -magnitude : magnitude;
}

double percentileInclusive(const QList<qint64> &sorted, int percent)
{
    const qint64 numerator = static_cast<qint64>(percent) * (sorted.size() - 1);
    const qsizetype below = numerator / 100;
    const auto low = static_cast<double>(sorted[below]);
    if (below + 1 >= sorted.size())
        return low;
    const double fraction = static_cast<double>(numerator % 100) / 100.0;
    return low + fraction * (static_cast<double>(sorted[below + 1]) - low);
}

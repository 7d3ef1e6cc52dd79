#include "DaySpans.h"

double percentileInclusive(const QList<qint64> &sorted, int percent)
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

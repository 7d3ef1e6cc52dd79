/*
 * Keeps running totals of the counts, so a rank is found by binary search and a count up to a day
 * by one lookup.
 */
#include "DayCounts.h"

#include <algorithm>

DayCounts::DayCounts(qint64 firstDay, std::span<const qsizetype> counts)
    : mFirstDay(firstDay)
    , mUpTo(counts.size())
{
    qsizetype upTo = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        upTo += counts[i];
        mUpTo[i] = upTo;
        mSum += counts[i] * (firstDay + static_cast<qint64>(i));
    }
}

qint64 DayCounts::operator[](qsizetype rank) const
{
    // Counts {2, 3} give totals {2, 5}, so rank 2 lands on index 1.
    const auto day = std::upper_bound(mUpTo.cbegin(), mUpTo.cend(), rank) - mUpTo.cbegin();
    return mFirstDay + day;
}

qsizetype DayCounts::countUpTo(qint64 day) const
{
    if (day < mFirstDay || mUpTo.empty())
        return 0;
    // Days past the last one take the final total.
    const qint64 index = std::min<qint64>(day - mFirstDay, std::ssize(mUpTo) - 1);
    return mUpTo[static_cast<size_t>(index)];
}

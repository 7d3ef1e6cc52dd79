// Days sorted from the shortest, held as how many there are of each: the spans of a report of a
// million issues over a few hundred days take a few hundred numbers rather than a million.
#pragma once

#include <QtGlobal>

#include <span>
#include <vector>

class DayCounts
{
public:
    // counts[i] days of firstDay + i days each.
    DayCounts(qint64 firstDay, std::span<const qsizetype> counts);

    // How many days there are.
    qsizetype size() const { return mUpTo.empty() ? 0 : mUpTo.back(); }
    bool isEmpty() const { return size() == 0; }
    // The day at rank, counted from 0 for the shortest; rank lies below size().
    qint64 operator[](qsizetype rank) const;
    // How many of the days are at most day.
    qsizetype countUpTo(qint64 day) const;
    // All of the days added up.
    qint64 sum() const { return mSum; }

private:
    qint64 mFirstDay;
    // How many days are at most firstDay + i, for each i.
    std::vector<qsizetype> mUpTo;
    qint64 mSum = 0;
};

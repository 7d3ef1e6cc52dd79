// A Monte Carlo forecast from what past periods (sprints, or weeks for a board without sprints)
// completed: each trial draws past periods at random, with replacement. "How many periods for N
// items" and "how many items in P periods", each at 50, 85 and 95 % confidence, with the trials'
// histogram. A seed repeats a forecast exactly; the answers always lie between what the best
// and the worst past period would give.
#pragma once

#include <QList>
#include <QMap>

#include <optional>

struct ForecastAnswer
{
    // At 50, 85 and 95 % confidence: periods needed (rounded up), or items done (rounded down).
    qint64 at50 = 0;
    qint64 at85 = 0;
    qint64 at95 = 0;
    // What the best and the worst past period, repeated, would give; no worst for periods when
    // some past period completed nothing.
    qint64 best = 0;
    std::optional<qint64> worst;
    // Trials per outcome.
    QMap<qint64, qint64> histogram;
    // Trials that needed more periods than any forecast looks ahead, and were stopped there.
    qint64 cutTrials = 0;
};

class SprintForecast final
{
public:
    static constexpr int kDefaultTrials = 10000;
    // A trial never looks further ahead than this many periods.
    static constexpr qint64 kLongestHorizon = 1000;

    // completedPerPeriod: what each past period completed; none of them negative.
    SprintForecast(QList<qint64> completedPerPeriod, quint32 seed, int trials = kDefaultTrials);

    // None when no past period completed anything (or there is none), or items < 1.
    std::optional<ForecastAnswer> periodsFor(qint64 items) const;
    // None without past periods, or for periods below 0 or beyond the longest horizon.
    std::optional<ForecastAnswer> itemsIn(qint64 periods) const;

private:
    QList<qint64> mCompleted;
    quint32 mSeed;
    int mTrials;
};

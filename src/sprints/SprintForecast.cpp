/*
 * Runs the Monte Carlo trials behind both forecasts. Each trial picks past periods' completions by
 * index from a seeded draw. answerOf then turns the trials' outcomes into percentiles and a
 * histogram. Each call builds a fresh draw from the stored seed, so the same call with the same
 * input gives the same answer.
 */
#include "SprintForecast.h"

#include "DaySpans.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// A uniform index below count from the Mersenne twister, whose sequence the standard fixes;
// the standard's distributions differ between libraries, and a seed must repeat everywhere.
class PeriodDraw
{
public:
    // Values above mLimit are drawn again, so every index is equally likely. For a count of 3,
    // max() % 3 is 0 and (0 + 1) % 3 is 1, so mLimit is max() − 1. That accepts 4294967295 values,
    // a multiple of 3. For a count of 2, mLimit is max() itself.
    PeriodDraw(quint32 seed, qsizetype count)
        : mEngine(seed)
        , mCount(static_cast<quint32>(count))
        , mLimit(std::mt19937::max() - (std::mt19937::max() % mCount + 1) % mCount)
    {
    }

    qsizetype next()
    {
        quint32 value = 0;
        do
            value = static_cast<quint32>(mEngine());
        while (value > mLimit);
        return static_cast<qsizetype>(value % mCount);
    }

private:
    std::mt19937 mEngine;
    quint32 mCount;
    quint32 mLimit;
};

qint64 ceilDiv(qint64 items, qint64 perPeriod)
{
    return (items + perPeriod - 1) / perPeriod;
}

// The answer's percentiles and histogram; confidence in what is done reads the trials from
// the low end (85 % of trials did at least this much), in what it takes from the high end.
ForecastAnswer answerOf(QList<qint64> outcomes, bool fewerIsBetter)
{
    std::sort(outcomes.begin(), outcomes.end());
    ForecastAnswer answer;
    // For items done, 85 % confidence reads the 15th percentile rounded down. For periods, it
    // reads the 85th percentile rounded up.
    const auto at = [&outcomes, fewerIsBetter](int confidence) {
        const double value =
            percentileInclusive(outcomes, fewerIsBetter ? confidence : 100 - confidence);
        return static_cast<qint64>(fewerIsBetter ? std::ceil(value) : std::floor(value));
    };
    answer.at50 = at(50);
    answer.at85 = at(85);
    answer.at95 = at(95);
    for (const qint64 outcome : std::as_const(outcomes))
        ++answer.histogram[outcome];
    return answer;
}

} // namespace

SprintForecast::SprintForecast(QList<qint64> completedPerPeriod, quint32 seed, int trials)
    : mCompleted(std::move(completedPerPeriod))
    , mSeed(seed)
    , mTrials(std::max(1, trials))
{
}

std::optional<ForecastAnswer> SprintForecast::periodsFor(qint64 items) const
{
    // On an empty list both iterators point at the end. The || checks for emptiness first, so they
    // are dereferenced only on a list that is not empty.
    const auto [fewest, most] = std::minmax_element(mCompleted.cbegin(), mCompleted.cend());
    if (mCompleted.isEmpty() || *most <= 0 || items < 1)
        return std::nullopt;
    PeriodDraw draw(mSeed, mCompleted.size());
    QList<qint64> outcomes;
    outcomes.reserve(mTrials);
    qint64 cut = 0;
    for (int trial = 0; trial < mTrials; ++trial) {
        qint64 done = 0;
        qint64 periods = 0;
        // A trial stops once the running total reaches items, or at kLongestHorizon. Either way it
        // records the periods used.
        while (done < items && periods < kLongestHorizon) {
            done += mCompleted[draw.next()];
            ++periods;
        }
        cut += done < items ? 1 : 0;
        outcomes.append(periods);
    }
    ForecastAnswer answer = answerOf(std::move(outcomes), true);
    // For 20 items, a best period of 8 gives ceil(20/8) = 3, and a worst period of 3 gives 7.
    answer.best = ceilDiv(items, *most);
    // A past period of zero would never finish, so worst stays empty.
    if (*fewest > 0)
        answer.worst = ceilDiv(items, *fewest);
    answer.cutTrials = cut;
    return answer;
}

std::optional<ForecastAnswer> SprintForecast::itemsIn(qint64 periods) const
{
    if (mCompleted.isEmpty() || periods < 0 || periods > kLongestHorizon)
        return std::nullopt;
    const auto [fewest, most] = std::minmax_element(mCompleted.cbegin(), mCompleted.cend());
    PeriodDraw draw(mSeed, mCompleted.size());
    QList<qint64> outcomes;
    outcomes.reserve(mTrials);
    for (int trial = 0; trial < mTrials; ++trial) {
        qint64 done = 0;
        // Zero periods give every trial 0 items.
        for (qint64 period = 0; period < periods; ++period)
            done += mCompleted[draw.next()];
        outcomes.append(done);
    }
    ForecastAnswer answer = answerOf(std::move(outcomes), false);
    answer.best = periods * *most;
    answer.worst = periods * *fewest;
    return answer;
}

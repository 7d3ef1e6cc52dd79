// The Monte Carlo forecast: a seed repeats an answer exactly, and whatever the seed the answers
// lie between what the best and the worst past period would give.
#include "SprintForecast.h"

#include <QTest>

#include <numeric>

namespace {

// What a team completed in its last 12 sprints.
const QList<qint64> kPast{7, 4, 9, 6, 0, 8, 5, 11, 6, 7, 3, 9};

// Adding up every bucket's count gives the number of trials that reached the histogram; the tests
// expect this to equal the trial count asked for.
qint64 trialsIn(const ForecastAnswer &answer)
{
    return std::accumulate(answer.histogram.cbegin(), answer.histogram.cend(), qint64(0));
}

} // namespace

// The tests use a seed, and sometimes a trial count, so that the random draws repeat exactly.
class TestSprintForecast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void forecast_fixedSeed_fixedAnswers();
    void forecast_steadyTeam_exactAnswers();
    void forecast_anySeed_withinBestAndWorst();
    void forecast_nothingToDrawFrom_noAnswer_data();
    void forecast_nothingToDrawFrom_noAnswer();
};

// A seed fixes both histograms. Percentiles grow with confidence for periods (7, 8, 9 to finish 40
// items) and shrink for items (25, 19, 15 done in 4 periods). A different seed (7) gives a
// different histogram.
void TestSprintForecast::forecast_fixedSeed_fixedAnswers()
{
    const SprintForecast forecast(kPast, 20200106);
    const auto periods = forecast.periodsFor(40);
    const auto items = forecast.itemsIn(4);
    QVERIFY(periods && items);
    QCOMPARE(trialsIn(*periods), SprintForecast::kDefaultTrials);
    QCOMPARE(trialsIn(*items), SprintForecast::kDefaultTrials);

    const SprintForecast again(kPast, 20200106);
    QCOMPARE(again.periodsFor(40)->histogram, periods->histogram);
    QCOMPARE(again.itemsIn(4)->histogram, items->histogram);

    const QList<qint64> periodAnswers{periods->at50, periods->at85, periods->at95};
    const QList<qint64> itemAnswers{items->at50, items->at85, items->at95};
    QCOMPARE(periodAnswers, (QList<qint64>{7, 8, 9}));
    QCOMPARE(itemAnswers, (QList<qint64>{25, 19, 15}));

    const SprintForecast other(kPast, 7);
    QVERIFY(other.periodsFor(40)->histogram != periods->histogram);
}

// When every past sprint completed 5, each draw is 5. So 40 items take exactly 8 periods in all
// 500 trials, 41 items need a 9th, 3 periods yield 15 items, and 0 periods yield 0 items.
void TestSprintForecast::forecast_steadyTeam_exactAnswers()
{
    const SprintForecast forecast({5, 5, 5}, 1, 500);
    const auto periods = forecast.periodsFor(40);
    QCOMPARE(periods->at50, 8);
    QCOMPARE(periods->at95, 8);
    QCOMPARE(periods->histogram, (QMap<qint64, qint64>{{8, 500}}));
    QCOMPARE(forecast.periodsFor(41)->at85, 9);
    const auto items = forecast.itemsIn(3);
    QCOMPARE(items->at50, 15);
    QCOMPARE(items->at95, 15);
    QCOMPARE(forecast.itemsIn(0)->at85, 0);
}

// Bounds are checked under 40 seeds. The best case draws the largest past value every time, so
// periods come to the ceiling of items over 11, and (items + 10) / 11 is that ceiling: 13 items
// give 2. For the steady list, 50 items need 6 periods at best (9 each) and 17 at worst (3 each).
// Items in n periods range from 0 to 11n.
void TestSprintForecast::forecast_anySeed_withinBestAndWorst()
{
    for (quint32 seed = 1; seed <= 40; ++seed) {
        // Multiplying by the prime 7919 spreads the 40 seeds apart instead of using 1 to 40.
        const SprintForecast forecast(kPast, seed * 7919, 2000);
        for (const qint64 items : {1, 13, 40, 97}) {
            const auto answer = forecast.periodsFor(items);
            QVERIFY(answer);
            QCOMPARE(answer->best, (items + 10) / 11);
            QVERIFY(!answer->worst); // a past sprint completed nothing
            QVERIFY2(answer->best <= answer->at50 && answer->at50 <= answer->at85 &&
                         answer->at85 <= answer->at95,
                     qPrintable(QStringLiteral("seed %1, %2 items").arg(seed).arg(items)));
            QVERIFY(answer->histogram.firstKey() >= answer->best);
        }
        const SprintForecast steady({4, 9, 6, 3}, seed, 2000);
        const auto periods = steady.periodsFor(50);
        QCOMPARE(periods->best, 6);
        QCOMPARE(periods->worst.value(), 17);
        QVERIFY(periods->best <= periods->at50 && periods->at95 <= *periods->worst);
        QVERIFY(periods->histogram.lastKey() <= *periods->worst);
        for (const qint64 sprints : {1, 4, 10}) {
            const auto items = forecast.itemsIn(sprints);
            QCOMPARE(items->best, 11 * sprints);
            QCOMPARE(items->worst.value(), 0);
            QVERIFY(*items->worst <= items->at95 && items->at95 <= items->at85 &&
                    items->at85 <= items->at50 && items->at50 <= items->best);
        }
    }
}

// The rows cover an empty past, a past of only zeros, and out-of-range requests. If every past
// sprint completed nothing, the number of periods can never be reached, yet a count of items
// (zero) can still be given. Zero items and negative periods get no answer. A horizon beyond
// kLongestHorizon is refused for items while periodsFor still answers.
void TestSprintForecast::forecast_nothingToDrawFrom_noAnswer_data()
{
    QTest::addColumn<QList<qint64>>("past");
    QTest::addColumn<qint64>("items");
    QTest::addColumn<qint64>("periods");
    QTest::addColumn<bool>("periodsAnswered");
    QTest::addColumn<bool>("itemsAnswered");
    QTest::newRow("no past sprint") << QList<qint64>{} << qint64(10) << qint64(3) << false << false;
    QTest::newRow("no past sprint completed anything")
        << QList<qint64>{0, 0} << qint64(10) << qint64(3) << false << true;
    QTest::newRow("nothing to do, no time") << kPast << qint64(0) << qint64(-1) << false << false;
    QTest::newRow("further ahead than any forecast looks")
        << kPast << qint64(5) << SprintForecast::kLongestHorizon + 1 << true << false;
}

void TestSprintForecast::forecast_nothingToDrawFrom_noAnswer()
{
    QFETCH(QList<qint64>, past);
    QFETCH(qint64, items);
    QFETCH(qint64, periods);
    QFETCH(bool, periodsAnswered);
    QFETCH(bool, itemsAnswered);
    // A small run of 100 trials is enough, since only whether an answer exists is checked.
    const SprintForecast forecast(past, 3, 100);
    QCOMPARE(forecast.periodsFor(items).has_value(), periodsAnswered);
    QCOMPARE(forecast.itemsIn(periods).has_value(), itemsAnswered);
}

QTEST_GUILESS_MAIN(TestSprintForecast)
#include "tst_sprintforecast.moc"

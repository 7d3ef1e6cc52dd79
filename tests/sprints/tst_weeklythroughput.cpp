// The forecast of a board without sprints: it draws from whole weeks only, a seed repeats it,
// and whatever the seed its answers lie between what the best and the worst week would give.
#include "SprintForecast.h"
#include "WeeklyThroughput.h"

#include <QTest>

namespace {

const QTimeZone kZone("Europe/Berlin");

// Done issues per ISO week, from the week of Monday 2020-01-06 on.
QList<WeekThroughput> weeksFrom(const QList<qint64> &doneCounts)
{
    QList<WeekThroughput> weeks;
    QDate monday(2020, 1, 6);
    for (const qint64 done : doneCounts) {
        WeekThroughput week;
        week.monday = monday;
        week.isoWeek = monday.weekNumber(&week.isoYear);
        week.doneCount = done;
        weeks.append(week);
        monday = monday.addDays(7);
    }
    return weeks;
}

} // namespace

class TestWeeklyThroughput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeWeeks_periodEdges_leavePartWeeksOut_data();
    void wholeWeeks_periodEdges_leavePartWeeksOut();
    void weeksBetween_counts_wholeWeeks_data();
    void weeksBetween_counts_wholeWeeks();
    void forecast_fixedSeed_repeatsAndStaysWithinBounds();
};

void TestWeeklyThroughput::wholeWeeks_periodEdges_leavePartWeeksOut_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QList<qint64>>("expected");
    // Weeks of 2020-01-06, -13, -20 and -27 with 4, 0, 6 and 2 done.
    QTest::newRow("whole weeks") << QDate(2020, 1, 6) << QDate(2020, 2, 2)
                                 << QList<qint64>{4, 0, 6, 2};
    QTest::newRow("starts on a Wednesday")
        << QDate(2020, 1, 8) << QDate(2020, 2, 2) << QList<qint64>{0, 6, 2};
    QTest::newRow("ends on a Friday")
        << QDate(2020, 1, 6) << QDate(2020, 1, 31) << QList<qint64>{4, 0, 6};
    QTest::newRow("inside one week") << QDate(2020, 1, 7) << QDate(2020, 1, 10) << QList<qint64>{};
}

void TestWeeklyThroughput::wholeWeeks_periodEdges_leavePartWeeksOut()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QList<qint64>, expected);
    const FlowPeriod period = FlowPeriod::ofDays(first, last, kZone);
    QCOMPARE(WeeklyThroughput::wholeWeeks(weeksFrom({4, 0, 6, 2}), period, kZone), expected);
}

void TestWeeklyThroughput::weeksBetween_counts_wholeWeeks_data()
{
    QTest::addColumn<QDate>("to");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("same day") << QDate(2020, 1, 6) << qint64(0);
    QTest::newRow("six days") << QDate(2020, 1, 12) << qint64(0);
    QTest::newRow("two weeks") << QDate(2020, 1, 20) << qint64(2);
    QTest::newRow("earlier") << QDate(2019, 12, 1) << qint64(0);
}

void TestWeeklyThroughput::weeksBetween_counts_wholeWeeks()
{
    QFETCH(QDate, to);
    QFETCH(qint64, expected);
    QCOMPARE(WeeklyThroughput::weeksBetween(QDate(2020, 1, 6), to), expected);
}

void TestWeeklyThroughput::forecast_fixedSeed_repeatsAndStaysWithinBounds()
{
    const FlowPeriod period = FlowPeriod::ofDays(QDate(2020, 1, 8), QDate(2020, 3, 1), kZone);
    // The first week is cut off by the period: its 30 done issues must not raise the forecast;
    // the last lies beyond it.
    const QList<qint64> weeks =
        WeeklyThroughput::wholeWeeks(weeksFrom({30, 3, 5, 0, 4, 6, 2, 5, 3}), period, kZone);
    QCOMPARE(weeks, (QList<qint64>{3, 5, 0, 4, 6, 2, 5}));
    for (quint32 seed = 1; seed <= 20; ++seed) {
        const SprintForecast forecast(weeks, seed);
        const auto forItems = forecast.periodsFor(24);
        const auto byDate =
            forecast.itemsIn(WeeklyThroughput::weeksBetween(QDate(2020, 3, 2), QDate(2020, 3, 30)));
        QVERIFY(forItems && byDate);
        // The best week, 6 done, finishes 24 items in 4 weeks; a week with none has no worst.
        QCOMPARE(forItems->best, 4);
        QVERIFY(!forItems->worst);
        QVERIFY(forItems->at50 >= 4 && forItems->at50 <= forItems->at85);
        QVERIFY(forItems->at85 <= forItems->at95);
        // Four weeks: between 0 (four empty weeks) and 24 (four best weeks).
        QCOMPARE(byDate->best, 24);
        QCOMPARE(byDate->worst, 0);
        QVERIFY(byDate->at95 >= 0 && byDate->at95 <= byDate->at85);
        QVERIFY(byDate->at85 <= byDate->at50 && byDate->at50 <= 24);
        const SprintForecast again(weeks, seed);
        QCOMPARE(again.periodsFor(24)->at85, forItems->at85);
        QCOMPARE(again.itemsIn(4)->at85, byDate->at85);
    }
}

QTEST_APPLESS_MAIN(TestWeeklyThroughput)
#include "tst_weeklythroughput.moc"

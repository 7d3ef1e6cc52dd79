// Started, done, cycle days, age and week of status histories worked out by hand.
#include "DaySpans.h"
#include "FlowFigures.h"
#include "FlowHistories.h"
#include "IssueFlow.h"

#include <QTest>

using namespace FlowHistories;

namespace {

// The now for ages: from 2020-03-02 09:00 to here is 10 days, from 2020-03-01 08:00 to here 11 d 1
// h, rounding to 11.
const QString kNow = QStringLiteral("2020-03-12T09:00:00Z");

// Writes an instant in UTC ISO form, or empty when absent, so rows given with an offset compare as
// text with the result.
QString isoOrEmpty(const std::optional<qint64> &msecs)
{
    return msecs ? QDateTime::fromMSecsSinceEpoch(*msecs, QTimeZone::utc()).toString(Qt::ISODate)
                 : QString();
}

} // namespace

class TestIssueFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void issueFlow_history_handWorkedFigures_data();
    void issueFlow_history_handWorkedFigures();
    void percentile_exactRank_spreadsheetValue_data();
    void percentile_exactRank_spreadsheetValue();
    void figures_period_percentilesAndWeeks();
    void figures_configuredRoles_overrideCategory();
};

void TestIssueFlow::issueFlow_history_handWorkedFigures_data()
{
    QTest::addColumn<QString>("created");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("started");
    QTest::addColumn<QString>("done");
    QTest::addColumn<int>("cycleDays"); // -1: none
    QTest::addColumn<int>("ageDays");   // -1: not in progress
    QTest::addColumn<QString>("week");  // of the done instant in Berlin

    const QString created = QStringLiteral("2020-03-01T08:00:00Z");
    // 3 to 6 March 2020 is Tuesday to Friday of ISO week 10, 1 March being a Sunday.
    QTest::newRow("started then done: 3 d 6 h is 3")
        << created << "5" << QStringList{"2020-03-03T10:00:00Z>3", "2020-03-06T16:00:00Z>5"}
        << "2020-03-03T10:00:00Z"
        << "2020-03-06T16:00:00Z" << 3 << -1 << "2020-W10";
    QTest::newRow("exact half rounds up: 2.5 d is 3")
        << created << "5" << QStringList{"2020-03-02T00:00:00Z>3", "2020-03-04T12:00:00Z>5"}
        << "2020-03-02T00:00:00Z"
        << "2020-03-04T12:00:00Z" << 3 << -1 << "2020-W10";
    QTest::newRow("a millisecond short of the half rounds down")
        << created << "5" << QStringList{"2020-03-02T00:00:00Z>3", "2020-03-04T11:59:59.999Z>5"}
        << "2020-03-02T00:00:00Z"
        << "2020-03-04T11:59:59.999Z" << 2 << -1 << "2020-W10";
    // 2 March 09:00 to 9 March 09:00 is 7 days, the reopened time included; 9 March is a Monday,
    // week 11.
    QTest::newRow("reopened and done again: the final done counts")
        << created << "5"
        << QStringList{"2020-03-02T09:00:00Z>3", "2020-03-04T09:00:00Z>5", "2020-03-05T09:00:00Z>7",
                       "2020-03-06T09:00:00Z>3", "2020-03-09T09:00:00Z>5"}
        << "2020-03-02T09:00:00Z"
        << "2020-03-09T09:00:00Z" << 7 << -1 << "2020-W11";
    // Status 7 is of category new, so nothing counts as done or in progress, though the start
    // stays.
    QTest::newRow("reopened and not done again: not done, not in progress")
        << created << "7"
        << QStringList{"2020-03-02T09:00:00Z>3", "2020-03-04T09:00:00Z>5", "2020-03-05T09:00:00Z>7"}
        << "2020-03-02T09:00:00Z"
        << "" << -1 << -1 << "";
    QTest::newRow("straight to done: done, no cycle time")
        << created << "5" << QStringList{"2020-03-04T09:00:00Z>5"} << ""
        << "2020-03-04T09:00:00Z" << -1 << -1 << "2020-W10";
    // Age runs from the first start, 2 March 09:00, to now: 10 days.
    QTest::newRow("moved back and restarted: the first start counts")
        << created << "3"
        << QStringList{"2020-03-02T09:00:00Z>3", "2020-03-03T09:00:00Z>1", "2020-03-05T09:00:00Z>3"}
        << "2020-03-02T09:00:00Z"
        << "" << -1 << 10 << "";
    QTest::newRow("moved back to to-do: not in progress")
        << created << "1" << QStringList{"2020-03-02T09:00:00Z>3", "2020-03-03T09:00:00Z>1"}
        << "2020-03-02T09:00:00Z"
        << "" << -1 << -1 << "";
    // Closed is also done, but done stays at 6 March, when the issue reached done; 2 to 6 March is
    // 4 days.
    QTest::newRow("done then closed: done when it reached done")
        << created << "6"
        << QStringList{"2020-03-02T09:00:00Z>3", "2020-03-06T09:00:00Z>5", "2020-03-10T09:00:00Z>6"}
        << "2020-03-02T09:00:00Z"
        << "2020-03-06T09:00:00Z" << 4 << -1 << "2020-W10";
    // In Review is indeterminate too, so the move continues the work and age still runs from 2
    // March.
    QTest::newRow("review after progress: started at the first")
        << created << "4" << QStringList{"2020-03-02T09:00:00Z>3", "2020-03-03T09:00:00Z>4"}
        << "2020-03-02T09:00:00Z"
        << "" << -1 << 10 << "";
    // Berlin moved its clocks on 2020-03-29: 2.5 days on the wall are 2 d 11 h in UTC.
    QTest::newRow("across the daylight-saving switch: no extra hour")
        << created << "5"
        << QStringList{"2020-03-28T00:00:00+01:00>3", "2020-03-30T12:00:00+02:00>5"}
        << "2020-03-27T23:00:00Z"
        << "2020-03-30T10:00:00Z" << 2 << -1 << "2020-W14";
    // Berlin is UTC+1 before the switch, so 23:30 on Sunday 8 March is 00:30 on Monday, week 11; 4
    // March 09:00 to then is 4 d 14.5 h, rounding to 5.
    QTest::newRow("done late on Sunday in UTC is Monday's week in Berlin")
        << created << "5" << QStringList{"2020-03-04T09:00:00Z>3", "2020-03-08T23:30:00Z>5"}
        << "2020-03-04T09:00:00Z"
        << "2020-03-08T23:30:00Z" << 5 << -1 << "2020-W11";
    // ISO weeks belong to the year of their Thursday: 1 January 2021 is a Friday whose week's
    // Thursday is 31 December 2020.
    QTest::newRow("New Year's Day 2021 belongs to week 53 of 2020")
        << created << "5" << QStringList{"2020-12-28T09:00:00Z>3", "2021-01-01T09:00:00Z>5"}
        << "2020-12-28T09:00:00Z"
        << "2021-01-01T09:00:00Z" << 4 << -1 << "2020-W53";
    // A sprint change carries no status, so the status chain skips it: 2 to 5 March 09:00 gives 3
    // days.
    QTest::newRow("sprint changes between status changes are no status")
        << created << "5"
        << QStringList{"sprint@2020-03-02T08:00:00Z>Sprint 1", "2020-03-02T09:00:00Z>3",
                       "sprint@2020-03-03T08:00:00Z>Sprint 2", "2020-03-05T09:00:00Z>5"}
        << "2020-03-02T09:00:00Z"
        << "2020-03-05T09:00:00Z" << 3 << -1 << "2020-W10";
    QTest::newRow("never started: nothing") << created << "1" << QStringList{} << ""
                                            << "" << -1 << -1 << "";
    // No changes and status 3 from creation: started then, and 11 d 1 h of age rounds to 11.
    QTest::newRow("made in progress: started when made")
        << created << "3" << QStringList{} << created << "" << -1 << 11 << "";
    // Status 99 is missing from the site's list, so it has no role: no done and no age, while the
    // earlier start stays.
    QTest::newRow("a status the site no longer lists waits")
        << created << "99" << QStringList{"2020-03-02T09:00:00Z>3", "2020-03-03T09:00:00Z>99"}
        << "2020-03-02T09:00:00Z"
        << "" << -1 << -1 << "";
}

void TestIssueFlow::issueFlow_history_handWorkedFigures()
{
    QFETCH(QString, created);
    QFETCH(QString, status);
    QFETCH(QStringList, history);
    QFETCH(QString, started);
    QFETCH(QString, done);
    QFETCH(int, cycleDays);
    QFETCH(int, ageDays);
    QFETCH(QString, week);

    const JiraIssueRecord record = issue(QStringLiteral("ABC-1"), created, status, history);
    const IssueFlow flow = IssueFlow::of(record, StatusRoles::byCategory(statuses()));
    QCOMPARE(isoOrEmpty(flow.startedMsecs),
             started.isEmpty() ? QString() : isoOrEmpty(instant(started)));
    QCOMPARE(isoOrEmpty(flow.doneMsecs), done.isEmpty() ? QString() : isoOrEmpty(instant(done)));
    QCOMPARE(flow.cycleDays().value_or(-1), cycleDays);
    const auto age = flow.ageMsecs(instant(kNow));
    // No age means the issue is not in progress at now; roundedDays rounds halves up, as the rows
    // above show.
    QCOMPARE(age ? roundedDays(*age) : -1, ageDays);

    const QTimeZone berlin("Europe/Berlin");
    // The period spans 2020 and 2021, so every row's done lands in one of its Berlin weeks.
    const FlowFigures figures = FlowFigures::of(
        {record}, StatusRoles::byCategory(statuses()),
        FlowPeriod::ofDays(QDate(2020, 1, 1), QDate(2021, 12, 31), berlin), instant(kNow), berlin);
    QString doneWeek;
    for (const WeekThroughput &throughput : figures.throughput) {
        // There is a single issue, so the week with one done is the done week; it stays empty when
        // the issue was never done.
        if (throughput.doneCount == 1)
            doneWeek = throughput.label();
    }
    QCOMPARE(doneWeek, week);
}

void TestIssueFlow::percentile_exactRank_spreadsheetValue_data()
{
    QTest::addColumn<QList<qint64>>("sorted");
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("expected");

    // 0, 10, … 200: 21 values, so the rank (21 − 1) × p / 100 is whole for 85 and 95.
    QList<qint64> twentyOne;
    for (qint64 i = 0; i <= 20; ++i)
        twentyOne.append(i * 10);
    QTest::newRow("one value is every percentile") << QList<qint64>{7} << 95 << 7.0;
    // Rank (4 − 1) × 0.5 = 1.5 counted from zero lies halfway between 2 and 4, giving 3.
    QTest::newRow("median of an even count interpolates") << QList<qint64>{1, 2, 4, 9} << 50 << 3.0;
    // 20 × 0.85 = 17 counted from zero is 170.
    QTest::newRow("85th of 21 is exactly the 18th value") << twentyOne << 85 << 170.0;
    QTest::newRow("95th of 21 is exactly the 20th value") << twentyOne << 95 << 190.0;
    // Rank 4 × 0.85 = 3.4 lies between 4 and 10: 4 + 0.4 × 6 = 6.4.
    QTest::newRow("85th of five: rank 3.4") << QList<qint64>{1, 2, 3, 4, 10} << 85 << 6.4;
    // Rank 4 × 0.95 = 3.8: 4 + 0.8 × 6 = 8.8.
    QTest::newRow("95th of five: rank 3.8") << QList<qint64>{1, 2, 3, 4, 10} << 95 << 8.8;
    QTest::newRow("100th is the largest") << QList<qint64>{1, 2, 3} << 100 << 3.0;
}

void TestIssueFlow::percentile_exactRank_spreadsheetValue()
{
    QFETCH(QList<qint64>, sorted);
    QFETCH(int, percent);
    QFETCH(double, expected);
    QCOMPARE(percentileInclusive(sorted, percent), expected);
}

void TestIssueFlow::figures_period_percentilesAndWeeks()
{
    // Cycle days 1, 2, 3, 4, 10 done in March; one straight to done; one done before the
    // period; one in progress since 2020-03-02 09:00.
    const QString made = QStringLiteral("2020-02-01T08:00:00Z");
    // A-4 is done by Closed; A-5 runs 1 to 11 March, 10 days; A-6 reaches done with no start; A-7
    // is done in February.
    const QList<JiraIssueRecord> issues{
        issue("A-1", made, "5", {"2020-03-02T09:00:00Z>3", "2020-03-03T09:00:00Z>5"}),
        issue("A-2", made, "5", {"2020-03-02T09:00:00Z>3", "2020-03-04T09:00:00Z>5"}),
        issue("A-3", made, "5", {"2020-03-02T09:00:00Z>3", "2020-03-05T09:00:00Z>5"}),
        issue("A-4", made, "6", {"2020-03-02T09:00:00Z>3", "2020-03-06T09:00:00Z>6"}),
        issue("A-5", made, "5", {"2020-03-01T09:00:00Z>3", "2020-03-11T09:00:00Z>5"}),
        issue("A-6", made, "5", {"2020-03-10T09:00:00Z>5"}),
        issue("A-7", made, "5", {"2020-02-03T09:00:00Z>3", "2020-02-04T09:00:00Z>5"}),
        issue("A-8", made, "3", {"2020-03-02T09:00:00Z>3"}),
    };
    const QTimeZone utc = QTimeZone::utc();
    const FlowFigures figures = FlowFigures::of(
        issues, StatusRoles::byCategory(statuses()),
        FlowPeriod::ofDays(QDate(2020, 3, 1), QDate(2020, 3, 21), utc), instant(kNow), utc);

    QCOMPARE(figures.issueCount, 8);
    // Six are done in the period: A-1 to A-6; A-7 is done before it.
    QCOMPARE(figures.done.size(), 6);
    // A-6 has no cycle time, leaving 1, 2, 3, 4 and 10.
    QCOMPARE(figures.cycleTimeCount, 5);
    QCOMPARE(figures.median, 3.0);
    QCOMPARE(figures.percentile85, 6.4);
    QCOMPARE(figures.percentile95, 8.8);
    QCOMPARE(figures.aging.size(), 1);
    QCOMPARE(figures.aging.constFirst().key, QStringLiteral("A-8"));
    // A-8, in progress since 2 March 09:00, is 10 days old at now.
    QCOMPARE(figures.aging.constFirst().ageDays, 10);
    // 2020-03-01 is a Sunday: weeks 9 (empty), 10 (A-1..A-4), 11 and 12 (empty).
    QStringList weeks;
    for (const WeekThroughput &week : figures.throughput)
        weeks.append(week.label() + QLatin1Char('=') + QString::number(week.doneCount));
    // Week 10 holds 3 to 6 March, A-1 to A-4; week 11 holds A-6 on the 10th and A-5 on the 11th;
    // the period ends in week 12.
    QCOMPARE(weeks, QStringList({"2020-W09=0", "2020-W10=4", "2020-W11=2", "2020-W12=0"}));
}

void TestIssueFlow::figures_configuredRoles_overrideCategory()
{
    // A site whose "In Review" is waiting for review, not work: the user says it starts nothing.
    const JiraIssueRecord record =
        issue("A-1", "2020-03-01T08:00:00Z", "5",
              {"2020-03-02T09:00:00Z>4", "2020-03-04T09:00:00Z>3", "2020-03-05T09:00:00Z>5"});
    StatusRoles roles = StatusRoles::byCategory(statuses());
    // Status 4 counts as in progress: 2 to 5 March 09:00 is 3 days.
    QCOMPARE(IssueFlow::of(record, roles).cycleDays(), 3);
    roles.setRole(QStringLiteral("4"), WorkRole::ToDo);
    // With status 4 as to-do the start moves to 4 March, leaving 1 day.
    QCOMPARE(IssueFlow::of(record, roles).cycleDays(), 1);
}

QTEST_GUILESS_MAIN(TestIssueFlow)
#include "tst_issueflow.moc"

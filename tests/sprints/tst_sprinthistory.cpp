// Committed, added, removed, completed and carried over worked out by hand from sprint histories,
// and where they differ from Jira's own sprint report.
#include "JiraSprintChart.h"
#include "SprintCheck.h"
#include "SprintHistory.h"
#include "SprintSamples.h"

#include <QTest>

using namespace SprintSamples;

namespace {

// Reports the first issue's flags as words in the fixed order committed, added, removed,
// completed, carried, so each row can expect a short phrase such as "committed carried".
QString fateText(const SprintHistory &history)
{
    if (history.issues.isEmpty())
        return QStringLiteral("not in the sprint");
    const SprintIssueFate &fate = history.issues.constFirst();
    QStringList words;
    const std::pair<bool, const char *> flags[] = {{fate.committed, "committed"},
                                                   {fate.added, "added"},
                                                   {fate.removed, "removed"},
                                                   {fate.completed, "completed"},
                                                   {fate.carried, "carried"}};
    for (const auto &[set, word] : flags) {
        if (set)
            words.append(QLatin1String(word));
    }
    return words.join(QLatin1Char(' '));
}

// Builds sprint sampleId's span from SprintSamples::sprint with the fixed status roles.
// inSprintNow holds the keys currently in the sprint, and points holds the current estimates by
// key.
SprintHistory historyOf(qint64 sprintId, const QList<JiraIssueRecord> &issues,
                        const QSet<QString> &inSprintNow, const QHash<QString, double> &points = {})
{
    return SprintHistory::of({sprint(sprintId), issues, inSprintNow, points}, roles());
}

// This time falls before sprint 10 starts (6 January 10:00Z), so issues created at it already
// exist when the sprint begins.
const QString kBefore = QStringLiteral("2020-01-02T09:00:00Z");

// One sprint's issues: 1 committed and completed, 2 committed and carried with its estimate
// raised, 3 added and completed, 4 added and removed, 5 committed and removed, 6 done and
// reopened, 7 carried into the next sprint at completion.
QList<JiraIssueRecord> sprintTenIssues()
{
    // In T-7's change, issue() turns '+' into a space, so the sprint field becomes "10, 11" and
    // the issue is still in sprint 10 at completion.
    return {
        issue("T-1", kBefore, "5",
              {"2020-01-03T09:00:00Z sprint >10", "2020-01-10T09:00:00Z status 1>5"}),
        issue("T-2", kBefore, "3",
              {"2020-01-03T09:00:00Z sprint >10", "2020-01-07T09:00:00Z points 2>5",
               "2020-01-08T09:00:00Z status 1>3"}),
        issue("T-3", kBefore, "5",
              {"2020-01-08T09:00:00Z sprint >10", "2020-01-15T09:00:00Z status 1>5"}),
        issue("T-4", kBefore, "1",
              {"2020-01-08T09:00:00Z sprint >10", "2020-01-09T09:00:00Z sprint 10>"}),
        issue("T-5", kBefore, "1",
              {"2020-01-03T09:00:00Z sprint >10", "2020-01-10T09:00:00Z sprint 10>"}),
        issue("T-6", kBefore, "7",
              {"2020-01-03T09:00:00Z sprint >10", "2020-01-09T09:00:00Z status 1>5",
               "2020-01-13T09:00:00Z status 5>7"}),
        issue("T-7", kBefore, "1",
              {"2020-01-03T09:00:00Z sprint >10", "2020-01-17T16:00:00Z sprint 10>10,+11"}),
    };
}

// Jira's report of sprint 10 as a Server sends it, disagreeing on T-2 (Jira counts it done:
// its board's last column holds In Progress) and T-4 (Jira never saw it added), and naming an
// issue the histories do not know.
const char kSprintTenReport[] = R"({
  "contents": {
    "completedIssues": [
      {"id": 1, "key": "T-1", "done": true,
       "currentEstimateStatistic": {"statFieldId": "customfield_10002", "statFieldValue": {"value": 3.0}}},
      {"id": 2, "key": "T-2", "done": false,
       "currentEstimateStatistic": {"statFieldId": "customfield_10002", "statFieldValue": {"value": 5.0}}},
      {"id": 3, "key": "T-3", "done": true,
       "currentEstimateStatistic": {"statFieldId": "customfield_10002", "statFieldValue": {"value": 1.0}}}
    ],
    "issuesNotCompletedInCurrentSprint": [
      {"id": 6, "key": "T-6", "currentEstimateStatistic": {"statFieldId": "customfield_10002", "statFieldValue": {}}},
      {"id": 7, "key": "T-7", "currentEstimateStatistic": {"statFieldId": "customfield_10002", "statFieldValue": {"value": 2.0}}}
    ],
    "puntedIssues": [
      {"id": 4, "key": "T-4", "currentEstimateStatistic": {"statFieldId": "customfield_10002", "statFieldValue": {"value": 8.0}}},
      {"id": 5, "key": "T-5", "currentEstimateStatistic": {"statFieldId": "customfield_10002", "statFieldValue": {"value": 5.0}}},
      {"id": 9, "key": "T-9"}
    ],
    "issuesCompletedInAnotherSprint": [],
    "issueKeysAddedDuringSprint": {"T-3": true}
  },
  "sprint": {
    "id": 10, "name": "Sprint 10", "state": "CLOSED",
    "startDate": "06/Jan/20 11:00 AM", "endDate": "20/Jan/20 11:00 AM",
    "completeDate": "17/Jan/20 5:00 PM",
    "isoStartDate": "2020-01-06T11:00:00+0100", "isoEndDate": "2020-01-20T11:00:00+0100",
    "isoCompleteDate": "2020-01-17T17:00:00+0100"
  }
})";

} // namespace

// Sprint 10 runs from 6 January 10:00Z to 17 January 16:00Z, and most rows sit just inside or
// outside those instants.
class TestSprintHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fate_history_handWorked_data();
    void fate_history_handWorked();
    void tally_sprintTen_countsPointsAndBalance();
    void fate_carriedOverSeveralSprints_eachSprintCountsIt_data();
    void fate_carriedOverSeveralSprints_eachSprintCountsIt();
    void check_jiraReport_showsEveryDifference();
};

// Columns give creation time, current status id, whether the issue is in the sprint now, change
// entries, and the expected fate words.
void TestSprintHistory::fate_history_handWorked_data()
{
    QTest::addColumn<QString>("created");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("inSprintNow");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("fate");

    QTest::newRow("put in before the start, done in it: committed, completed")
        << kBefore << "5" << true
        << QStringList{"2020-01-03T09:00:00Z sprint >10", "2020-01-10T09:00:00Z status 1>5"}
        << "committed completed";
    // With no sprint change at all, only inSprintNow places the issue in the sprint, so it counts
    // as having been there since its creation before the start.
    QTest::newRow("made in the sprint before its start, never changed: committed, carried")
        << kBefore << "1" << true << QStringList{} << "committed carried";
    // A change at exactly the start instant counts as committed, not added.
    QTest::newRow("put in exactly at the start: committed")
        << kBefore << "1" << true << QStringList{"2020-01-06T10:00:00Z sprint >10"}
        << "committed carried";
    QTest::newRow("put in after the start, done: added, completed")
        << kBefore << "5" << true
        << QStringList{"2020-01-08T09:00:00Z sprint >10", "2020-01-15T09:00:00Z status 1>5"}
        << "added completed";
    // Created on 9 January inside the sprint, with no sprint change, it counts as added.
    QTest::newRow("made in the sprint while it ran: added")
        << "2020-01-09T09:00:00Z"
        << "5" << true << QStringList{"2020-01-10T09:00:00Z status 1>5"} << "added completed";
    QTest::newRow("added and removed within the sprint: added, removed")
        << kBefore << "1" << false
        << QStringList{"2020-01-08T09:00:00Z sprint >10", "2020-01-09T09:00:00Z sprint 10>"}
        << "added removed";
    QTest::newRow("committed, then removed: committed, removed")
        << kBefore << "1" << false
        << QStringList{"2020-01-03T09:00:00Z sprint >10", "2020-01-10T09:00:00Z sprint 10>"}
        << "committed removed";
    // Only the sprint field at completion decides removal, and the state at the start still makes
    // it committed.
    QTest::newRow("removed and put back before completion: not removed")
        << kBefore << "1" << true
        << QStringList{"2020-01-03T09:00:00Z sprint >10", "2020-01-08T09:00:00Z sprint 10>",
                       "2020-01-10T09:00:00Z sprint >10"}
        << "committed carried";
    // At completion the status is Reopened, whose category is new, so the earlier Done does not
    // count.
    QTest::newRow("done and reopened within the sprint: carried")
        << kBefore << "7" << true
        << QStringList{"2020-01-03T09:00:00Z sprint >10", "2020-01-09T09:00:00Z status 1>5",
                       "2020-01-13T09:00:00Z status 5>7"}
        << "committed carried";
    // Done on 18 January falls after the 16:00Z completion on the 17th, so it stays carried.
    QTest::newRow("done only after completion: carried")
        << kBefore << "5" << true
        << QStringList{"2020-01-03T09:00:00Z sprint >10", "2020-01-18T09:00:00Z status 1>5"}
        << "committed carried";
    // The change at the completion instant still lists sprint 10, so the issue is carried rather
    // than removed.
    QTest::newRow("moved on to the next sprint at completion: carried")
        << kBefore << "1" << true
        << QStringList{"2020-01-03T09:00:00Z sprint >10", "2020-01-17T16:00:00Z sprint 10>10,+11"}
        << "committed carried";
    QTest::newRow("taken out before the start: not in the sprint")
        << kBefore << "1" << false
        << QStringList{"2020-01-03T09:00:00Z sprint >10", "2020-01-05T09:00:00Z sprint 10>"}
        << "not in the sprint";
    QTest::newRow("put in after completion: not in the sprint")
        << kBefore << "1" << true << QStringList{"2020-01-18T09:00:00Z sprint >10"}
        << "not in the sprint";
    // Sprint ids are compared whole, so 110 must not match 10.
    QTest::newRow("only ever in sprint 110: not in sprint 10")
        << kBefore << "1" << false << QStringList{"2020-01-03T09:00:00Z sprint >110"}
        << "not in the sprint";
    QTest::newRow("made after completion: not in the sprint")
        << "2020-01-20T09:00:00Z"
        << "1" << true << QStringList{} << "not in the sprint";
}

// The current-sprint set holds the record's key only in rows that say it is in the sprint now.
void TestSprintHistory::fate_history_handWorked()
{
    QFETCH(QString, created);
    QFETCH(QString, status);
    QFETCH(bool, inSprintNow);
    QFETCH(QStringList, history);
    QFETCH(QString, fate);

    const JiraIssueRecord record = issue(QStringLiteral("T-1"), created, status, history);
    const QSet<QString> now = inSprintNow ? QSet<QString>{record.key} : QSet<QString>{};
    QCOMPARE(fateText(historyOf(10, {record}, now)), fate);
}

// Counts run committed T-1, T-2, T-5, T-6, T-7; added T-3, T-4; removed T-4, T-5; completed T-1,
// T-3; carried T-2, T-6, T-7. The balance holds: 5 + 2 - 2 = 2 + 3. pointsNow leaves out T-2, so
// its 5 comes from its own history.
void TestSprintHistory::tally_sprintTen_countsPointsAndBalance()
{
    const QHash<QString, double> pointsNow{
        {"T-1", 3}, {"T-3", 1}, {"T-4", 8}, {"T-5", 5}, {"T-7", 2}};
    const SprintHistory history =
        historyOf(10, sprintTenIssues(), {"T-1", "T-2", "T-3", "T-6", "T-7"}, pointsNow);

    QCOMPARE(history.issues.size(), 7);
    const SprintTally expected{5, 2, 2, 2, 3};
    QCOMPARE(history.counts, expected);
    const SprintTally &c = history.counts;
    QCOMPARE(c.committed + c.added - c.removed, c.completed + c.carried);
    QVERIFY(history.hasPoints);
    // T-2 counts 2 when committed and 5 when carried; T-6 has no estimate.
    QCOMPARE(history.points.committed, 3 + 2 + 5 + 0 + 2);
    QCOMPARE(history.points.added, 1 + 8);
    QCOMPARE(history.points.removed, 8 + 5);
    QCOMPARE(history.points.completed, 3 + 1);
    QCOMPARE(history.points.carried, 5 + 0 + 2);
    // The ratio is 2 completed issues against 5 committed.
    QCOMPARE(history.completionRatio().value(), 2.0 / 5.0);

    const SprintHistory unestimated = historyOf(10, sprintTenIssues(), {"T-1"});
    QVERIFY(unestimated.hasPoints); // T-2's estimate changed in the sprint
    // T-9 has neither a current estimate nor an estimate change, so the history has no points.
    const SprintHistory none = historyOf(10, {issue("T-9", kBefore, "1", {})}, {"T-9"});
    QVERIFY(!none.hasPoints);
    // With nothing committed there is no completion ratio at all.
    QVERIFY(!historyOf(10, {}, {}).completionRatio());
}

void TestSprintHistory::fate_carriedOverSeveralSprints_eachSprintCountsIt_data()
{
    QTest::addColumn<qint64>("sprintId");
    QTest::addColumn<QString>("fate");
    QTest::newRow("sprint 10: committed, carried") << qint64(10) << "committed carried";
    QTest::newRow("sprint 11: committed, carried") << qint64(11) << "committed carried";
    QTest::newRow("sprint 12: committed, completed") << qint64(12) << "committed completed";
    QTest::newRow("sprint 13: never in it") << qint64(13) << "not in the sprint";
}

// T-8 is carried out of 10 and 11 at each completion. It is in 12 before that sprint's 3 February
// start, goes to Done on 12 February inside it, and never enters sprint 13.
void TestSprintHistory::fate_carriedOverSeveralSprints_eachSprintCountsIt()
{
    QFETCH(qint64, sprintId);
    QFETCH(QString, fate);
    const JiraIssueRecord record =
        issue("T-8", kBefore, "5",
              {"2020-01-03T09:00:00Z sprint >10", "2020-01-17T16:00:00Z sprint 10>10,+11",
               "2020-01-31T16:00:00Z sprint 10,+11>10,+11,+12", "2020-02-05T09:00:00Z status 1>3",
               "2020-02-12T09:00:00Z status 3>5"});
    QCOMPARE(fateText(historyOf(sprintId, {record}, {"T-8"})), fate);
}

// Jira's report is read in UTC. The ISO 11:00 at +0100 becomes 10:00Z and 17:00 at +0100 becomes
// 16:00Z, matching the sample sprint 10. T-6's empty statFieldValue leaves it out of pointsNow.
void TestSprintHistory::check_jiraReport_showsEveryDifference()
{
    QString error;
    const auto chart = JiraSprintChart::read(kSprintTenReport, QTimeZone::utc(), &error);
    QVERIFY2(chart, qPrintable(error));
    QCOMPARE(chart->sprintId, 10);
    QCOMPARE(chart->startMsecs.value(), sprint(10).startMsecs);
    QCOMPARE(chart->completeMsecs.value(), sprint(10).completeMsecs);
    QCOMPARE(chart->pointsNow.value("T-2"), 5.0);
    QVERIFY(!chart->pointsNow.contains("T-6"));

    const SprintHistory history =
        historyOf(10, sprintTenIssues(), {"T-1", "T-2", "T-3", "T-6", "T-7"}, chart->pointsNow);
    // Each entry pairs an issue's key with the hand-worked fate and then Jira's. T-9 appears only
    // in Jira's report, so the histories place it nowhere.
    const QList<SprintDifference> expected{
        {"T-2", "carried over", "completed"},
        {"T-4", "removed, added", "removed"},
        {"T-9", "not in the sprint", "removed"},
    };
    QCOMPARE(SprintCheck::differences(history, *chart), expected);

    // A sign-in page is refused with a non-empty reason rather than read as an empty report.
    QVERIFY(!JiraSprintChart::read("<html>Log in</html>", QTimeZone::utc(), &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestSprintHistory)
#include "tst_sprinthistory.moc"

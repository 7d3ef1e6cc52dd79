// Jira's REST API read through a network manager with a signed-in session, against the stand-in
// over real HTTP in both shapes: paging, Cloud's cut changelogs, a renamed status, errors.
#include "FlowFigures.h"
#include "JiraHistoryFetch.h"
#include "JiraRestAnswers.h"
#include "LogCapture.h"
#include "StandinServer.h"
#include "StandinSignIn.h"
#include "UtcTime.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

namespace {

// Upper bound in milliseconds for a whole fetch over real HTTP against the local server: 20 s.
constexpr int kTimeout = 20000;
const QString kAllIssues = QStringLiteral("project = ABC ORDER BY created");

// Filled by the signal handlers in fetch(). finished is set only by the finished signal; failure
// holds either the failed message or fetch's own timeout text.
struct FetchOutcome
{
    bool finished = false;
    QString failure;
    bool signInNeeded = false;
    JiraHistoryDownload download;
};

// The fetch lives on this function's stack. Its handlers use it as the context object and take the
// download while it still exists. The two spies let qWaitFor return as soon as either signal
// arrives, while events keep being processed.
FetchOutcome fetch(QNetworkAccessManager &network, const QUrl &site, const QString &query,
                   const QString &members = {})
{
    JiraHistoryFetch history(network, {site, query, members});
    FetchOutcome outcome;
    QObject::connect(&history, &JiraHistoryFetch::finished, &history, [&] {
        outcome.finished = true;
        outcome.download = history.takeDownload();
    });
    QObject::connect(&history, &JiraHistoryFetch::failed, &history,
                     [&](const QString &message, bool signIn) {
                         outcome.failure = message;
                         outcome.signInNeeded = signIn;
                     });
    QSignalSpy ended(&history, &JiraHistoryFetch::finished);
    QSignalSpy failed(&history, &JiraHistoryFetch::failed);
    history.start();
    // On timeout, finished stays false, so callers' QVERIFY2 prints this text as the reason.
    if (!QTest::qWaitFor([&] { return !ended.isEmpty() || !failed.isEmpty(); }, kTimeout))
        outcome.failure = QStringLiteral("the fetch neither finished nor failed in time");
    return outcome;
}

// Points into download.issues, so it is valid only while that download lives and is not changed;
// it returns nullptr when no issue has the key.
const JiraIssueRecord *issueNamed(const JiraHistoryDownload &download, const QString &key)
{
    for (const JiraIssueRecord &issue : download.issues) {
        if (issue.key == key)
            return &issue;
    }
    return nullptr;
}

// Keeps the order of the changes, so a reopened issue shows each status it passed through, repeats
// included.
QStringList statusPath(const JiraIssueRecord &issue)
{
    QStringList path;
    for (const JiraFieldChange &change : issue.changes) {
        if (change.field == QLatin1String("status"))
            path.append(change.toText);
    }
    return path;
}

QUrl siteOf(const StandinServer &server)
{
    return server.loginURL().adjusted(QUrl::RemovePath);
}

} // namespace

class TestJiraRest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void instant_jiraForms_utcMilliseconds_data();
    void instant_jiraForms_utcMilliseconds();
    void fetch_eachShape_wholeHistoriesAndHandWorkedFigures_data();
    void fetch_eachShape_wholeHistoriesAndHandWorkedFigures();
    void fetch_memberQuery_givesItsKeys();
    void fetch_withoutSession_asksToSignIn();
    void fetch_busyJira_waitsAsToldThenReads();
    void fetch_malformedOrFailingAnswer_failsWithReason_data();
    void fetch_malformedOrFailingAnswer_failsWithReason();
};

// For example, "+0100" at 10:15 is 09:15Z. "-1000" at 23:15:30.250 on the 5th adds ten hours,
// giving 09:15:30.250Z on the 6th. Text without an offset, or in the user-interface day format,
// gives no instant.
void TestJiraRest::instant_jiraForms_utcMilliseconds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("utc"); // empty: refused
    QTest::newRow("Jira's compact offset") << "2020-01-06T09:15:00.000+0000"
                                           << "2020-01-06T09:15:00.000Z";
    QTest::newRow("an hour east") << "2020-01-06T10:15:00.000+0100"
                                  << "2020-01-06T09:15:00.000Z";
    QTest::newRow("west, across midnight") << "2020-01-05T23:15:30.250-1000"
                                           << "2020-01-06T09:15:30.250Z";
    QTest::newRow("offset with colon") << "2020-01-06T10:15:00.000+01:00"
                                       << "2020-01-06T09:15:00.000Z";
    QTest::newRow("Z") << "2020-01-06T09:15:00Z"
                       << "2020-01-06T09:15:00.000Z";
    QTest::newRow("no offset says no instant") << "2020-01-06T09:15:00.000"
                                               << "";
    QTest::newRow("a day of the user interface") << "06/Jan/20 9:15 AM"
                                                 << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestJiraRest::instant_jiraForms_utcMilliseconds()
{
    QFETCH(QString, text);
    QFETCH(QString, utc);
    // Returns milliseconds since the epoch, or nothing when the text is refused; having a value
    // must match a non-empty expectation.
    const auto parsed = JiraRestAnswers::instant(text);
    QCOMPARE(parsed.has_value(), !utc.isEmpty());
    if (parsed)
        QCOMPARE(UtcTime::fromMSecsSinceEpoch(*parsed).toString(Qt::ISODateWithMs), utc);
}

void TestJiraRest::fetch_eachShape_wholeHistoriesAndHandWorkedFigures_data()
{
    QTest::addColumn<StandinRest::Shape>("shape");
    QTest::newRow("Server: paged by startAt") << StandinRest::Shape::Server;
    QTest::newRow("Cloud: paged by token, changelogs cut") << StandinRest::Shape::Cloud;
}

void TestJiraRest::fetch_eachShape_wholeHistoriesAndHandWorkedFigures()
{
    QFETCH(StandinRest::Shape, shape);
    StandinServer server;
    server.setRestShape(shape);
    QVERIFY(server.listen() != 0);
    QNetworkAccessManager network;
    QVERIFY(signInToStandin(network, server));

    const FetchOutcome outcome = fetch(network, siteOf(server), kAllIssues);
    QVERIFY2(outcome.finished, qPrintable(outcome.failure));
    const JiraHistoryDownload &download = outcome.download;
    QCOMPARE(download.shape == JiraRestShape::Cloud, shape == StandinRest::Shape::Cloud);
    // Eight member keys arrive in pages of three: 3, 3, then 2.
    QCOMPARE(download.statuses.size(), 6);
    // Eight issues come in pages of three.
    QCOMPARE(download.memberKeys, QStringList({"ABC-101", "ABC-102", "ABC-103", "ABC-104",
                                               "ABC-105", "ABC-106", "ABC-107", "ABC-108"}));
    // Cloud's search gave the newest two entries of seven: the rest came from its changelog.
    const JiraIssueRecord *reopened = issueNamed(download, QStringLiteral("ABC-103"));
    QVERIFY(reopened);
    QCOMPARE(statusPath(*reopened),
             QStringList({"Development", "Done", "Reopened", "In Progress", "Done"}));
    const JiraIssueRecord *sprinted = issueNamed(download, QStringLiteral("ABC-102"));
    QVERIFY(sprinted);
    QCOMPARE(sprinted->changes.size(), 5);
    // For a Sprint change, "to" holds the sprint ids and "toText" their names, both listed in the
    // same order.
    QCOMPARE(sprinted->changes.at(3).field, QStringLiteral("Sprint"));
    QCOMPARE(sprinted->changes.at(3).to, QStringLiteral("1, 2"));
    QCOMPARE(sprinted->changes.at(3).toText, QStringLiteral("ABC Sprint 1, ABC Sprint 2"));
    // Dereferenced without a check; the first change of ABC-101 is a non-status field, so changes
    // keep every field, not only status.
    QCOMPARE(issueNamed(download, QStringLiteral("ABC-101"))->changes.constFirst().field,
             QStringLiteral("Story Points"));

    // The figures worked out by hand beside the stand-in's histories.
    const QTimeZone utc = QTimeZone::utc();
    // The period runs from 1 January to 30 April 2020 in UTC; "now" is 10 March 2020 at 09:00 UTC,
    // which sets the age of unfinished work.
    const FlowFigures figures =
        FlowFigures::of(download.issues, StatusRoles::byCategory(download.statuses),
                        FlowPeriod::ofDays(QDate(2020, 1, 1), QDate(2020, 4, 30), utc),
                        QDateTime(QDate(2020, 3, 10), QTime(9, 0), utc).toMSecsSinceEpoch(), utc);
    QCOMPARE(figures.issueCount, 8);
    QCOMPARE(figures.done.size(), 6);
    // Six done issues but five cycle times, because ABC-104 has none (shown as "-").
    QCOMPARE(figures.cycleTimeCount, 5);
    // Sorted cycle days are 2, 3, 4, 6, 12. The median is 4. The 85th percentile lies at position
    // 0.85×4 = 3.4, so 6 + 0.4×(12−6) = 8.4. The 95th lies at 3.8, so 6 + 0.8×6 = 10.8.
    QCOMPARE(figures.median, 4.0);
    QCOMPARE(figures.percentile85, 8.4);
    QCOMPARE(figures.percentile95, 10.8);
    QStringList cycleDays;
    for (const DoneWork &work : figures.done)
        cycleDays.append(work.key + QLatin1Char('=') +
                         (work.cycleDays ? QString::number(*work.cycleDays) : QStringLiteral("-")));
    QCOMPARE(cycleDays, QStringList({"ABC-101=2", "ABC-102=12", "ABC-103=4", "ABC-104=-",
                                     "ABC-105=3", "ABC-107=6"}));
    QCOMPARE(figures.aging.size(), 1);
    QCOMPARE(figures.aging.constFirst().key, QStringLiteral("ABC-106"));
    // ABC-106 is the only issue still in progress, 11 days old at the "now" given above.
    QCOMPARE(figures.aging.constFirst().ageDays, 11);
    QStringList weeks;
    // Only weeks with work done are listed; six weeks for six done issues means each finished in a
    // different week.
    for (const WeekThroughput &week : figures.throughput) {
        if (week.doneCount > 0)
            weeks.append(week.label());
    }
    QCOMPARE(weeks,
             QStringList({"2020-W02", "2020-W05", "2020-W06", "2020-W08", "2020-W09", "2020-W15"}));
}

void TestJiraRest::fetch_memberQuery_givesItsKeys()
{
    StandinServer server;
    server.setRestShape(StandinRest::Shape::Cloud);
    QVERIFY(server.listen() != 0);
    QNetworkAccessManager network;
    QVERIFY(signInToStandin(network, server));
    // The downloaded issues follow the main query (two issues), while memberKeys follow the member
    // query's three.
    const FetchOutcome outcome =
        fetch(network, siteOf(server), QStringLiteral("created >= 2020-04-01"),
              QStringLiteral("created >= 2020-02-01 AND created <= 2020-02-29"));
    QVERIFY2(outcome.finished, qPrintable(outcome.failure));
    QCOMPARE(outcome.download.issues.size(), 2);
    QCOMPARE(outcome.download.memberKeys, QStringList({"ABC-104", "ABC-105", "ABC-106"}));
}

void TestJiraRest::fetch_withoutSession_asksToSignIn()
{
    StandinServer server;
    QVERIFY(server.listen() != 0);
    QNetworkAccessManager network;
    LogCapture log;
    const FetchOutcome outcome = fetch(network, siteOf(server), kAllIssues);
    QVERIFY(!outcome.finished);
    QVERIFY(outcome.signInNeeded);
    QVERIFY2(outcome.failure.contains(QLatin1String("sign in again")), qPrintable(outcome.failure));
}

// The first status request gets 429 with Retry-After 1, and the second gets an empty list. Exactly
// two requests prove that one retry came after the wait. The search returns total 0, so the fetch
// can finish.
void TestJiraRest::fetch_busyJira_waitsAsToldThenReads()
{
    HttpServer busy;
    int statusRequests = 0;
    busy.route("GET", QStringLiteral("/jira/rest/api/2/status"),
               [&statusRequests](const HttpRequest &, const QStringList &) {
                   if (++statusRequests == 1) {
                       HttpResponse response("application/json", "{}", 429);
                       response.addHeader("Retry-After", "1");
                       return response;
                   }
                   return HttpResponse("application/json", "[]");
               });
    // Both routes sit under /jira, so a request that dropped the site's path would find no route
    // and fail the fetch.
    busy.route("GET", QStringLiteral("/jira/rest/api/2/search"),
               [](const HttpRequest &, const QStringList &) {
                   return HttpResponse("application/json",
                                       R"({"startAt":0,"maxResults":100,"total":0,"issues":[]})");
               });
    const quint16 port = busy.listen();
    QVERIFY(port != 0);
    QNetworkAccessManager network;
    LogCapture log;
    const FetchOutcome outcome =
        fetch(network, QUrl(QStringLiteral("http://127.0.0.1:%1/jira").arg(port)), kAllIssues);
    // The site's context path "/jira" stays in front of every REST path.
    QVERIFY2(outcome.finished, qPrintable(outcome.failure));
    QCOMPARE(statusRequests, 2);
    QVERIFY(log.contains(QStringLiteral("Jira asks to wait 1 s before /jira/rest/api/2/status")));
}

void TestJiraRest::fetch_malformedOrFailingAnswer_failsWithReason_data()
{
    QTest::addColumn<QByteArray>("searchBody");
    QTest::addColumn<int>("searchStatus");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not JSON") << QByteArray("<html>Service unavailable</html>") << 200
                              << "could not be read: not JSON";
    QTest::newRow("no issues list")
        << QByteArray(R"({"startAt":0,"total":3})") << 200 << "no list of issues";
    QTest::newRow("an issue without status")
        << QByteArray(R"({"total":1,"issues":[{"key":"A-1","fields":{"created":)"
                      R"("2020-01-06T09:15:00.000+0000"}}]})")
        << 200 << "an issue without key, status or creation date (A-1)";
    QTest::newRow("a history without date")
        << QByteArray(R"({"total":1,"issues":[{"key":"A-1","fields":{"status":{"id":"3"},)"
                      R"("created":"2020-01-06T09:15:00.000+0000"},"changelog":{"total":1,)"
                      R"("histories":[{"id":"1","items":[]}]}}]})")
        << 200 << "a history entry without its date in A-1";
    // Jira's errorMessages text is added after the status and path.
    QTest::newRow("a query Jira refuses")
        << QByteArray(R"({"errorMessages":["Field 'sprnt' does not exist."],"errors":{}})") << 400
        << "Jira answered 400 to /rest/api/2/search: Field 'sprnt' does not exist.";
    // The body is not JSON, so the reason stops at the status and path.
    QTest::newRow("a server error")
        << QByteArray("oops") << 500 << "Jira answered 500 to /rest/api/2/search.";
}

void TestJiraRest::fetch_malformedOrFailingAnswer_failsWithReason()
{
    QFETCH(QByteArray, searchBody);
    QFETCH(int, searchStatus);
    QFETCH(QString, reason);
    HttpServer jira;
    // The status request always succeeds with an empty list, so each row's failure comes from the
    // search answer alone.
    jira.route("GET", QStringLiteral("/rest/api/2/status"),
               [](const HttpRequest &, const QStringList &) {
                   return HttpResponse("application/json", "[]");
               });
    // Captures the fetched row values by reference; they live until this test function returns,
    // after the fetch has ended.
    jira.route("GET", QStringLiteral("/rest/api/2/search"),
               [&](const HttpRequest &, const QStringList &) {
                   return HttpResponse("application/json", searchBody, searchStatus);
               });
    const quint16 port = jira.listen();
    QVERIFY(port != 0);
    QNetworkAccessManager network;
    LogCapture log;
    const FetchOutcome outcome =
        fetch(network, QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), kAllIssues);
    QVERIFY(!outcome.finished);
    QVERIFY2(outcome.failure.contains(reason), qPrintable(outcome.failure));
}

QTEST_GUILESS_MAIN(TestJiraRest)
#include "tst_jirarest.moc"

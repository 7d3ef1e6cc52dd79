// A refresh of a query against the stand-in over real HTTP: the first reads the query whole,
// a later one what changed since (with a day's margin) and the query's keys; a stopped or
// failed refresh leaves the store as it was.
#include "ChangedSinceQuery.h"
#include "FlowFigures.h"
#include "FlowRefresh.h"
#include "LogCapture.h"
#include "StandinServer.h"
#include "StandinSignIn.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Milliseconds any one wait for the local server may take.
constexpr int kTimeout = 20000;
// 2020-03-10T09:00:00Z
constexpr qint64 kNow = 1583830800000;

} // namespace

class TestFlowRefresh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changedSinceQuery_userQuery_narrowedBeforeItsOrder_data();
    void changedSinceQuery_userQuery_narrowedBeforeItsOrder();
    void refresh_firstThenLater_storeHoldsTheQuery();
    void refresh_stoppedOrFailed_storeUnchanged();
};

void TestFlowRefresh::changedSinceQuery_userQuery_narrowedBeforeItsOrder_data()
{
    QTest::addColumn<QString>("jql");
    QTest::addColumn<QString>("expected");
    // Since 2020-03-10 09:00 UTC, less a day.
    QTest::newRow("plain") << "project = ABC"
                           << "(project = ABC) AND updated >= \"2020/03/09 09:00\"";
    // An ORDER BY has to stay last, so the condition goes between the bracketed filter and the
    // order.
    QTest::newRow("order kept last")
        << "project = ABC ORDER BY created DESC"
        << "(project = ABC) AND updated >= \"2020/03/09 09:00\" ORDER BY created DESC";
    // The keywords are found whatever their case, and the spacing typed before the order is kept
    // as is.
    QTest::newRow("lower-case order") << "status = Done order  by rank"
                                      << "(status = Done) AND updated >= \"2020/03/09 09:00\" "
                                         "order  by rank";
    // Inside double or single quotes the words are text, so the whole query is bracketed
    // unchanged.
    QTest::newRow("order by inside quotes is text")
        << "summary ~ \"order by\" OR project = 'x order by y'"
        << "(summary ~ \"order by\" OR project = 'x order by y') AND updated >= \"2020/03/09 "
           "09:00\"";
    // The words must stand alone: reorder by is part of the filter.
    QTest::newRow("a field named like it is no order") << "reorder by = 1"
                                                       << "(reorder by = 1) AND updated >= "
                                                          "\"2020/03/09 09:00\"";
    // With nothing before the order there is no filter to bracket, and no AND.
    QTest::newRow("only an order") << "ORDER BY key"
                                   << "updated >= \"2020/03/09 09:00\" ORDER BY key";
    QTest::newRow("empty") << ""
                           << "updated >= \"2020/03/09 09:00\"";
}

void TestFlowRefresh::changedSinceQuery_userQuery_narrowedBeforeItsOrder()
{
    QFETCH(QString, jql);
    QFETCH(QString, expected);
    // kNow, 2020-03-10 09:00 UTC, less 86,400,000 ms gives the 2020/03/09 09:00 in every expected
    // string.
    QCOMPARE(changedSinceQuery(jql, kNow), expected);
}

void TestFlowRefresh::refresh_firstThenLater_storeHoldsTheQuery()
{
    StandinServer server;
    server.setRestShape(StandinRest::Shape::Cloud);
    QVERIFY(server.listen() != 0);
    QNetworkAccessManager network;
    // Every refresh in this test goes through this signed-in manager; the next test shows an
    // unsigned one is refused.
    QVERIFY(signInToStandin(network, server));
    QTemporaryDir folder;
    QString error;
    const auto store = FlowStore::open(folder.filePath(QStringLiteral("flow.sqlite")), &error);
    QVERIFY2(store, qPrintable(error));
    const QUrl site = server.loginURL().adjusted(QUrl::RemovePath);
    const QString query = QStringLiteral("project = ABC AND created <= 2020-02-29");

    LogCapture log;
    // The second run is an hour later and narrows from the first run's mark, kNow, not from its
    // own now, hence 09:00 on the 9th rather than 10:00.
    for (const qint64 now : {kNow, kNow + 3600000}) {
        FlowRefresh refresh(network, *store, site, query, now);
        QSignalSpy finished(&refresh, &FlowRefresh::finished);
        QSignalSpy failed(&refresh, &FlowRefresh::failed);
        refresh.start();
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() || !failed.isEmpty(), kTimeout);
        QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
        // The second argument of finished is the issue count, compared with six on both runs, so
        // the narrowed second read still leaves the whole query counted.
        QCOMPARE(finished.constFirst().at(1).toLongLong(), 6);
    }
    // The second read only what changed since the first, less a day, and the query's keys.
    QVERIFY(log.lines().contains(
        QStringLiteral("Flow refresh of \"%1\" on %2 reads \"(%1) AND updated >= \"2020/03/09 "
                       "09:00\"\"")
            .arg(query, FlowRefresh::siteKey(site))));
    const QString key = FlowRefresh::siteKey(site);
    // The mark kept is the second run's now.
    QCOMPARE(store->refreshMark(key, query), kNow + 3600000);
    const QList<JiraIssueRecord> issues = store->issues(key, query);
    QCOMPARE(issues.size(), 6);
    const FlowFigures figures =
        FlowFigures::of(issues, store->roles(key),
                        FlowPeriod::ofDays(QDate(2020, 1, 1), QDate(2020, 2, 29), QTimeZone::utc()),
                        kNow, QTimeZone::utc());
    // ABC-101..105: cycle days 2, 12, 4, none, 3.
    QCOMPARE(figures.cycleTimeCount, 4);
    // The median of 2, 3, 4 and 12 is (3 + 4) / 2 = 3.5; ABC-104, with no cycle time, is counted
    // in neither.
    QCOMPARE(figures.median, 3.5);
    // Aging lists the issues still in progress at kNow; one is expected.
    QCOMPARE(figures.aging.size(), 1);
}

void TestFlowRefresh::refresh_stoppedOrFailed_storeUnchanged()
{
    StandinServer server;
    QVERIFY(server.listen() != 0);
    QNetworkAccessManager network;
    QTemporaryDir folder;
    QString error;
    const auto store = FlowStore::open(folder.filePath(QStringLiteral("flow.sqlite")), &error);
    QVERIFY2(store, qPrintable(error));
    const QUrl site = server.loginURL().adjusted(QUrl::RemovePath);
    const QString query = QStringLiteral("project = ABC");
    LogCapture log;
    {
        // Not signed in: Jira says 401.
        FlowRefresh refresh(network, *store, site, query, kNow);
        QSignalSpy failed(&refresh, &FlowRefresh::failed);
        refresh.start();
        QVERIFY(failed.wait(kTimeout));
        QCOMPARE(failed.constFirst().at(1).toBool(), true);
    }
    QVERIFY(signInToStandin(network, server));
    {
        // Stopped before Jira answered.
        FlowRefresh refresh(network, *store, site, query, kNow);
        // The refresh is destroyed as the block ends, right after start and before any answer,
        // which is how it is stopped here.
        refresh.start();
    }
    // Neither the refused nor the stopped refresh may leave a mark or any issues.
    QVERIFY(!store->refreshMark(FlowRefresh::siteKey(site), query));
    QVERIFY(store->issues(FlowRefresh::siteKey(site), query).isEmpty());
}

QTEST_GUILESS_MAIN(TestFlowRefresh)
#include "tst_flowrefresh.moc"

// Jira's boards, sprints and sprint reports read with a signed-in session from the stand-in over
// real HTTP in both shapes, and the stand-in board's sprint history worked out by hand.
#include "AgileFetch.h"
#include "FlowRefresh.h"
#include "FlowStore.h"
#include "SprintHistoryRefresh.h"
#include "StandinServer.h"
#include "StandinSignIn.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kTimeout = 20000;

QUrl siteOf(const StandinServer &server)
{
    return server.loginURL().adjusted(QUrl::RemovePath);
}

// The stand-in answering in a shape, and a network manager signed in to it.
struct SignedInStandin
{
    StandinServer server;
    QNetworkAccessManager network;

    bool start(StandinRest::Shape shape)
    {
        server.setRestShape(shape);
        return server.listen() != 0 && signInToStandin(network, server);
    }
    QUrl site() const { return siteOf(server); }
};

qint64 utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch();
}

// Waits until the operation has said it finished (finishedSignal) or failed; the failure's words
// when it failed, or that it said nothing in time.
template<typename Operation, typename Finished>
QString waitFor(Operation &operation, Finished finishedSignal)
{
    QSignalSpy finished(&operation, finishedSignal);
    QSignalSpy failed(&operation, &Operation::failed);
    if (!QTest::qWaitFor([&] { return !finished.isEmpty() || !failed.isEmpty(); }, kTimeout))
        return QStringLiteral("neither finished nor failed in time");
    return failed.isEmpty() ? QString() : failed.constFirst().constFirst().toString();
}

QString tallyText(const SprintHistory &history)
{
    const SprintTally &c = history.counts;
    const SprintPoints &p = history.points;
    return QStringLiteral("%1: %2 %3 %4 %5 %6; points %7 %8 %9 %10 %11")
        .arg(history.sprint.name)
        .arg(c.committed)
        .arg(c.added)
        .arg(c.removed)
        .arg(c.completed)
        .arg(c.carried)
        .arg(p.committed)
        .arg(p.added)
        .arg(p.removed)
        .arg(p.completed)
        .arg(p.carried);
}

} // namespace

class TestAgileRest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fetch_eachShape_boardsAndSprintsWhole_data();
    void fetch_eachShape_boardsAndSprintsWhole();
    void fetch_eachShape_sprintReportRead_data();
    void fetch_eachShape_sprintReportRead();
    void fetch_withoutSession_asksToSignIn();
    void refresh_eachShape_handWorkedSprintHistory_data();
    void refresh_eachShape_handWorkedSprintHistory();

private:
    void addShapes();
};

void TestAgileRest::initTestCase()
{
    qRegisterMetaType<QList<AgileBoard>>();
    qRegisterMetaType<QList<AgileSprint>>();
}

void TestAgileRest::addShapes()
{
    QTest::addColumn<StandinRest::Shape>("shape");
    QTest::newRow("Server") << StandinRest::Shape::Server;
    QTest::newRow("Cloud") << StandinRest::Shape::Cloud;
}

void TestAgileRest::fetch_eachShape_boardsAndSprintsWhole_data()
{
    addShapes();
}

void TestAgileRest::fetch_eachShape_boardsAndSprintsWhole()
{
    QFETCH(StandinRest::Shape, shape);
    SignedInStandin jira;
    QVERIFY(jira.start(shape));

    AgileFetch boards(jira.network, jira.site());
    QList<AgileBoard> boardList;
    connect(&boards, &AgileFetch::boardsRead, this,
            [&](const QList<AgileBoard> &read) { boardList = read; });
    boards.readBoards();
    QCOMPARE(waitFor(boards, &AgileFetch::boardsRead), QString());
    // Three boards in pages of two.
    QCOMPARE(boardList.size(), 3);
    QCOMPARE(boardList.at(0).name, "ABC board");
    QCOMPARE(boardList.at(1).type, "kanban");

    const auto sprintsOf = [&](qint64 boardId, QList<AgileSprint> *list) {
        AgileFetch sprints(jira.network, jira.site());
        connect(&sprints, &AgileFetch::sprintsRead, this,
                [list](qint64, const QList<AgileSprint> &read) { *list = read; });
        sprints.readSprints(boardId);
        return waitFor(sprints, &AgileFetch::sprintsRead);
    };
    QList<AgileSprint> scrum;
    QCOMPARE(sprintsOf(1, &scrum), QString());
    // The future sprint is not asked for; the other three come in pages of two, oldest first.
    QCOMPARE(scrum.size(), 3);
    QCOMPARE(scrum.at(0).name, "ABC Sprint 1");
    QVERIFY(scrum.at(1).isClosed());
    QCOMPARE(scrum.at(1).finishMsecs().value(), utc("2020-02-07T16:00:00Z"));
    QCOMPARE(scrum.at(2).state, "active");
    QCOMPARE(scrum.at(2).finishMsecs().value(), utc("2020-03-06T17:00:00Z"));

    QList<AgileSprint> kanban{AgileSprint{}};
    QCOMPARE(sprintsOf(2, &kanban), QString());
    QVERIFY(kanban.isEmpty());
    QList<AgileSprint> planning{AgileSprint{}};
    QCOMPARE(sprintsOf(3, &planning), QString());
    QVERIFY(planning.isEmpty());
    QList<AgileSprint> unknown;
    QVERIFY(sprintsOf(9, &unknown).contains(QLatin1String("404")));
}

void TestAgileRest::fetch_eachShape_sprintReportRead_data()
{
    addShapes();
}

void TestAgileRest::fetch_eachShape_sprintReportRead()
{
    QFETCH(StandinRest::Shape, shape);
    SignedInStandin jira;
    QVERIFY(jira.start(shape));

    AgileFetch fetch(jira.network, jira.site());
    JiraSprintChart chart;
    connect(&fetch, &AgileFetch::sprintChartRead, this,
            [&](const JiraSprintChart &read) { chart = read; });
    // A zone far from the server's: the report's ISO dates decide, not its display text.
    fetch.readSprintChart(1, 2, QTimeZone(QByteArrayLiteral("America/Los_Angeles")));
    QCOMPARE(waitFor(fetch, &AgileFetch::sprintChartRead), QString());
    QCOMPARE(chart.sprintId, 2);
    QCOMPARE(chart.startMsecs.value(), utc("2020-01-27T09:00:00Z"));
    QCOMPARE(chart.completeMsecs.value(), utc("2020-02-07T16:00:00Z"));
    QCOMPARE(chart.completed, QStringList({"ABC-102", "ABC-103"}));
    QCOMPARE(chart.punted, QStringList({"ABC-101"}));
    QCOMPARE(chart.addedDuringSprint, QSet<QString>({"ABC-101", "ABC-103"}));
    QCOMPARE(chart.pointsNow.value("ABC-103"), 5.0);
}

void TestAgileRest::fetch_withoutSession_asksToSignIn()
{
    StandinServer server;
    QVERIFY(server.listen() != 0);
    QNetworkAccessManager network;
    AgileFetch fetch(network, siteOf(server));
    QSignalSpy failed(&fetch, &AgileFetch::failed);
    fetch.readBoards();
    QVERIFY(failed.wait(kTimeout));
    QVERIFY(failed.constFirst().at(1).toBool());
}

void TestAgileRest::refresh_eachShape_handWorkedSprintHistory_data()
{
    addShapes();
}

void TestAgileRest::refresh_eachShape_handWorkedSprintHistory()
{
    QFETCH(StandinRest::Shape, shape);
    SignedInStandin jira;
    QVERIFY(jira.start(shape));
    QTemporaryDir folder;
    QString error;
    const auto store = FlowStore::open(folder.filePath(QStringLiteral("flow.sqlite")), &error);
    QVERIFY2(store, qPrintable(error));

    SprintHistoryRefresh refresh(jira.network, *store, jira.site(), 1, 8,
                                 utc("2020-03-10T09:00:00Z"));
    refresh.start();
    QCOMPARE(waitFor(refresh, &SprintHistoryRefresh::finished), QString());
    const QList<SprintRecord> &records = refresh.records();
    QCOMPARE(records.size(), 2);
    // Sprint 1: ABC-101 (3 points) committed and removed, ABC-102 added and carried.
    // Sprint 2: ABC-102 committed and completed; ABC-101 added and removed; ABC-103 (5 points)
    // added, done, reopened and done again.
    QCOMPARE(tallyText(records.at(0).history), "ABC Sprint 1: 1 1 1 0 1; points 3 0 3 0 0");
    QCOMPARE(tallyText(records.at(1).history), "ABC Sprint 2: 1 2 1 2 0; points 0 8 3 5 0");
    for (const SprintRecord &record : records) {
        const SprintTally &c = record.history.counts;
        QCOMPARE(c.committed + c.added - c.removed, c.completed + c.carried);
        QCOMPARE(record.differences, QList<SprintDifference>());
    }
    // The sprints' issues went to the store like any query's.
    QCOMPARE(store->issues(FlowRefresh::siteKey(jira.site()), QStringLiteral("sprint = 2")).size(),
             2);
}

QTEST_MAIN(TestAgileRest)
#include "tst_agilerest.moc"

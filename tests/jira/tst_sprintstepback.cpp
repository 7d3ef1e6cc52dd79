// Stepping back over empty sprints on its own: what each empty result in a row leads to, and how
// the repeated command starts.
#include "BrevantModel.h"
#include "FakeBrowserWindow.h"
#include "JiraCommand.h"
#include "JiraStatus.h"
#include "SprintStepBack.h"
#include "TemporaryHome.h"

#include <QTest>

namespace {

const QString kStart = QStringLiteral("2020-03-14");
const QString kEnd = QStringLiteral("2020-03-27");

QString steppingBack(int step)
{
    return QStringLiteral("No issues from 2020-03-14 to 2020-03-27; trying the sprint before "
                          "(%1 of 49)")
        .arg(step);
}

} // namespace

class SprintStepBackTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyResults_inARow_data();
    void emptyResults_inARow();
    void startRepeated_startsQuietlyAfterTheCaller();

private:
    TemporaryHome mHome;
};

void SprintStepBackTest::emptyResults_inARow_data()
{
    QTest::addColumn<bool>("skipNoneFound");
    // Empty results before the one looked at, with a reset after the first resetAfter of them.
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("resetAfter");
    QTest::addColumn<bool>("stepsBack");
    QTest::addColumn<QString>("status");
    const QString gaveUp = JiraStatus::gaveUp(kStart, kEnd, SprintStepBack::kRetryBound);
    QTest::newRow("option off ends with no issues")
        << false << 0 << -1 << false << JiraStatus::noIssues(kStart, kEnd);
    QTest::newRow("option off counts nothing")
        << false << 60 << -1 << false << JiraStatus::noIssues(kStart, kEnd);
    QTest::newRow("first empty result steps back") << true << 0 << -1 << true << steppingBack(1);
    QTest::newRow("forty-ninth steps back") << true << 48 << -1 << true << steppingBack(49);
    QTest::newRow("fiftieth gives up") << true << 49 << -1 << false << gaveUp;
    QTest::newRow("after giving up a new chain starts")
        << true << 50 << -1 << true << steppingBack(1);
    QTest::newRow("a reset starts a new chain") << true << 48 << 30 << true << steppingBack(19);
}

void SprintStepBackTest::emptyResults_inARow()
{
    QFETCH(bool, skipNoneFound);
    QFETCH(int, before);
    QFETCH(int, resetAfter);
    QFETCH(bool, stepsBack);
    QFETCH(QString, status);
    SprintStepBack stepBack;
    for (int i = 0; i < before; ++i) {
        if (i == resetAfter)
            stepBack.reset();
        stepBack.emptyResult(skipNoneFound, kStart, kEnd);
    }

    const SprintStepBack::Decision decision = stepBack.emptyResult(skipNoneFound, kStart, kEnd);

    QCOMPARE(decision.stepsBack, stepsBack);
    QCOMPARE(decision.status, status);
}

void SprintStepBackTest::startRepeated_startsQuietlyAfterTheCaller()
{
    BrevantModel model;
    FakeBrowserRecord record;
    FakeBrowserWindow window(model, record);
    QStringList statuses;
    JiraCommand::Host host;
    host.queryText = [] { return QStringLiteral("project = ABC"); };
    host.exportsAfterSearch = [] { return false; };
    host.status = [&statuses](const QString &text) { statuses.append(text); };
    host.beep = [] {};
    host.ended = [](const JiraCommand::Ending &) {};
    const QString page = QStringLiteral("https://jira.example.com/issues/");
    JiraCommand command(window, JiraCommand::Purpose::Search, QUrl(page), std::move(host),
                        std::chrono::seconds(15));

    SprintStepBack::startRepeated(command);
    QVERIFY(record.loads.isEmpty());
    QTRY_COMPARE(record.loads, QStringList{page});
    // Neither the page's opening nor the first step is said.
    command.pageLoaded();
    QCOMPARE(statuses, QStringList());
}

QTEST_GUILESS_MAIN(SprintStepBackTest)
#include "tst_sprintstepback.moc"

// How long one recomputation of the query text and the work-days line takes, with one observer.
#include "BrevantModel.h"
#include "TemporaryHome.h"
#include "UtcTime.h"

#include <QTest>

class RecomputeBenchmark : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void updateQueryParameters_workedExample();

private:
    TemporaryHome mHome;
};

void RecomputeBenchmark::updateQueryParameters_workedExample()
{
    BrevantModel model;
    // The entry's key matches the query name set below.
    model.setEngineeringQueryTextD(StringDictionary{
        {QStringLiteral("Velocity"),
         QStringLiteral("project = ABC AND assignee = currentUser() AND {created} AND status "
                        "changed to Done DURING {during} AND resolved >= {startDate} AND resolved "
                        "<= {EndDate}")}});
    model.setSprintEndDate(UtcTime::at(QDate(2020, 3, 27), QTime(17, 30)));
    model.setEngineeringQueryName(QStringLiteral("Velocity"));
    model.setJiraUsername(QStringLiteral("teamlead7"));
    qsizetype received = 0;
    // The counter's address is the observer's key; each notification adds its userInfo size, so
    // the total grows over every benchmark iteration.
    model.addObserver(&received,
                      [&](const ModelNotification &n) { received += n.userInfo.size(); });

    // QBENCHMARK may run this block many times; only the recomputation is timed, not the setup
    // above.
    QBENCHMARK
    {
        model.updateQueryParameters();
    }
    // At least one notification carrying userInfo must have reached the observer.
    QVERIFY(received > 0);
}

QTEST_GUILESS_MAIN(RecomputeBenchmark)
#include "bench_recompute.moc"

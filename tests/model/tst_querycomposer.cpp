// The query text and the work-days line of one sprint, worked out without the model.
#include "QueryComposer.h"
#include "UtcTime.h"

#include <QTest>

class QueryComposerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void templateFor_tabAndName_picksTemplate_data();
    void templateFor_tabAndName_picksTemplate();
    void composer_sprintLength_givesWindowQueryAndLine_data();
    void composer_sprintLength_givesWindowQueryAndLine();
};

// Each row pairs a tab and a query name with the template expected; "Engineering" must choose the
// first dictionary and "Individual" the second, while an unknown name, no name, another tab or no
// tab must give no template.
void QueryComposerTest::templateFor_tabAndName_picksTemplate_data()
{
    QTest::addColumn<OptionalString>("tab");
    QTest::addColumn<OptionalString>("name");
    QTest::addColumn<OptionalString>("expected");

    const OptionalString engineering = QStringLiteral("Engineering");
    const OptionalString individual = QStringLiteral("Individual");
    const OptionalString velocity = QStringLiteral("Velocity");
    QTest::newRow("engineering tab, known name")
        << engineering << velocity << OptionalString(QStringLiteral("team"));
    QTest::newRow("individual tab, known name")
        << individual << velocity << OptionalString(QStringLiteral("mine"));
    QTest::newRow("unknown name") << engineering << OptionalString(QStringLiteral("Bugs"))
                                  << OptionalString();
    QTest::newRow("no name") << engineering << OptionalString() << OptionalString();
    QTest::newRow("another tab") << OptionalString(QStringLiteral("Dashboards")) << velocity
                                 << OptionalString();
    QTest::newRow("no tab") << OptionalString() << velocity << OptionalString();
}

void QueryComposerTest::templateFor_tabAndName_picksTemplate()
{
    QFETCH(OptionalString, tab);
    QFETCH(OptionalString, name);
    QFETCH(OptionalString, expected);
    // Both dictionaries hold the same key with different values, so the returned text tells which
    // dictionary was chosen.
    const StringDictionary team{{QStringLiteral("Velocity"), QStringLiteral("team")}};
    const StringDictionary mine{{QStringLiteral("Velocity"), QStringLiteral("mine")}};

    // The same name is passed as both the engineering and the individual name, so only the tab
    // decides which dictionary is read.
    QCOMPARE(QueryComposer::templateFor(tab, name, team, name, mine), expected);
}

// All rows share an end instant of 2020-03-27 17:30 UTC; only the length changes, and with it the
// start day, the work-days line and the pop-up value.
void QueryComposerTest::composer_sprintLength_givesWindowQueryAndLine_data()
{
    QTest::addColumn<qint64>("days");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("workDays");
    QTest::addColumn<QString>("popUp");

    // With one day the start date is the end date itself, yet the during pair still begins on
    // 2020-03-26, as the expected query shows.
    QTest::newRow("one day: during starts the day before")
        << qint64(1) << "(2020-03-26, 2020-03-27) 2020-03-27 lead"
        << "2020-03-27 11:59 AM=X"
        << "1";
    // Fourteen days back from 2020-03-27, counting the end day as one, gives a start of
    // 2020-03-14, which fills both the start of the during pair and {startDate}.
    QTest::newRow("two weeks: the worked example")
        << qint64(14) << "(2020-03-14, 2020-03-27) 2020-03-14 lead"
        << "2020-03-20 11:59 PM=X"
        << "14";
    // Ten days has no item of its own, so the pop-up value is "0" rather than "10".
    QTest::newRow("ten days: no named length")
        << qint64(10) << "(2020-03-18, 2020-03-27) 2020-03-18 lead"
        << "2020-03-22 11:59 PM=X"
        << "0";
}

void QueryComposerTest::composer_sprintLength_givesWindowQueryAndLine()
{
    QFETCH(qint64, days);
    QFETCH(QString, query);
    QFETCH(QString, workDays);
    QFETCH(QString, popUp);
    // A composer is built straight from an end instant and a length, with no model and no
    // notifications.
    const QueryComposer composer(UtcTime::at(QDate(2020, 3, 27), QTime(17, 30)), days);

    // The template holds {during}, {startDate} and currentUser(), and the user name "lead" takes
    // the place of currentUser() at the end of the text.
    QCOMPARE(composer.queryText(QStringLiteral("{during} {startDate} currentUser()"),
                                QStringLiteral("lead")),
             OptionalString(query));
    // With no template there is no query, even though the dates and the user are known.
    QCOMPARE(composer.queryText(std::nullopt, QStringLiteral("lead")), OptionalString());
    // The suffix is appended directly after the date and time, with nothing added between them.
    QCOMPARE(composer.workDaysLine(QStringLiteral("=X")), workDays);
    // The pop-up value is static and depends on the length alone, not on the end date.
    QCOMPARE(QueryComposer::durationPopUpValue(days), popUp);
}

QTEST_GUILESS_MAIN(QueryComposerTest)
#include "tst_querycomposer.moc"

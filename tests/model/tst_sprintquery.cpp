// The sprint window, the query text and the work-days line, from the worked example outward.
#include "BrevantModel.h"
#include "ChangeKeys.h"
#include "NotificationRecorder.h"
#include "TemporaryHome.h"
#include "UtcTime.h"

#include <QTest>
#include <QTimeZone>

#include <limits>

namespace {

// The template mixes letter case in its placeholders ({EndDate} next to {startDate}) and also
// holds currentUser(), so one recompute touches every substitution.
const QString kVelocity = QStringLiteral(
    "project = ABC AND assignee = currentUser() AND {created} AND status changed to Done DURING "
    "{during} AND resolved >= {startDate} AND resolved <= {EndDate}");

// Every date in the tests defaults to 17:30, the time of day of the worked end instant, so start
// and moved end instants compare equal only if the time of day is kept.
QDateTime utc(int year, int month, int day, int hour = 17, int minute = 30)
{
    return UtcTime::at(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

class SprintQueryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void recompute_workedExample_postsEightValuesInOrder();
    void recompute_durationVariations_data();
    void recompute_durationVariations();
    void placeholders_data();
    void placeholders();
    void recompute_withoutTemplate_postsNoQueryButWorkDays_data();
    void recompute_withoutTemplate_postsNoQueryButWorkDays();
    void dayText_lateEveningWestOfUtc_isNextCalendarDay();
    void sprintMoves_data();
    void sprintMoves();
    void previousThenNext_restoresInstantExactly();
    void startDate_setsDurationFromInterval_data();
    void startDate_setsDurationFromInterval();
    void hugeDurations_stayValidAndPinned_data();
    void hugeDurations_stayValidAndPinned();
    void extremeEndDate_movesWithoutOverflow();

private:
    // Builds the worked example's model state without going through recomputing setters.
    void setUpWorkedExample(qint64 duration = 14, const QString &templateText = kVelocity);

    // Declared before the model so that it is built first and destroyed last, since members are
    // destroyed in reverse order.
    TemporaryHome mHome;
    std::unique_ptr<BrevantModel> mModel;
    // The recorder observes the model it was given, so it must be made after the model and dropped
    // before it.
    std::unique_ptr<NotificationRecorder> mRecorder;
};

// A fresh model and recorder for each test function, so no setting or notification carries over
// from the last test.
void SprintQueryTest::init()
{
    mModel = std::make_unique<BrevantModel>();
    mRecorder = std::make_unique<NotificationRecorder>(*mModel);
}

// The recorder goes first because it holds a reference to the model.
void SprintQueryTest::cleanup()
{
    mRecorder.reset();
    mModel.reset();
}

// The template goes in before the name that selects it, and the end before the length; the final
// clear leaves only the notifications of the step under test.
void SprintQueryTest::setUpWorkedExample(qint64 duration, const QString &templateText)
{
    mModel->setEngineeringQueryTextD(StringDictionary{{QStringLiteral("Velocity"), templateText}});
    mModel->setSprintEndDate(utc(2020, 3, 27));
    mModel->setSprintDurationDays(duration);
    mModel->setEngineeringQueryName(QStringLiteral("Velocity"));
    mModel->setJiraUsername(QStringLiteral("teamlead7"));
    mRecorder->clear();
}

// The full recompute of the worked example: the start is the end moved back 13 days (14 days
// counting the end day), 2020-03-14 at the same 17:30, and {created} expands to a pair of created
// bounds.
void SprintQueryTest::recompute_workedExample_postsEightValuesInOrder()
{
    setUpWorkedExample();
    // The individual name is set only so that its notification carries a value; clearing again
    // drops what this setter posted.
    mModel->setIndividualQueryName(QStringLiteral("Mine"));
    mRecorder->clear();

    mModel->updateQueryParameters();

    const QList<QPair<QString, QVariant>> expected{
        {ChangeKey::sprintEndDate, utc(2020, 3, 27)},
        {ChangeKey::daysField, QStringLiteral("14")},
        {ChangeKey::sprintDurationPopUp, QStringLiteral("14")},
        {ChangeKey::engineeringQueryName, QStringLiteral("Velocity")},
        {ChangeKey::individualQueryName, QStringLiteral("Mine")},
        {ChangeKey::sprintStartDate, utc(2020, 3, 14)},
        {ChangeKey::queryText,
         QStringLiteral("project = ABC AND assignee = teamlead7 AND created >= 2020-03-14 AND "
                        "created <= 2020-03-27 AND status changed to Done DURING (2020-03-14, "
                        "2020-03-27) AND resolved >= 2020-03-14 AND resolved <= 2020-03-27")},
        {ChangeKey::workDays, QStringLiteral("2020-03-20 11:59 PM\t=ROUND(K2-J2,0)")},
    };
    // Order matters here: the end date comes first and the work-days line last, with the query
    // text just before it.
    QCOMPARE(mRecorder->entries, expected);
    // Each notification carries exactly one key, so the list of entries maps one to one onto what
    // the model posted.
    QCOMPARE(mRecorder->payloadsWithOtherThanOneKey, 0);
}

// Start days follow end minus (duration minus one) days: 7 gives 2020-03-21, 21 gives 2020-03-07,
// 0 gives 2020-03-28 and -7 gives 2020-04-04, after the end.
void SprintQueryTest::recompute_durationVariations_data()
{
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QString>("popUp");
    QTest::addColumn<QString>("startDay");
    QTest::addColumn<QString>("during");
    QTest::addColumn<QString>("workDays");

    // The one-day row is the only one where the during pair starts on a different day than the
    // start date.
    QTest::newRow("1 day uses the day before in during") << qint64(1) << "1"
                                                         << "2020-03-27"
                                                         << "(2020-03-26, 2020-03-27)"
                                                         << "2020-03-27 11:59 AM";
    QTest::newRow("7 days is a named length") << qint64(7) << "7"
                                              << "2020-03-21"
                                              << "(2020-03-21, 2020-03-27)"
                                              << "2020-03-24 11:59 AM";
    QTest::newRow("10 days selects the other item") << qint64(10) << "0"
                                                    << "2020-03-18"
                                                    << "(2020-03-18, 2020-03-27)"
                                                    << "2020-03-22 11:59 PM";
    QTest::newRow("14 days") << qint64(14) << "14"
                             << "2020-03-14"
                             << "(2020-03-14, 2020-03-27)"
                             << "2020-03-20 11:59 PM";
    QTest::newRow("15 days selects the other item") << qint64(15) << "0"
                                                    << "2020-03-13"
                                                    << "(2020-03-13, 2020-03-27)"
                                                    << "2020-03-20 11:59 AM";
    QTest::newRow("21 days") << qint64(21) << "21"
                             << "2020-03-07"
                             << "(2020-03-07, 2020-03-27)"
                             << "2020-03-17 11:59 AM";
    // A zero or negative length still yields a start date and a work-days line; the during pair is
    // then written with the later day first.
    QTest::newRow("0 days starts the day after the end") << qint64(0) << "0"
                                                         << "2020-03-28"
                                                         << "(2020-03-28, 2020-03-27)"
                                                         << "2020-03-27 11:59 PM";
    QTest::newRow("-7 days starts 8 days after the end") << qint64(-7) << "-7"
                                                         << "2020-04-04"
                                                         << "(2020-04-04, 2020-03-27)"
                                                         << "2020-03-30 11:59 AM";
}

void SprintQueryTest::recompute_durationVariations()
{
    QFETCH(qint64, duration);
    QFETCH(QString, popUp);
    QFETCH(QString, startDay);
    QFETCH(QString, during);
    QFETCH(QString, workDays);
    // A template with only {during} and {created} isolates the two date-derived pieces of the
    // query.
    setUpWorkedExample(duration, QStringLiteral("{during} {created}"));

    mModel->updateQueryParameters();

    // The days field is the plain decimal length, negative values included, while the pop-up value
    // may differ from it.
    QCOMPARE(mRecorder->last(ChangeKey::daysField).toString(), QString::number(duration));
    QCOMPARE(mRecorder->last(ChangeKey::sprintDurationPopUp).toString(), popUp);
    // The posted start instant is turned to UTC before its day is taken, matching how the query
    // text writes days.
    QCOMPARE(mRecorder->last(ChangeKey::sprintStartDate)
                 .toDateTime()
                 .toUTC()
                 .date()
                 .toString(Qt::ISODate),
             startDay);
    // The end of the created range stays 2020-03-27 in every row, because only the length changes.
    QCOMPARE(mRecorder->last(ChangeKey::queryText).toString(),
             during % QStringLiteral(" created >= ") % startDay %
                 QStringLiteral(" AND created <= 2020-03-27"));
    QCOMPARE(mRecorder->last(ChangeKey::workDays).toString(),
             workDays % QStringLiteral("\t=ROUND(K2-J2,0)"));
}

// Placeholders are matched in any letter case and replaced wherever they occur; the user name goes
// in last, and an empty or absent name leaves currentUser() as it is.
void SprintQueryTest::placeholders_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<OptionalString>("user");
    QTest::addColumn<QString>("query");

    const OptionalString lead = QStringLiteral("teamlead7");
    QTest::newRow("placeholders in other letter case")
        << "{Created} {DURING} {startdate} {ENDDATE} CURRENTUSER()" << lead
        << "created >= 2020-03-14 AND created <= 2020-03-27 (2020-03-14, 2020-03-27) 2020-03-14 "
           "2020-03-27 teamlead7";
    QTest::newRow("repeated placeholder replaced everywhere")
        << "{created} OR {created}" << lead
        << "created >= 2020-03-14 AND created <= 2020-03-27 OR created >= 2020-03-14 AND "
           "created <= 2020-03-27";
    QTest::newRow("no placeholders passes through") << "project = ABC" << lead << "project = ABC";
    // The user name "{endDate}" is left as typed, which shows that text inserted for currentUser()
    // is not searched for placeholders again.
    QTest::newRow("user name inserted last is not searched again")
        << "assignee = currentUser()" << OptionalString(QStringLiteral("{endDate}"))
        << "assignee = {endDate}";
    QTest::newRow("user name currentUser() leaves the text")
        << "assignee = currentUser()" << OptionalString(QStringLiteral("currentUser()"))
        << "assignee = currentUser()";
    QTest::newRow("empty user name leaves currentUser()")
        << "assignee = currentUser()" << OptionalString(QString()) << "assignee = currentUser()";
    QTest::newRow("no user name leaves currentUser()")
        << "assignee = currentUser()" << OptionalString() << "assignee = currentUser()";
    // Quoted text in the query language is not parsed; only the placeholders in it change.
    QTest::newRow("JQL string literal passes through")
        << "status = 'In Progress' AND {startDate}" << lead
        << "status = 'In Progress' AND 2020-03-14";
}

void SprintQueryTest::placeholders()
{
    QFETCH(QString, templateText);
    QFETCH(OptionalString, user);
    QFETCH(QString, query);
    setUpWorkedExample(14, templateText);

    // Setting the user name alone is enough to make the model post a new query text.
    mModel->setJiraUsername(user);

    QCOMPARE(mRecorder->last(ChangeKey::queryText).toString(), query);
}

// A template is found only for the tab identifier "Engineering" or "Individual" in exactly that
// case and a name present in the dictionary; none of these rows meets that.
void SprintQueryTest::recompute_withoutTemplate_postsNoQueryButWorkDays_data()
{
    QTest::addColumn<OptionalString>("tab");
    QTest::addColumn<OptionalString>("name");

    QTest::newRow("unknown tab identifier")
        << OptionalString("Other") << OptionalString("Velocity");
    QTest::newRow("tab identifier in other case")
        << OptionalString("engineering") << OptionalString("Velocity");
    QTest::newRow("name not in the dictionary")
        << OptionalString("Engineering") << OptionalString("Missing");
    QTest::newRow("no individual name") << OptionalString("Individual") << OptionalString();
}

void SprintQueryTest::recompute_withoutTemplate_postsNoQueryButWorkDays()
{
    QFETCH(OptionalString, tab);
    QFETCH(OptionalString, name);
    setUpWorkedExample();
    // The name is set before clearing, so the recorder sees only what the tab change posts.
    mModel->setEngineeringQueryName(name);
    mRecorder->clear();

    mModel->setQueryTabIdentifier(tab);

    // Without a template no query text is posted at all, yet the work-days line is still posted,
    // and it is the last notification.
    QVERIFY(!mRecorder->keys().contains(ChangeKey::queryText));
    QCOMPARE(mRecorder->keys().last(), ChangeKey::workDays);
}

void SprintQueryTest::dayText_lateEveningWestOfUtc_isNextCalendarDay()
{
    setUpWorkedExample(1, QStringLiteral("{endDate}"));
    // 23:30 at seven hours west of UTC is 06:30 UTC on 2020-03-28, so the end day in the query is
    // the UTC day, one later than the local date.
    const QDateTime lateEvening(QDate(2020, 3, 27), QTime(23, 30), QTimeZone(-7 * 3600));

    mModel->setSprintEndDate(lateEvening);

    QCOMPARE(mRecorder->last(ChangeKey::queryText).toString(), QStringLiteral("2020-03-28"));
    // The posted end instant compares equal to the one that was set.
    QCOMPARE(mRecorder->last(ChangeKey::sprintEndDate).toDateTime(), lateEvening);
}

// A move shifts the end by the whole length: 14 days gives 2020-03-13 back and 2020-04-10 forward,
// zero does not move, and -7 moves each way in reverse.
void SprintQueryTest::sprintMoves_data()
{
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QDateTime>("previousEnd");
    QTest::addColumn<QDateTime>("nextEnd");

    QTest::newRow("14 days") << qint64(14) << utc(2020, 3, 13) << utc(2020, 4, 10);
    QTest::newRow("0 days stays") << qint64(0) << utc(2020, 3, 27) << utc(2020, 3, 27);
    QTest::newRow("-7 days moves the other way")
        << qint64(-7) << utc(2020, 4, 3) << utc(2020, 3, 20);
}

void SprintQueryTest::sprintMoves()
{
    QFETCH(qint64, duration);
    QFETCH(QDateTime, previousEnd);
    QFETCH(QDateTime, nextEnd);
    setUpWorkedExample(duration);

    mModel->previousSprint();
    QCOMPARE(mModel->sprintEndDate(), previousEnd);
    // A move posts the new end date before anything else.
    QCOMPARE(mRecorder->keys().first(), ChangeKey::sprintEndDate);

    // The end is set back to 2020-03-27 so that the forward move is measured from the same point
    // as the backward one.
    mModel->setSprintEndDate(utc(2020, 3, 27));
    mModel->nextSprint();
    QCOMPARE(mModel->sprintEndDate(), nextEnd);
    // Moving does not change the length.
    QCOMPARE(mModel->sprintDurationDays(), duration);
}

void SprintQueryTest::previousThenNext_restoresInstantExactly()
{
    setUpWorkedExample(10);
    // An instant with milliseconds in a zone with daylight-saving changes; thirty moves back and
    // thirty forward must return to the same millisecond since the epoch.
    const QDateTime odd(QDate(2021, 10, 31), QTime(1, 59, 58, 123), QTimeZone("Europe/Berlin"));
    mModel->setSprintEndDate(odd);

    for (int i = 0; i < 30; ++i)
        mModel->previousSprint();
    for (int i = 0; i < 30; ++i)
        mModel->nextSprint();

    QCOMPARE(mModel->sprintEndDate()->toMSecsSinceEpoch(), odd.toMSecsSinceEpoch());
}

// Setting the start makes the length the whole days from start to end, truncated, plus one:
// 2020-03-18 at 20:00 is 8 days and 21.5 hours before the end, so 8 plus one gives 9, and the
// start then reported is 2020-03-19.
void SprintQueryTest::startDate_setsDurationFromInterval_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QString>("startDay");

    QTest::newRow("same time of day gives the start back")
        << utc(2020, 3, 18) << qint64(10) << "2020-03-18";
    QTest::newRow("end date itself is one day") << utc(2020, 3, 27) << qint64(1) << "2020-03-27";
    QTest::newRow("part of a day is truncated")
        << utc(2020, 3, 18, 20, 0) << qint64(9) << "2020-03-19";
    // A start one day after the end gives minus one plus one, zero; 2020-04-01 gives minus five
    // plus one, -4.
    QTest::newRow("a day after the end gives zero")
        << utc(2020, 3, 28) << qint64(0) << "2020-03-28";
    QTest::newRow("later still gives a negative length")
        << utc(2020, 4, 1) << qint64(-4) << "2020-04-01";
}

void SprintQueryTest::startDate_setsDurationFromInterval()
{
    QFETCH(QDateTime, start);
    QFETCH(qint64, duration);
    QFETCH(QString, startDay);
    setUpWorkedExample(14, QStringLiteral("{startDate}"));

    mModel->setSprintStartDate(start);

    QCOMPARE(mModel->sprintDurationDays(), duration);
    // Only the length follows the new start; the end instant stays where it was.
    QCOMPARE(mModel->sprintEndDate(), utc(2020, 3, 27));
    QCOMPARE(mRecorder->last(ChangeKey::queryText).toString(), startDay);
}

// Lengths too large for the calendar must not give an invalid start; the start and the moved end
// are pinned to 0100-01-01 or 9999-12-31, depending on the direction.
void SprintQueryTest::hugeDurations_stayValidAndPinned_data()
{
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QString>("startDay");
    QTest::addColumn<QString>("previousEndDay");

    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    QTest::newRow("largest duration") << most << "0100-01-01"
                                      << "0100-01-01";
    QTest::newRow("smallest duration") << least << "9999-12-31"
                                       << "9999-12-31";
    QTest::newRow("duration past the calendar") << qint64(4'000'000) << "0100-01-01"
                                                << "0100-01-01";
}

void SprintQueryTest::hugeDurations_stayValidAndPinned()
{
    QFETCH(qint64, duration);
    QFETCH(QString, startDay);
    QFETCH(QString, previousEndDay);
    setUpWorkedExample(duration, QStringLiteral("{startDate}"));

    mModel->updateQueryParameters();
    const QDateTime start = mRecorder->last(ChangeKey::sprintStartDate).toDateTime();
    QVERIFY(start.isValid());
    // Even when pinned, the start keeps the end's time of day.
    QCOMPARE(start.time(), QTime(17, 30));
    QCOMPARE(mRecorder->last(ChangeKey::queryText).toString(), startDay);
    // The work-days line still carries a time of day, so it too is computed from a valid instant.
    QVERIFY(mRecorder->last(ChangeKey::workDays).toString().contains(QStringLiteral(" 11:59 ")));

    mModel->previousSprint();
    QCOMPARE(mModel->sprintEndDate()->date().toString(Qt::ISODate), previousEndDay);
    // A pinned move still leaves the stored length as it was given.
    QCOMPARE(mModel->sprintDurationDays(), duration);
}

// End instants at half of either end of the 64-bit millisecond range; a move back and forth from
// there must still give a valid start.
void SprintQueryTest::extremeEndDate_movesWithoutOverflow()
{
    setUpWorkedExample(14, QStringLiteral("{startDate}"));
    for (const qint64 msecs :
         {std::numeric_limits<qint64>::min() / 2, std::numeric_limits<qint64>::max() / 2}) {
        const QDateTime extreme = UtcTime::fromMSecsSinceEpoch(msecs);
        QVERIFY(extreme.isValid());
        mModel->setSprintEndDate(extreme);
        mModel->previousSprint();
        mModel->nextSprint();
        QVERIFY(mRecorder->last(ChangeKey::sprintStartDate).toDateTime().isValid());
    }
}

QTEST_GUILESS_MAIN(SprintQueryTest)
#include "tst_sprintquery.moc"

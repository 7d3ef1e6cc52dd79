// Jira's agile answers: its dates in every form, pages of boards and sprints, and the main
// window's sprint made from a board's sprint.
#include "AgileAnswers.h"
#include "AgileDates.h"
#include "SprintWindow.h"

#include <QTest>

namespace {

// Turns ISO text with an offset or a Z into milliseconds since the epoch, so that expected
// instants can be written as readable UTC times.
qint64 utc(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODate).toMSecsSinceEpoch();
}

// The zone for display-form dates and for a sprint window's day boundaries. Berlin is one hour
// ahead of UTC in winter and two in summer, so 10:00 AM on 6 January is 09:00Z and 5:30 PM on 17
// July is 15:30Z.
const QTimeZone kBerlin(QByteArrayLiteral("Europe/Berlin"));

} // namespace

// Each slot ending in _data fills a row table, and QTest runs the slot of the same name once per
// row.
class TestAgileAnswers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void instant_jiraForms_sameInstant_data();
    void instant_jiraForms_sameInstant();
    void sprintReportInstant_displayFormOnly_readInItsZone();
    void boardPage_serverAndCloud_pagedByIsLast();
    void sprintPage_datesAndStates_readWhole();
    void pages_otherForms_refusedWithReason_data();
    void pages_otherForms_refusedWithReason();
    void sprintWindow_sprint_endDayAndLength_data();
    void sprintWindow_sprint_endDayAndLength();
};

// Every valid row names the one instant 09:00Z in a different form. For example, 10:00 at +01:00
// is 09:00Z, and 01:00 at -08:00 is also 09:00Z.
void TestAgileAnswers::instant_jiraForms_sameInstant_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected"); // -1: none

    const qint64 nineUtc = utc(QStringLiteral("2020-01-06T09:00:00Z"));
    QTest::newRow("Server, offset with colon") << "2020-01-06T10:00:00.000+01:00" << nineUtc;
    QTest::newRow("Server, offset without colon") << "2020-01-06T10:00:00.000+0100" << nineUtc;
    QTest::newRow("Cloud, Z") << "2020-01-06T09:00:00.000Z" << nineUtc;
    QTest::newRow("sprint report's ISO form, no milliseconds")
        << "2020-01-06T10:00:00+0100" << nineUtc;
    QTest::newRow("west of Greenwich") << "2020-01-06T01:00:00.000-08:00" << nineUtc;
    // Without an offset or Z the wall time could be in any zone, so no instant is expected.
    QTest::newRow("no offset: no instant") << "2020-01-06T10:00:00.000" << qint64(-1);
    // The display form carries no zone, so it needs the zone that sprintReportInstant is given.
    QTest::newRow("display form: no instant on its own") << "06/Jan/20 10:00 AM" << qint64(-1);
    QTest::newRow("empty") << "" << qint64(-1);
}

void TestAgileAnswers::instant_jiraForms_sameInstant()
{
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    // value_or(-1) maps a missing instant onto the column's -1 marker.
    QCOMPARE(AgileDates::instant(text).value_or(-1), expected);
    // The sprint report's ISO form wins over its display form, whatever that says.
    if (expected >= 0)
        QCOMPARE(AgileDates::sprintReportInstant(text, "01/Feb/21 3:00 PM", kBerlin).value(),
                 expected);
}

// With no usable ISO text, the display form is read in the given zone. January is read at UTC+1
// and July at UTC+2. The text "None" in the ISO slot counts as absent, so the UTC row reads 5:30
// PM as 17:30Z. When both slots are unusable, the result is empty.
void TestAgileAnswers::sprintReportInstant_displayFormOnly_readInItsZone()
{
    QCOMPARE(AgileDates::sprintReportInstant({}, "06/Jan/20 10:00 AM", kBerlin).value(),
             utc("2020-01-06T09:00:00Z"));
    QCOMPARE(AgileDates::sprintReportInstant({}, "17/Jul/20 5:30 PM", kBerlin).value(),
             utc("2020-07-17T15:30:00Z"));
    QCOMPARE(AgileDates::sprintReportInstant("None", "17/Jul/20 5:30 PM", QTimeZone::utc()).value(),
             utc("2020-07-17T17:30:00Z"));
    QVERIFY(!AgileDates::sprintReportInstant({}, "None", kBerlin));
}

// The second board carries an extra location object, which reading must tolerate while still
// taking id, name and type.
void TestAgileAnswers::boardPage_serverAndCloud_pagedByIsLast()
{
    QString error;
    const auto first = AgileAnswers::boardPage(
        R"({"maxResults":2,"startAt":0,"total":3,"isLast":false,"values":[
            {"id":84,"self":"https://jira.example.com/rest/agile/1.0/board/84","name":"Team board","type":"scrum"},
            {"id":92,"self":"https://jira.example.com/rest/agile/1.0/board/92","name":"Support","type":"kanban",
             "location":{"projectId":10040,"projectKey":"SUP"}}]})",
        &error);
    QVERIFY2(first, qPrintable(error));
    QCOMPARE(first->values.size(), 2);
    QCOMPARE(first->values.at(1).id, 92);
    QCOMPARE(first->values.at(1).name, "Support");
    QCOMPARE(first->values.at(1).type, "kanban");
    // A first page with isLast false tells the caller to fetch again from startAt plus the values
    // read.
    QVERIFY(!first->isLast);
    // Cloud may leave out the total; isLast decides.
    const auto last = AgileAnswers::boardPage(
        R"({"maxResults":2,"startAt":2,"isLast":true,"values":[{"id":7,"name":"Empty","type":"simple"}]})",
        &error);
    // With no total, startAt 2 is kept so the caller knows where this page sits, and isLast true
    // ends the paging.
    QVERIFY(last && last->isLast && last->startAt == 2);
    // Without isLast, the total says whether more are to come.
    const auto byTotal = AgileAnswers::boardPage(
        R"({"startAt":0,"total":5,"values":[{"id":7,"name":"A","type":"scrum"}]})", &error);
    // One value from startAt 0 against a total of 5 leaves four to come, so isLast must come out
    // false.
    QVERIFY(byTotal && !byTotal->isLast);
}

// Three sprints, one in each state, show where a sprint's finish comes from and that missing dates
// stay empty.
void TestAgileAnswers::sprintPage_datesAndStates_readWhole()
{
    QString error;
    const auto page = AgileAnswers::sprintPage(
        R"({"maxResults":50,"startAt":0,"isLast":true,"values":[
            {"id":37,"state":"closed","name":"Sprint 1","startDate":"2020-01-06T10:00:00.000+01:00",
             "endDate":"2020-01-20T10:00:00.000+01:00","completeDate":"2020-01-17T16:30:00.000+01:00",
             "originBoardId":84,"goal":"Ship"},
            {"id":38,"state":"active","name":"Sprint 2","startDate":"2020-01-20T09:00:00.000Z",
             "endDate":"2020-02-03T09:00:00.000Z","originBoardId":84},
            {"id":39,"state":"future","name":"Sprint 3","originBoardId":84}]})",
        &error);
    QVERIFY2(page, qPrintable(error));
    QCOMPARE(page->values.size(), 3);
    const AgileSprint &closed = page->values.at(0);
    QVERIFY(closed.isClosed());
    // A closed sprint finishes at its completeDate and not its endDate: 16:30 at +01:00 is 15:30Z.
    QCOMPARE(closed.finishMsecs().value(), utc("2020-01-17T15:30:00Z"));
    const AgileSprint &active = page->values.at(1);
    QVERIFY(!active.isClosed());
    // An active sprint has no completeDate, so its planned endDate is its finish.
    QCOMPARE(active.finishMsecs().value(), utc("2020-02-03T09:00:00Z"));
    // A future sprint sends no startDate, so its start stays empty instead of becoming zero.
    QVERIFY(!page->values.at(2).startMsecs);
}

// None of these is a page object: an HTML sign-in page, a JSON error answer, a top-level array,
// and a values entry without the required id.
void TestAgileAnswers::pages_otherForms_refusedWithReason_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("a sign-in page") << QByteArray("<html><body>Log in</body></html>");
    QTest::newRow("an error answer")
        << QByteArray(R"({"errorMessages":["The board does not support sprints"],"errors":{}})");
    QTest::newRow("a list") << QByteArray("[]");
    QTest::newRow("an entry without id") << QByteArray(R"({"values":[{"name":"x"}]})");
}

void TestAgileAnswers::pages_otherForms_refusedWithReason()
{
    QFETCH(QByteArray, json);
    QString error;
    QVERIFY(!AgileAnswers::boardPage(json, &error));
    QVERIFY(!error.isEmpty());
    // Clearing the error proves that sprintPage writes its own reason rather than leaving
    // boardPage's in place.
    error.clear();
    QVERIFY(!AgileAnswers::sprintPage(json, &error));
    QVERIFY(!error.isEmpty());
}

// Days are counted inclusively in Berlin. For example, 6 to 17 January is 12 days and 6 to 20
// January is 15. A completion at 23:30Z is 00:30 the next day in Berlin, which moves the end day
// and adds one day. A start at 23:30Z on the 5th is already the 6th in Berlin. A closed sprint
// without a completion date gets no window rather than falling back to its planned end.
void TestAgileAnswers::sprintWindow_sprint_endDayAndLength_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("complete");
    QTest::addColumn<QString>("endDay"); // empty: no window
    QTest::addColumn<qint64>("length");

    QTest::newRow("closed: its completion, not its planned end") << "closed"
                                                                 << "2020-01-06T09:00:00Z"
                                                                 << "2020-01-20T09:00:00Z"
                                                                 << "2020-01-17T15:00:00Z"
                                                                 << "2020-01-17" << qint64(12);
    QTest::newRow("active: its planned end") << "active"
                                             << "2020-01-06T09:00:00Z"
                                             << "2020-01-20T09:00:00Z"
                                             << ""
                                             << "2020-01-20" << qint64(15);
    QTest::newRow("completed late in the evening: the next day in Berlin")
        << "closed"
        << "2020-01-06T09:00:00Z"
        << "2020-01-17T09:00:00Z"
        << "2020-01-17T23:30:00Z"
        << "2020-01-18" << qint64(13);
    QTest::newRow("started just after midnight in Berlin: that day") << "closed"
                                                                     << "2020-01-05T23:30:00Z"
                                                                     << "2020-01-17T09:00:00Z"
                                                                     << "2020-01-17T09:00:00Z"
                                                                     << "2020-01-17" << qint64(12);
    // Berlin's clocks go forward between these days, one of which is only 23 hours long, yet 23
    // March to 3 April still counts 12 calendar days.
    QTest::newRow("across the spring clock change") << "closed"
                                                    << "2020-03-23T08:00:00Z"
                                                    << "2020-04-03T15:00:00Z"
                                                    << "2020-04-03T15:00:00Z"
                                                    << "2020-04-03" << qint64(12);
    QTest::newRow("completed on its first day: one day") << "closed"
                                                         << "2020-01-06T09:00:00Z"
                                                         << "2020-01-20T09:00:00Z"
                                                         << "2020-01-06T11:00:00Z"
                                                         << "2020-01-06" << qint64(1);
    QTest::newRow("future: no dates, no window") << "future"
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << "" << qint64(0);
    QTest::newRow("closed without completion: no window") << "closed"
                                                          << "2020-01-06T09:00:00Z"
                                                          << "2020-01-20T09:00:00Z"
                                                          << ""
                                                          << "" << qint64(0);
}

void TestAgileAnswers::sprintWindow_sprint_endDayAndLength()
{
    QFETCH(QString, state);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, complete);
    QFETCH(QString, endDay);
    QFETCH(qint64, length);

    // An empty column passes through AgileDates::instant as an empty optional, so the future row
    // has no dates at all.
    const AgileSprint sprint{1,
                             "Sprint",
                             state,
                             AgileDates::instant(start),
                             AgileDates::instant(end),
                             AgileDates::instant(complete)};
    const auto window = SprintWindow::of(sprint, kBerlin);
    // A window exists exactly in the rows that give an end day.
    QCOMPARE(window.has_value(), !endDay.isEmpty());
    if (!window)
        return;
    // The test expects the UTC date of endInstant to be the sprint's last Berlin day. In the
    // late-evening row, that is 2020-01-18 even though the completion itself fell on 17 January in
    // UTC.
    QCOMPARE(window->endInstant.toUTC().date().toString(Qt::ISODate), endDay);
    QCOMPARE(window->lengthDays, length);
    // The main window's first day, end minus length − 1 days of 86400 s, is the sprint's first.
    const QDateTime first = window->endInstant.addSecs(-(length - 1) * 86400);
    // For example, in the first row, end 17 January minus 11 days of 86400 s gives 6 January,
    // which is the start's date in Berlin.
    QCOMPARE(first.toUTC().date(),
             QDateTime::fromMSecsSinceEpoch(*sprint.startMsecs, kBerlin).date());
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestAgileAnswers)
#include "tst_agileanswers.moc"

// What the status line says about the Jira commands, one chain at a time, and Stop: the model
// against a fake browser window, with the real timers.
#include "BrevantModel.h"
#include "ChangeKeys.h"
#include "ExportRecords.h"
#include "FakeBrowserWindow.h"
#include "FakeModelFixture.h"
#include "JiraScripts.h"
#include "LogCapture.h"
#include "ModelFakes.h"
#include "NotificationRecorder.h"
#include "TemporaryHome.h"
#include "UtcTime.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString kSearchPage = QStringLiteral("http://127.0.0.1:9/issues/?search");
const QString kExportPage = QStringLiteral("http://127.0.0.1:9/issues/?export");
// The CSV export's link on the search page.
const QString kCsvLink =
    QStringLiteral("http://127.0.0.1:9/sr/jira.issueviews:searchrequest-csv-current-fields/temp/"
                   "SearchRequest.csv?tempMax=1000");
// Sprint end used by init; each sprint in the expected queries spans 14 calendar days ending on
// its end date.
const QDateTime kEndDate = UtcTime::at(QDate(2020, 3, 27), QTime(17, 30));
// Longer than in the sequence tests, since a full chain with retries is awaited here.
constexpr int kTimeout = 10000;

// Three issues, one of whose summaries holds a line break inside its quotes.
const QByteArray kExport = "Issue key,Summary,Created,Resolved\r\n"
                           "ABC-1,\"Two\r\nlines\",2020-03-16 10:00,2020-03-20 12:00\r\n"
                           "ABC-2,Plain,2020-03-17 10:00,\r\n"
                           "ABC-3,\"Quoted \"\"word\"\"\",2020-03-18 10:00,\r\n";

// One row of outcome_isSaidInTheStatusLine each; the test function picks from it which script
// fails or how the export fetch is answered.
enum class Outcome
{
    Refused,
    ServerError,
    NoAnswer,
    NoSearchBox,
    NoSearchButton,
    NoExportMenu,
    NoCsvExport,
    Saved,
    FoundAtTheCap,
    NothingFound,
    NothingFoundSteppingBack,
    NoApplication,
    NotWritten
};

// Where Stop is pressed, paired in the data with how many scripts have run by then.
enum class StopPoint
{
    BeforeTyping,
    BeforeSearching,
    WhileTheMenuOpens,
    WhileFetching
};

} // namespace

Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(StopPoint)

class JiraStatusTest : public QObject, protected FakeModelFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void outcome_isSaidInTheStatusLine_data();
    void outcome_isSaidInTheStatusLine();
    void steps_areSaidAsTheyRun();
    void stop_atEachStep_leavesNothingRunningAndSavesNothing_data();
    void stop_atEachStep_leavesNothingRunningAndSavesNothing();
    void stop_duringSteppingBack_endsItAndStartsCountingAgain();
    void secondCommand_duringAChain_startsNothing();
    void slowPage_stepTriesAgainUntilItsElementIsThere();
    void exportLink_ofThePreviousSearch_isWaitedFor_data();
    void exportLink_ofThePreviousSearch_isWaitedFor();
    void exportLink_neverOfTheTypedQuery_failsAndSavesNothing();
    void exportDialog_openingAfterTheClick_isPressedOnceAndItsDownloadSaved();
    void editedQuery_isTypedUntilTheNextRecomputation();
    void issueCount_readsRecordsAsCsv_data();
    void issueCount_readsRecordsAsCsv();

private:
    // The status last sent through the recorder, which is what the program's status line shows.
    QString status() const { return mRecorder->last(ChangeKey::status).toString(); }
    QString destination() const { return mHome->path() + QStringLiteral("/Downloads/JIRA.csv"); }
    // Runs an export, or a search with skip-none-found, up to the click on its CSV link.
    // Runs the chain up to the fetch of the export that its click started.
    void exportUpToTheClick(bool exporting = true, const QString &link = kCsvLink);
    // Fails the test function unless the record holds exactly this many scripts within kTimeout; a
    // count that has already gone past it fails too.
    void waitForScripts(qsizetype count);
    // Lets more than a step's delay pass, for showing that no further step runs.
    void waitPastNextStep();
};

void JiraStatusTest::init()
{
    startModel();
    // A missing element fails after a short wait, not after the 15 s a slow Jira gets.
    mModel->setStepPatience(std::chrono::milliseconds(300));
    // A Jira page: one without a search box has none of another form either.
    mWindows->record.results.insert(JiraScripts::recognisePage(), QStringLiteral("jira"));
    mModel->setSiteURLD(StringDictionary{{QStringLiteral("jiraSearch"), kSearchPage},
                                         {QStringLiteral("downloadCSV"), kExportPage}});
    // The {created} placeholder is replaced by the sprint's date range, which is how the set-text
    // scripts and the statuses below come to name the range.
    mModel->setEngineeringQueryTextD(StringDictionary{
        {QStringLiteral("Created"), QStringLiteral("project = ABC AND {created}")}});
    mModel->setEngineeringQueryName(QStringLiteral("Created"));
    mModel->setSprintEndDate(kEndDate);
    // Started after the setup, so the recorded statuses begin with the test's own command, as
    // steps_areSaidAsTheyRun compares the whole list.
    recordNotifications();
}

void JiraStatusTest::cleanup()
{
    stopModel();
}

void JiraStatusTest::waitForScripts(qsizetype count)
{
    QTRY_COMPARE_WITH_TIMEOUT(mWindows->record.scripts.size(), count, kTimeout);
}

void JiraStatusTest::waitPastNextStep()
{
    QEventLoop loop;
    QTimer::singleShot(800, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void JiraStatusTest::exportUpToTheClick(bool exporting, const QString &link)
{
    // The address the fake gives the model when it reads the CSV link.
    mWindows->record.linkAddress = link;
    if (exporting)
        mModel->downloadCSV();
    else
        mModel->jiraSearch();
    mWindows->current->finishLoading();
    // The four scripts: set text, Search, export menu and the CSV click.
    waitForScripts(4);
    // The fetch is left pending, so each test answers it in its own way.
    QTRY_COMPARE_WITH_TIMEOUT(mWindows->record.pageFetches.size(), 1, kTimeout);
}

void JiraStatusTest::outcome_isSaidInTheStatusLine_data()
{
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("stillBusy");

    // Escaped so that parentheses, dots and the tilde in the messages match only themselves; only
    // the not-written row uses a real pattern, since its system error text varies.
    const auto literal = [](const QString &text) { return QRegularExpression::escape(text); };
    QTest::newRow("401") << Outcome::Refused
                         << literal("Jira refused the export (401): log in first") << false;
    QTest::newRow("500") << Outcome::ServerError << literal("Jira answered 500 to the export")
                         << false;
    QTest::newRow("no answer") << Outcome::NoAnswer
                               << literal("The export could not be fetched: Connection refused")
                               << false;
    QTest::newRow("no search box")
        << Outcome::NoSearchBox << literal("The search page has no search box") << false;
    QTest::newRow("no Search button")
        << Outcome::NoSearchButton << literal("The search page has no Search button") << false;
    QTest::newRow("no export menu")
        << Outcome::NoExportMenu << literal("The search page has no export menu") << false;
    QTest::newRow("no CSV export")
        << Outcome::NoCsvExport << literal("The search page has no CSV export") << false;
    QTest::newRow("saved") << Outcome::Saved << literal("Saved 3 issues to ~/Downloads/JIRA.csv")
                           << false;
    // A search only learns whether anything was found, so it fetches no further pages.
    QTest::newRow("found as many as the export's cap")
        << Outcome::FoundAtTheCap
        << literal("Found 3 issues from 2020-03-14 to 2020-03-27; Jira may have left issues out, "
                   "as its export stops at 3")
        << false;
    QTest::newRow("nothing found")
        << Outcome::NothingFound << literal("No issues from 2020-03-14 to 2020-03-27") << false;
    QTest::newRow("nothing found, stepping back")
        << Outcome::NothingFoundSteppingBack
        << literal("No issues from 2020-03-14 to 2020-03-27; trying the sprint before (1 of 49)")
        << true;
    QTest::newRow("no application for CSV files")
        << Outcome::NoApplication
        << literal("No application opens CSV files; the export is at ~/Downloads/JIRA.csv")
        << false;
    QTest::newRow("not written")
        << Outcome::NotWritten
        << QStringLiteral("^JIRA\\.csv could not be written: .+; the previous file was kept$")
        << false;
}

void JiraStatusTest::outcome_isSaidInTheStatusLine()
{
    QFETCH(Outcome, outcome);
    QFETCH(QString, expected);
    QFETCH(bool, stillBusy);

    // The set-text script is built with {created} already filled in, since that is the text the
    // model types.
    const QHash<Outcome, QString> failingScripts = {
        {Outcome::NoSearchBox, JiraScripts::setSearchText(QStringLiteral(
                                   "project = ABC AND created >= 2020-03-14 AND created <= "
                                   "2020-03-27"))},
        {Outcome::NoSearchButton, JiraScripts::pressSearch()},
        {Outcome::NoExportMenu, JiraScripts::openExportMenu()},
        {Outcome::NoCsvExport, JiraScripts::clickCsvExport()}};
    if (failingScripts.contains(outcome)) {
        // Given to every failing script, so each outcome differs only in which step lacks its
        // element.
        const ScriptOutcome missing{true, {}, QStringLiteral("TypeError: null")};
        mWindows->record.failures.insert(failingScripts.value(outcome), missing);
        // Nor a Search button of Data Center's.
        if (outcome == Outcome::NoSearchButton)
            mWindows->record.failures.insert(JiraScripts::pressDataCenterSearch(), missing);
        // Beep awaited as the sign that the chain gave up.
        mModel->downloadCSV();
        mWindows->current->finishLoading();
        QTRY_COMPARE_WITH_TIMEOUT(mBeeper.beeps, 1, kTimeout);
    } else {
        // Both outcomes need a search with skip-none-found: stepping back happens only after
        // nothing is found, and a search reports a cap instead of fetching further pages.
        mModel->setSkipNoneFound(outcome == Outcome::NothingFoundSteppingBack ||
                                 outcome == Outcome::FoundAtTheCap);
        mWorkspace.opensFiles = outcome != Outcome::NoApplication;
        // A directory made at the file's path, so the export cannot be written there and the
        // earlier file is kept.
        if (outcome == Outcome::NotWritten)
            QVERIFY(QDir().mkpath(destination()));
        const bool atTheCap = outcome == Outcome::FoundAtTheCap;
        // At the cap a search runs, with a link whose cap is 3; every other outcome runs an export
        // with the usual link.
        exportUpToTheClick(!atTheCap,
                           atTheCap ? kCsvLink.chopped(4) + QStringLiteral("3") : kCsvLink);
        const auto failed = [](int status, const char *reason) {
            return FetchedResponse{false, {}, false, status, QLatin1String(reason)};
        };
        FakeBrowserRecord &record = mWindows->record;
        switch (outcome) {
        case Outcome::Refused:
            // takeFirst removes the pending fetch and completes it with a refused answer.
            record.pageFetches.takeFirst().completion(failed(401, "Host requires authentication"));
            break;
        case Outcome::ServerError:
            record.pageFetches.takeFirst().completion(failed(500, "Internal server error"));
            break;
        case Outcome::NoAnswer:
            record.pageFetches.takeFirst().completion(failed(0, "Connection refused"));
            break;
        case Outcome::NothingFound:
        case Outcome::NothingFoundSteppingBack:
            // An empty answer holds no records, so nothing was found.
            QVERIFY(record.answerFetch(QByteArray()));
            break;
        default:
            // Saved, found at the cap, no application and not written all get the three-issue
            // export and differ only in their setup.
            QVERIFY(record.answerFetch(kExport));
        }
    }
    // Polled because the status is set only after the fetch's answer has been handled.
    QTRY_VERIFY2_WITH_TIMEOUT(QRegularExpression(expected).match(status()).hasMatch(),
                              qPrintable(status()), kTimeout);
    // Only stepping back stays busy, with the model's state and the last notification in
    // agreement.
    QCOMPARE(mModel->isJiraBusy(), stillBusy);
    QCOMPARE(mRecorder->last(ChangeKey::busy).toBool(), stillBusy);
}

void JiraStatusTest::steps_areSaidAsTheyRun()
{
    exportUpToTheClick();
    QVERIFY(mWindows->record.answerFetch(kExport));
    QTRY_VERIFY_WITH_TIMEOUT(!mModel->isJiraBusy(), kTimeout);
    // Every status in order, with none repeated; the last one names the path the export took.
    QCOMPARE(mRecorder->statuses(),
             (QStringList{"Opening the search page…", "Typing the query…", "Searching…",
                          "Opening the export menu…", "Exporting…",
                          "Saved 3 issues to ~/Downloads/JIRA.csv (through the export menu)"}));
}

void JiraStatusTest::stop_atEachStep_leavesNothingRunningAndSavesNothing_data()
{
    QTest::addColumn<StopPoint>("point");
    QTest::addColumn<int>("scriptsRun");
    QTest::newRow("before the query is typed") << StopPoint::BeforeTyping << 0;
    QTest::newRow("before Search is pressed") << StopPoint::BeforeSearching << 1;
    // Three scripts: the menu script has been run but the CSV click has not.
    QTest::newRow("while the export menu opens") << StopPoint::WhileTheMenuOpens << 3;
    QTest::newRow("while the export is fetched") << StopPoint::WhileFetching << 4;
}

void JiraStatusTest::stop_atEachStep_leavesNothingRunningAndSavesNothing()
{
    QFETCH(StopPoint, point);
    QFETCH(int, scriptsRun);
    // An earlier export is written first, so the test can show that Stop leaves it as it was.
    QVERIFY(QDir().mkpath(QFileInfo(destination()).path()));
    QFile earlier(destination());
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier export") > 0);
    earlier.close();

    mWindows->record.linkAddress = kCsvLink;
    mModel->downloadCSV();
    mWindows->current->finishLoading();
    // Stopped right after the load, before any step has run.
    if (point != StopPoint::BeforeTyping)
        waitForScripts(scriptsRun);
    mModel->stopJiraCommand();
    QCOMPARE(status(), QStringLiteral("Stopped"));
    QVERIFY(!mModel->isJiraBusy());
    // Fetching is stopped exactly once at every stop point, even before any fetch was started.
    QCOMPARE(mWindows->record.fetchStops, 1);

    // Two pauses, 1.6 s in all, leave time for any step still queued to show itself.
    waitPastNextStep();
    waitPastNextStep();
    QCOMPARE(mWindows->record.scripts.size(), scriptsRun);
    QCOMPARE(mBeeper.beeps, 0);
    QVERIFY(mWorkspace.openedFiles.isEmpty());
    QFile kept(destination());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier export"));
    // The browser window stays, for the next command.
    QCOMPARE(mWindows->created, 1);
    QVERIFY(mWindows->current);
}

void JiraStatusTest::stop_duringSteppingBack_endsItAndStartsCountingAgain()
{
    mModel->setSkipNoneFound(true);
    exportUpToTheClick();
    // Nothing found, so the model steps back a sprint and loads the search page a second time.
    mModel->downloadReceivedData(QByteArray());
    QTRY_COMPARE_WITH_TIMEOUT(mWindows->record.loads.size(), 2, kTimeout);
    mWindows->current->finishLoading();
    // Eight scripts: four for each of the two sprints.
    waitForScripts(8);
    mModel->downloadReceivedData(QByteArray());
    // Stopped before the step back to the third sprint has begun.
    mModel->stopJiraCommand();
    waitPastNextStep();
    QCOMPARE(mWindows->record.loads.size(), 2);
    QCOMPARE(status(), QStringLiteral("Stopped"));

    mWindows->record.scripts.clear();
    mModel->downloadCSV();
    mWindows->current->finishLoading();
    waitForScripts(4);
    mModel->downloadReceivedData(QByteArray());
    // The next command's first step back is counted "1 of 49" again, not onward from the stopped
    // count.
    QTRY_VERIFY_WITH_TIMEOUT(status().endsWith(QStringLiteral("(1 of 49)")), kTimeout);
}

void JiraStatusTest::secondCommand_duringAChain_startsNothing()
{
    mWindows->record.linkAddress = kCsvLink;
    mModel->downloadCSV();
    // Refused while the first chain runs; the status explains why.
    mModel->downloadCSV();
    QCOMPARE(status(),
             QStringLiteral("A Jira command is still running; press Stop to end it first"));
    mModel->jiraSearch();
    // A search is refused too: only the first command's page was ever loaded.
    QCOMPARE(mWindows->record.loads, QStringList{kExportPage});
    mWindows->current->finishLoading();
    waitForScripts(4);
    waitPastNextStep();
    // One chain: each script once.
    QCOMPARE(mWindows->record.scripts.size(), 4);
}

void JiraStatusTest::slowPage_stepTriesAgainUntilItsElementIsThere()
{
    // With 2 here the CSV click finds no element at first and is seen three times before it
    // succeeds.
    mWindows->record.slowScripts.insert(JiraScripts::clickCsvExport(), 2);
    exportUpToTheClick();
    QTRY_COMPARE_WITH_TIMEOUT(mWindows->record.scripts.count(JiraScripts::clickCsvExport()), 3,
                              kTimeout);
    QVERIFY(mRecorder->statuses().contains(QStringLiteral("Waiting for Jira…")));
    QVERIFY(mWindows->record.answerFetch(kExport));
    QTRY_COMPARE_WITH_TIMEOUT(
        status(),
        QStringLiteral("Saved 3 issues to ~/Downloads/JIRA.csv (through the export menu)"),
        kTimeout);
    QCOMPARE(mBeeper.beeps, 0);
    // Tries that found no element yet are not logged as errors.
    QVERIFY(!mLog->lines().join(QLatin1Char('\n')).contains(QStringLiteral("Error ")));
}

void JiraStatusTest::exportLink_ofThePreviousSearch_isWaitedFor_data()
{
    QTest::addColumn<QString>("current");
    // Each row gives the typed query's link in another encoding, or no query at all.
    const QString base = kExportPage + QStringLiteral("&tempMax=1000&jqlQuery=");
    QTest::newRow("percent-encoded")
        << base +
               QStringLiteral("project%20%3D%20ABC%20AND%20created%20%3E%3D%202020-03-14%20AND%20"
                              "created%20%3C%3D%202020-03-27");
    QTest::newRow("plus for blanks")
        << base + QStringLiteral("project+%3D+ABC+AND+created+%3E%3D+2020-03-14+AND+created+%3C%3D"
                                 "+2020-03-27");
    QTest::newRow("no query in the address") << kExportPage;
}

void JiraStatusTest::exportLink_ofThePreviousSearch_isWaitedFor()
{
    QFETCH(QString, current);
    // A link naming the previous sprint's range, as the classic menu still shows after a new
    // search.
    const QString previous =
        kExportPage + QStringLiteral("&jqlQuery=project%20%3D%20ABC%20AND%20created%20%3E%3D%20"
                                     "2020-02-29%20AND%20created%20%3C%3D%202020-03-13");
    // The first two link reads name the previous search; the third gets current, hence three reads
    // in all.
    mWindows->record.linkAddresses = {previous, previous};
    mWindows->record.linkAddress = current;
    mModel->downloadCSV();
    mWindows->current->finishLoading();
    // The classic menu keeps the items it was opened with: it is opened again, then read until
    // it names the typed query.
    waitForScripts(5);
    QCOMPARE(mWindows->record.scripts.count(JiraScripts::reopenExportMenu()), 1);
    // Five scripts: set text, Search, the menu, its reopening and last the click.
    QCOMPARE(mWindows->record.scripts.last(), JiraScripts::clickCsvExport());
    QCOMPARE(mWindows->record.linkReads.size(), 3);
    QVERIFY(mRecorder->statuses().contains(QStringLiteral("Waiting for Jira…")));
}

void JiraStatusTest::exportLink_neverOfTheTypedQuery_failsAndSavesNothing()
{
    // A link that never names the typed query, however long the model waits.
    mWindows->record.linkAddress = kExportPage + QStringLiteral("&jqlQuery=project%20%3D%20OLD");
    mModel->downloadCSV();
    mWindows->current->finishLoading();
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Jira had not finished the search"),
                              kTimeout);
    QVERIFY(mLog->contains(QStringLiteral("Jira had not finished the search")));
    QCOMPARE(mBeeper.beeps, 1);
    QVERIFY(!mWindows->record.scripts.contains(JiraScripts::clickCsvExport()));
    QVERIFY(!mModel->isJiraBusy());
}

void JiraStatusTest::exportDialog_openingAfterTheClick_isPressedOnceAndItsDownloadSaved()
{
    // A CSV item that runs a script of Jira's, whose export dialog is not open yet when the
    // click's script returns, nor at the first look after it.
    const QString pressDialog = JiraScripts::pressCsvDialogWhenOpen();
    // A link with "#" as its address, so the CSV item's own script has to run instead.
    mWindows->record.linkAddress = QStringLiteral("#");
    // Its first run finds no dialog and its second presses it, hence two runs.
    mWindows->record.slowScripts.insert(pressDialog, 1);
    mWindows->record.results.insert(pressDialog, true);
    mModel->downloadCSV();
    mWindows->current->finishLoading();
    QTRY_COMPARE_WITH_TIMEOUT(mWindows->record.scripts.count(pressDialog), 2, kTimeout);

    // The download the dialog's Export started.
    QVERIFY(mModel->webViewClaimsExport(QUrl(kCsvLink), false));
    QTRY_COMPARE_WITH_TIMEOUT(mWindows->record.pageFetches.size(), 1, kTimeout);
    QVERIFY(mWindows->record.answerFetch(kExport));
    QTRY_COMPARE_WITH_TIMEOUT(
        status(),
        QStringLiteral("Saved 3 issues to ~/Downloads/JIRA.csv (through Jira's export "
                       "dialog)"),
        kTimeout);
    // One click and two presses: once the dialog has been pressed, neither is repeated.
    QCOMPARE(mWindows->record.scripts.count(JiraScripts::clickCsvExport()), 1);
    QCOMPARE(mWindows->record.scripts.count(pressDialog), 2);
    QCOMPARE(mBeeper.beeps, 0);
}

void JiraStatusTest::editedQuery_isTypedUntilTheNextRecomputation()
{
    // A query edited by hand replaces the template's text, and is typed as it stands.
    mModel->setQueryText(QStringLiteral("project = XYZ AND text ~ 'edited'"));
    mModel->jiraSearch();
    mWindows->current->finishLoading();
    waitForScripts(1);
    QCOMPARE(mWindows->record.scripts.first(),
             JiraScripts::setSearchText(QStringLiteral("project = XYZ AND text ~ 'edited'")));
    mModel->stopJiraCommand();

    // Recomputing the query for the next sprint drops the edit, so the template text with that
    // sprint's range is typed.
    mModel->nextSprint();
    mModel->jiraSearch();
    mWindows->current->finishLoading();
    // Two scripts in all: the record still holds the first chain's single script.
    waitForScripts(2);
    QCOMPARE(mWindows->record.scripts.last(),
             JiraScripts::setSearchText(QStringLiteral(
                 "project = ABC AND created >= 2020-03-28 AND created <= 2020-04-10")));
}

void JiraStatusTest::issueCount_readsRecordsAsCsv_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qsizetype>("issues");
    QTest::newRow("nothing") << QByteArray() << qsizetype(0);
    // A header alone is not an issue: counting stops short of the first record.
    QTest::newRow("a header alone") << QByteArray("Key,Created\r\n") << qsizetype(0);
    QTest::newRow("line breaks inside quotes") << kExport << qsizetype(3);
    QTest::newRow("LF line ends, no final one")
        << QByteArray("Key,Created\nA-1,x\nA-2,y") << qsizetype(2);
    // Blank lines are skipped, leaving one record after the header.
    QTest::newRow("blank lines between") << QByteArray("Key\r\n\r\nA-1\r\n\r\n") << qsizetype(1);
    // A lone CR ends a record just as CRLF or LF does.
    QTest::newRow("a CR alone ends a line") << QByteArray("Key\rA-1\rA-2\r") << qsizetype(2);
    // Line ends at and across the 64-byte steps the text is read in.
    QTest::newRow("CRLF split between steps")
        << QByteArray(63, 'k') + "\r\n" + QByteArray(62, 'a') + "\r\n\r\n\"b\n" +
               QByteArray(70, 'b') + "\"\r\nc"
        << qsizetype(3);
    // The first LF is byte 64, the first of the second step, and the blank line after it holds no
    // record.
    QTest::newRow("a line of only a line end after a step") << QByteArray(64, 'k') + "\n\n"
                                                            << qsizetype(0);
    // Both LFs fall on the last byte of a step, bytes 63 and 127; one record after the header.
    QTest::newRow("a line end as the last byte of the last step")
        << QByteArray(63, 'k') + "\n" + QByteArray(63, 'a') + "\n"
        << qsizetype(1);
    // The 64 b bytes fill the third step, bytes 128 to 191, with no line end after them, yet they
    // still count as a record: 2 in all.
    QTest::newRow("a last record without a line end filling the last step")
        << QByteArray(63, 'k') + "\n" + QByteArray(63, 'a') + "\nb" + QByteArray(63, 'b')
        << qsizetype(2);
}

void JiraStatusTest::issueCount_readsRecordsAsCsv()
{
    QFETCH(QByteArray, data);
    QFETCH(qsizetype, issues);
    // The count leaves out the header and any blank line.
    QCOMPARE(ExportRecords::issueCount(data), issues);
}

QTEST_GUILESS_MAIN(JiraStatusTest)
#include "tst_jirastatus.moc"

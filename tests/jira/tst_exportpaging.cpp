// An export that Jira cut off at its "tempMax": the model asks the browser window for the next
// pages until one is not full, says how far it has come, and saves the pages as one export, or
// nothing when a page fails or the user stops. The browser window is a fake that a test answers.
#include "BrevantModel.h"
#include "ChangeKeys.h"
#include "ExportRecords.h"
#include "FakeBrowserWindow.h"
#include "FakeModelFixture.h"
#include "LogCapture.h"
#include "ModelFakes.h"
#include "NotificationRecorder.h"
#include "TemporaryHome.h"
#include "UtcTime.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>

namespace {

// Upper bound in milliseconds for each QTRY wait on the model's asynchronous steps, such as a page
// request or the save: 10000 ms, so 10 s.
constexpr int kTimeout = 10000;
// The address the model is given under "downloadCSV" in init(); the fake window loads it, and its
// CSV export link is whatever receiveFirstPage puts in linkAddress.
const QString kSearchPage = QStringLiteral("http://127.0.0.1:9/issues/");
// Jira's export link: the query percent-encoded, "&" inside it too.
const QString kExportLink =
    QStringLiteral("http://127.0.0.1:9/sr/SearchRequest.csv?jqlQuery=project%20%3D%20ABC%20AND%20"
                   "summary%20~%20%22a%26b%22&tempMax=3");

// A full first page for the link's tempMax=3, with three records. The third record quotes a comma
// ("S, 2"), so issues must be counted by CSV record and not by comma or line. The saved file
// starts with the same bytes before the header that page 1 starts with.
const QByteArray kFirstPage = "\xEF\xBB\xBFIssue key,Sprint,Created,Resolved\r\n"
                              "ABC-1,S1,d1,r1\r\n"
                              "ABC-2,S1,d2,\r\n"
                              "ABC-3,\"S, 2\",d3,r3\r\n";
// Left at the destination before an export that must fail or be stopped, so that savedFile() can
// show it was not overwritten.
const QByteArray kEarlierFile = "earlier export";

// A response that succeeded with status 200, the given body, the third flag false and no error
// text.
FetchedResponse page(const QByteArray &body)
{
    return {true, body, false, 200, {}};
}

// A page of Jira's that is full at pageSize issues, numbered from first.
QByteArray numberedPage(int first, int pageSize)
{
    // No bytes before the header. Records run ABC-first through ABC-(first+pageSize-1); for
    // example, numberedPage(4, 3) gives ABC-4, ABC-5 and ABC-6, a full page for tempMax=3.
    QByteArray bytes = "Issue key,Created\r\n";
    for (int issue = first; issue < first + pageSize; ++issue)
        bytes += "ABC-" + QByteArray::number(issue) + ",d\r\n";
    return bytes;
}

// The two ways user_endsThePaging_andNothingIsSaved ends an export that is still paging.
enum class Ending
{
    Stop,
    WindowClosed
};

} // namespace

// Needed so that QTest data columns and QFETCH can hold Ending and FetchedResponse values.
Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(FetchedResponse)

class ExportPagingTest : public QObject, protected FakeModelFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void fullPages_areFollowedUntilAShortOne_andSavedAsOne();
    void pageAfterAFullOne_endsThePaging_data();
    void pageAfterAFullOne_endsThePaging();
    void laterPage_withOtherRepeatedColumns_isMergedUnderItsTitles_data();
    void laterPage_withOtherRepeatedColumns_isMergedUnderItsTitles();
    void pageLimit_endsThePagingAndSaysSo();
    void failingPage_failsTheWholeExport_data();
    void failingPage_failsTheWholeExport();
    void user_endsThePaging_andNothingIsSaved_data();
    void user_endsThePaging_andNothingIsSaved();

private:
    // The last value recorded under the status key, as text; the tests compare whole user-facing
    // messages against it.
    QString status() const { return mRecorder->last(ChangeKey::status).toString(); }
    // The file the export is saved to, under the temporary home; status messages write it as
    // ~/Downloads/JIRA.csv.
    QString destination() const { return mHome->path() + QStringLiteral("/Downloads/JIRA.csv"); }
    void keepAnEarlierFile();
    // Returns "<missing>" when the file cannot be opened, so an absent file fails a comparison
    // visibly instead of reading as empty.
    QByteArray savedFile() const;
    // Starts an export whose first page holds as many issues as its address asks for.
    void receiveFirstPage(const QByteArray &firstPage, const QString &address = kExportLink);
    // Answers the page asked for; false when none was.
    bool answerPage(const FetchedResponse &response);
    // Returned by reference so that receiveFirstPage can clear it; after that it holds only the
    // addresses of pages 2 onward.
    QList<QUrl> &pageAddresses() { return mWindows->record.pageAddresses; }
};

// Set once for all tests; the en_US grouping gives the "1,226–1,250" and "1,250" that
// pageLimit_endsThePagingAndSaysSo expects in statuses.
void ExportPagingTest::initTestCase()
{
    // Counts as a user of this locale reads them, grouped.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void ExportPagingTest::init()
{
    // Each test gets a fresh model here; cleanup() stops it again.
    startModel();
    mModel->setSiteURLD(StringDictionary{{QStringLiteral("downloadCSV"), kSearchPage}});
    // The saved export feeds later figures (the workDays change checked in the first test); this
    // date is part of the model's state for them.
    mModel->setSprintEndDate(UtcTime::at(QDate(2020, 3, 27), QTime(17, 30)));
    // The query the export link names, so that the chain takes the link as its search's.
    mModel->setQueryText(QStringLiteral("project = ABC AND summary ~ \"a&b\""));
    recordNotifications();
}

void ExportPagingTest::cleanup()
{
    // Pairs with startModel() in init(), so nothing from one test's export carries into the next.
    stopModel();
}

void ExportPagingTest::keepAnEarlierFile()
{
    // The Downloads folder may not exist yet in the temporary home; mkpath creates it.
    QVERIFY(QDir().mkpath(QFileInfo(destination()).path()));
    QFile earlier(destination());
    // A non-zero write is needed, or the later comparison with kEarlierFile would prove nothing.
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write(kEarlierFile) > 0);
}

QByteArray ExportPagingTest::savedFile() const
{
    QFile file(destination());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Sequence: set the link the search page exports to, start the download, let the fake window
// finish loading, and wait for the page fetch of the link itself. The address list is then cleared
// and page 1 answered. The wait that follows returns once the request for page 2 is pending, so
// every caller starts with exactly one fetch queued and one address recorded.
void ExportPagingTest::receiveFirstPage(const QByteArray &firstPage, const QString &address)
{
    // The chain runs on the search page, whose CSV export links to address.
    mWindows->record.linkAddress = address;
    mModel->downloadCSV();
    mWindows->current->finishLoading();
    QTRY_COMPARE_WITH_TIMEOUT(mWindows->record.pageFetches.size(), 1, kTimeout);
    QCOMPARE(pageAddresses(), QList<QUrl>{QUrl(address)});
    pageAddresses().clear();
    QVERIFY(answerPage(page(firstPage)));
    QTRY_COMPARE_WITH_TIMEOUT(mWindows->record.pageFetches.size(), 1, kTimeout);
}

// Completes the oldest pending fetch. The false return when nothing is pending is what ends the
// loop in pageLimit_endsThePagingAndSaysSo.
bool ExportPagingTest::answerPage(const FetchedResponse &response)
{
    if (mWindows->record.pageFetches.isEmpty())
        return false;
    mWindows->record.pageFetches.takeFirst().completion(response);
    return true;
}

// Page 1 holds 3 issues, equal to tempMax=3, so page 2 is asked for with &pager/start=3; the
// status counts issues from start+1 to start+tempMax, so 4–6.
void ExportPagingTest::fullPages_areFollowedUntilAShortOne_andSavedAsOne()
{
    receiveFirstPage(kFirstPage);
    QCOMPARE(pageAddresses().constLast().toString(QUrl::FullyEncoded),
             kExportLink + QStringLiteral("&pager/start=3"));
    QCOMPARE(status(), QStringLiteral("Fetching issues 4–6…"));
    QVERIFY(mModel->isJiraBusy());

    // The issues of this page were in more sprints: a second "Sprint" column.
    QVERIFY(answerPage(page("\xEF\xBB\xBFIssue key,Sprint,Sprint,Created,Resolved\r\n"
                            "ABC-4,S2,S3,d4,\r\n"
                            "ABC-5,S3,,d5,r5\r\n"
                            "ABC-6,\"Two\r\nlines\",,d6,\r\n")));
    // Page 2 also holds three records (the quoted line break is inside one of them), so it is full
    // too: a third request follows with start=6.
    QCOMPARE(pageAddresses().size(), 2);
    QCOMPARE(pageAddresses().constLast().toString(QUrl::FullyEncoded),
             kExportLink + QStringLiteral("&pager/start=6"));
    QCOMPARE(status(), QStringLiteral("Fetching issues 7–9…"));

    QVERIFY(answerPage(page("\xEF\xBB\xBFIssue key,Sprint,Created,Resolved\r\n"
                            "ABC-7,S4,d7,r7\r\n")));
    QTRY_COMPARE_WITH_TIMEOUT(
        status(),
        QStringLiteral("Saved 7 issues to ~/Downloads/JIRA.csv (through the export menu)"),
        kTimeout);
    // The header gains the second Sprint column, and page 1's records get an empty field in it,
    // after their single Sprint value.
    QCOMPARE(savedFile(), QByteArray("\xEF\xBB\xBFIssue key,Sprint,Sprint,Created,Resolved\r\n"
                                     "ABC-1,S1,,d1,r1\r\n"
                                     "ABC-2,S1,,d2,\r\n"
                                     "ABC-3,\"S, 2\",,d3,r3\r\n"
                                     "ABC-4,S2,S3,d4,\r\n"
                                     "ABC-5,S3,,d5,r5\r\n"
                                     "ABC-6,\"Two\r\nlines\",,d6,\r\n"
                                     "ABC-7,S4,,d7,r7\r\n"));
    // Page 3 held one issue, fewer than 3, so no fourth page was asked for.
    QCOMPARE(pageAddresses().size(), 2);
    QCOMPARE(mWorkspace.openedFiles.size(), 1);
    // "Created" moved one column to the right with the merged header.
    QVERIFY(mRecorder->last(ChangeKey::workDays)
                .toString()
                .endsWith(QStringLiteral("\t=ROUND(E2-D2,0)")));
    QVERIFY(!mModel->isJiraBusy());
}

// In each row the second page ends the paging: it is short or empty, or it repeats page 1. The
// repeat is left out of the file, and the status warns that the export stops at tempMax.
void ExportPagingTest::pageAfterAFullOne_endsThePaging_data()
{
    QTest::addColumn<QByteArray>("secondPage");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("expected");
    const QString way = QStringLiteral(" (through the export menu)");
    const QString savedThree = QStringLiteral("Saved 3 issues to ~/Downloads/JIRA.csv");
    // Page 2 lacks page 1's leading bytes, yet the saved file keeps page 1's header unchanged and
    // appends the record as is, since the columns match.
    QTest::newRow("a shorter page")
        << QByteArray("Issue key,Sprint,Created,Resolved\r\nABC-4,S2,d4,\r\n")
        << kFirstPage + "ABC-4,S2,d4,\r\n"
        << QStringLiteral("Saved 4 issues to ~/Downloads/JIRA.csv") + way;
    QTest::newRow("an empty page") << QByteArray() << kFirstPage << savedThree + way;
    QTest::newRow("a page of the header alone")
        << QByteArray("Issue key,Sprint,Created,Resolved\r\n") << kFirstPage << savedThree + way;
    QTest::newRow("the first page again, from a server that does not page")
        << kFirstPage << kFirstPage
        << savedThree +
               QStringLiteral("; Jira may have left issues out, as its export stops at 3") + way;
}

void ExportPagingTest::pageAfterAFullOne_endsThePaging()
{
    QFETCH(QByteArray, secondPage);
    QFETCH(QByteArray, saved);
    QFETCH(QString, expected);
    receiveFirstPage(kFirstPage);
    QVERIFY(answerPage(page(secondPage)));
    QTRY_COMPARE_WITH_TIMEOUT(status(), expected, kTimeout);
    // One recorded address means only page 2 was requested after page 1.
    QCOMPARE(savedFile(), saved);
    QCOMPARE(pageAddresses().size(), 1);
    QCOMPARE(mWorkspace.openedFiles.size(), 1);
}

// Jira builds each page's header from that page's issues: a repeated column stands as often as the
// page needs and not at all when no issue of it has a value.
void ExportPagingTest::laterPage_withOtherRepeatedColumns_isMergedUnderItsTitles_data()
{
    // Page 2's columns are matched by title to the merged header. Missing columns get empty
    // fields, and new ones are added at the end.
    QTest::addColumn<QByteArray>("firstPage");
    QTest::addColumn<QByteArray>("secondPage");
    QTest::addColumn<QByteArray>("saved");
    const QByteArray twoSprints = "Issue key,Sprint,Sprint,Created\r\n"
                                  "ABC-1,S1,S2,d1\r\n"
                                  "ABC-2,S1,,d2\r\n"
                                  "ABC-3,S2,,d3\r\n";
    // Page 2's single Sprint value goes to the first Sprint column, and the second is left empty:
    // "ABC-4,S3,,d4".
    QTest::newRow("a repeated group shrinks")
        << twoSprints << QByteArray("Issue key,Sprint,Created\r\nABC-4,S3,d4\r\n")
        << twoSprints + "ABC-4,S3,,d4\r\n";
    QTest::newRow("a repeated group vanishes")
        << kFirstPage << QByteArray("Issue key,Created,Resolved\r\nABC-4,d4,\r\n")
        << kFirstPage + "ABC-4,,d4,\r\n";
    // New columns are appended after page 1's. Each earlier record gains two empty fields, and the
    // saved header keeps page 1's leading bytes.
    QTest::newRow("a repeated group appears that page 1 lacks")
        << kFirstPage
        << QByteArray("Issue key,Sprint,Created,Resolved,Labels,Labels\r\nABC-4,S2,d4,,l1,l2\r\n")
        << QByteArray("\xEF\xBB\xBFIssue key,Sprint,Created,Resolved,Labels,Labels\r\n"
                      "ABC-1,S1,d1,r1,,\r\n"
                      "ABC-2,S1,d2,,,\r\n"
                      "ABC-3,\"S, 2\",d3,r3,,\r\n"
                      "ABC-4,S2,d4,,l1,l2\r\n");
    // The link column is placed last, not where page 2 had it, so ABC-4's fields are reordered: an
    // empty Sprint, then d4, r4 and ABC-1.
    QTest::newRow("an issue-link column on the later page only, no sprint there")
        << kFirstPage
        << QByteArray("Issue key,Outward issue link (Blocks),Created,Resolved\r\n"
                      "ABC-4,ABC-1,d4,r4\r\n")
        << QByteArray(
               "\xEF\xBB\xBFIssue key,Sprint,Created,Resolved,Outward issue link (Blocks)\r\n"
               "ABC-1,S1,d1,r1,\r\n"
               "ABC-2,S1,d2,,\r\n"
               "ABC-3,\"S, 2\",d3,r3,\r\n"
               "ABC-4,,d4,r4,ABC-1\r\n");
    // The key column is known by its keys, whatever language its title is in.
    const QByteArray german = "Zusammenfassung,Schl\xC3\xBCssel,Sprint,Erstellt\r\n"
                              "Anmeldung,ABC-1,S1,d1\r\n"
                              "Export,ABC-2,S1,d2\r\n"
                              "Absturz,ABC-3,S2,d3\r\n";
    // Here the key column is second; it is found by its ABC-n values, and the missing Sprint is
    // filled with an empty field.
    QTest::newRow("titles in German, a group vanishing")
        << german << QByteArray("Zusammenfassung,Schl\xC3\xBCssel,Erstellt\r\nHilfe,ABC-4,d4\r\n")
        << german + "Hilfe,ABC-4,,d4\r\n";
}

void ExportPagingTest::laterPage_withOtherRepeatedColumns_isMergedUnderItsTitles()
{
    QFETCH(QByteArray, firstPage);
    QFETCH(QByteArray, secondPage);
    QFETCH(QByteArray, saved);
    receiveFirstPage(firstPage);
    QVERIFY(answerPage(page(secondPage)));
    // Every row has three issues on page 1 and one on page 2, so four are saved in each case.
    QTRY_COMPARE_WITH_TIMEOUT(
        status(),
        QStringLiteral("Saved 4 issues to ~/Downloads/JIRA.csv (through the export menu)"),
        kTimeout);
    QCOMPARE(savedFile(), saved);
}

void ExportPagingTest::pageLimit_endsThePagingAndSaysSo()
{
    constexpr int kPageSize = 25;
    // Swaps the link's trailing "3" for 25, so tempMax=25 and each numbered page is full.
    const QString address = kExportLink.chopped(1) + QString::number(kPageSize);
    receiveFirstPage(numberedPage(1, kPageSize), address);
    // The body is empty: the condition answers each pending request with the next full page of 25,
    // and the loop ends once no request is pending.
    for (int first = 1 + kPageSize; answerPage(page(numberedPage(first, kPageSize)));
         first += kPageSize) {
    }
    QTRY_VERIFY_WITH_TIMEOUT(!mModel->isJiraBusy(), kTimeout);
    // Page 1's address was cleared, so 49 later requests make 50 pages; the last starts at 1225,
    // and the status shows issues 1,226–1,250.
    QCOMPARE(pageAddresses().size(), 49);
    QCOMPARE(mRecorder->statuses().filter(QStringLiteral("Fetching")).constLast(),
             QStringLiteral("Fetching issues 1,226–1,250…"));
    QCOMPARE(status(), QStringLiteral("Saved 1,250 issues to ~/Downloads/JIRA.csv; Jira may have "
                                      "more, as an export stops after 50 pages (1,250 issues): "
                                      "narrow the query for the rest (through the export menu)"));
    QCOMPARE(ExportRecords::issueCount(savedFile()), 1250);
    QVERIFY(mLog->contains(QStringLiteral("The export stopped at its limit of 50 pages")));
}

// Status 401 asks the user to log in, status 0 passes on the network error text, and other codes
// are named. Pages that arrive but are not usable CSV use broken(), which also says the previous
// file is kept.
void ExportPagingTest::failingPage_failsTheWholeExport_data()
{
    QTest::addColumn<FetchedResponse>("response");
    QTest::addColumn<QString>("expected");
    QTest::newRow("server error")
        << FetchedResponse{false, {}, false, 500, QStringLiteral("Internal server error")}
        << QStringLiteral("Jira answered 500 to page 2 of the export; nothing was saved");
    QTest::newRow("session ended")
        << FetchedResponse{false, {}, false, 401, QStringLiteral("Host requires authentication")}
        << QStringLiteral(
               "Jira refused page 2 of the export (401): log in first; nothing was saved");
    QTest::newRow("timed out")
        << FetchedResponse{false, {}, false, 0, QStringLiteral("Operation canceled")}
        << QStringLiteral(
               "Page 2 of the export could not be fetched: Operation canceled; nothing was saved");
    const auto broken = [](const char *problem) -> QString {
        return QStringLiteral("Page 2 of the export ") + QLatin1String(problem) +
               QStringLiteral("; nothing was saved, the previous JIRA.csv is kept");
    };
    const QByteArray header = "\xEF\xBB\xBFIssue key,Sprint,Created,Resolved\r\n";
    QTest::newRow("a web page") << FetchedResponse{true, "<html></html>", true, 200, {}}
                                << broken("is a web page, not CSV (was the session signed out?)");
    QTest::newRow("the sign-in page sent as plain text")
        << FetchedResponse{true,
                           "\n<!DOCTYPE html>\n<html><head><title>Log in</title></head>"
                           "<body><form action=\"/login.jsp\"></form></body></html>\n",
                           false,
                           200,
                           {}}
        << broken("is a web page, not CSV (was the session signed out?)");
    QTest::newRow("ends inside a quoted field")
        << FetchedResponse{true, header + "ABC-4,\"S2,d4", false, 200, {}}
        << broken("ended in the middle of a record");
    QTest::newRow("ends before the last record's fields")
        << FetchedResponse{true, header + "ABC-4,S2,d4,\r\nABC-5,S", false, 200, {}}
        << broken("ended in the middle of a record");
    // The record has all four fields but no CRLF; because page 1 ends its records with one, the
    // page is taken as cut off.
    QTest::newRow("ends without the line end the first page has")
        << FetchedResponse{true, header + "ABC-4,S2,d4,r4", false, 200, {}}
        << broken("ended in the middle of a record");
    // The sixth field announces 500 bytes. The body is 3 leading bytes plus a 35-byte header line
    // plus a 14-byte record, so 52.
    QTest::newRow("fewer bytes than announced")
        << FetchedResponse{true, header + "ABC-4,S2,d4,\r\n", false, 200, {}, 500}
        << broken("stopped after 52 of the 500 bytes Jira announced");
    QTest::newRow("another export's columns")
        << FetchedResponse{true, "Key,Title\r\nABC-4,Four\r\n", false, 200, {}}
        << broken("has other columns than page 1");
    QTest::newRow("page 1's titles but its key column")
        << FetchedResponse{true, "Sprint,Created,Resolved\r\nS2,d4,\r\n", false, 200, {}}
        << broken("has other columns than page 1");
    // The first record is read as the header, which does not match page 1's titles.
    QTest::newRow("records without a header line")
        << FetchedResponse{true, "ABC-4,S2,d4,\r\nABC-5,S2,d5,\r\n", false, 200, {}}
        << broken("has other columns than page 1");
    QTest::newRow("a blank line where the header belongs")
        << FetchedResponse{true, "\r\nABC-4,S2,d4,\r\n", false, 200, {}}
        << broken("has no header line");
}

void ExportPagingTest::failingPage_failsTheWholeExport()
{
    QFETCH(FetchedResponse, response);
    QFETCH(QString, expected);
    keepAnEarlierFile();
    receiveFirstPage(kFirstPage);
    QVERIFY(answerPage(response));
    // Compared without a wait: the failure status is set by the time answerPage returns.
    QCOMPARE(status(), expected);
    QVERIFY(!mModel->isJiraBusy());
    QVERIFY(mLog->contains(QStringLiteral("The export failed at page 2; nothing was saved")));
    // Long enough for a save to have happened.
    QTest::qWait(200);
    QCOMPARE(savedFile(), kEarlierFile);
    QVERIFY(mWorkspace.openedFiles.isEmpty());
    // No page after the failing page 2 was requested.
    QCOMPARE(pageAddresses().size(), 1);
}

void ExportPagingTest::user_endsThePaging_andNothingIsSaved_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Stop") << Ending::Stop << QStringLiteral("Stopped");
    QTest::newRow("browser window closed")
        << Ending::WindowClosed << QStringLiteral("Stopped: the browser window was closed");
}

// A stop and a closed window behave alike: one stop of the pending fetch, no busy state, and the
// earlier file untouched.
void ExportPagingTest::user_endsThePaging_andNothingIsSaved()
{
    QFETCH(Ending, ending);
    QFETCH(QString, expected);
    keepAnEarlierFile();
    receiveFirstPage(kFirstPage);
    if (ending == Ending::Stop)
        mModel->stopJiraCommand();
    else
        mWindows->current->close();
    QCOMPARE(status(), expected);
    QVERIFY(!mModel->isJiraBusy());
    QCOMPARE(mWindows->record.fetchStops, 1);

    // The page that was on its way when the user ended it, full as it is, is nobody's now.
    QVERIFY(answerPage(page(numberedPage(4, 3))));
    QTest::qWait(200);
    QCOMPARE(pageAddresses().size(), 1);
    QCOMPARE(status(), expected);
    QCOMPARE(savedFile(), kEarlierFile);
    QVERIFY(mWorkspace.openedFiles.isEmpty());
}

QTEST_GUILESS_MAIN(ExportPagingTest)
#include "tst_exportpaging.moc"

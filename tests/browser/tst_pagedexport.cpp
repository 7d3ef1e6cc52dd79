// An export past the stand-in's cap, as a user meets it: the real browser window fetches the pages
// from the stand-in Jira, whose pages differ in their repeated columns as Jira's do, and the
// export lands merged in the temporary Downloads folder, or not at all.
#include "BrowserTestSupport.h"
#include "ChangeKeys.h"
#include "CsvScanner.h"
#include "StandinIssues.h"
#include "UtcTime.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

namespace {

// The name under which useTemplate stores the query template and then selects it. The two calls
// only need to agree on it.
const QString kTemplateName = QStringLiteral("Paged");
// Without a creation range the stand-in finds all eight of its issues: three pages of three.
const QString kAllIssues = QStringLiteral("project = ABC ORDER BY created ASC");
// ABC-104, ABC-105 and ABC-106: one page of three, full.
const QString kThreeIssues = QStringLiteral("project = ABC AND {created} ORDER BY created ASC");
// The stand-in's project of 2,345 generated issues.
const QString kBulkIssues = QStringLiteral("project = BULK ORDER BY key ASC");
// The export page size set on the server in init. With eight issues, the pages start at 0, 3 and
// 6, so the last request starts at 2 * kCap. For kThreeIssues, three issues fill the first page
// exactly, so the request at 3 comes back empty.
constexpr qsizetype kCap = 3;

// The saved CSV as a title record plus data records, each field reduced to its text. Titles can
// repeat, so a field is found by its position, never by its title alone.
struct ParsedExport
{
    QByteArrayList titles;
    QList<QByteArrayList> rows;
};

// Strips any byte order mark first, so the first title compares equal to plain text such as "Issue
// key". The first record read becomes the titles and every later record a row. Empty input leaves
// both lists empty.
ParsedExport parse(const QByteArray &csv)
{
    ParsedExport parsed;
    CsvScanner scanner(CsvScanner::withoutByteOrderMark(csv));
    CsvFields fields;
    while (scanner.nextRecord(fields)) {
        QByteArrayList texts;
        for (const QByteArrayView field : std::as_const(fields))
            texts.append(CsvScanner::fieldText(field));
        if (parsed.titles.isEmpty())
            parsed.titles = texts;
        else
            parsed.rows.append(texts);
    }
    return parsed;
}

// The row's fields under each occurrence of the title, in order.
QStringList fieldsUnder(const ParsedExport &parsed, const QByteArrayList &row,
                        const QByteArray &title)
{
    QStringList values;
    // Walks every title, so a repeated title yields one value per occurrence, left to right. For
    // titles Sprint, Key, Sprint it returns the row's fields 0 and 2. row.value(i) gives an empty
    // field where the row is shorter than the titles.
    for (qsizetype i = 0; i < parsed.titles.size(); ++i) {
        if (parsed.titles[i] == title)
            values.append(QString::fromUtf8(row.value(i)));
    }
    return values;
}

} // namespace

// Each test gets a fresh model from init. The observer keeps the latest status text, which the
// tests compare once the export has settled.
class TestPagedExport : public QObject, protected BrowserFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void threePages_mergeIntoTheIssuesUnderTheirTitles();
    void thousandsOfIssues_inThreePages_saveEveryIssueOnceInItsPlace();
    void failingSecondPage_savesNothing();
    void fullPageThenEmptyPage_savesTheFirstPage();

private:
    void useTemplate(const QString &queryTemplate);
    void logInAndExport();
    void verifyEveryIssueInItsPlace(const ParsedExport &saved, const QString &query);

    // Overwritten by every notification that carries a status, so only the final message is
    // checked.
    QString mStatus;
};

void TestPagedExport::initTestCase()
{
    QVERIFY(isReady());
}

void TestPagedExport::init()
{
    startModel();
    useStandinSites();
    mModel->setSprintEndDate(UtcTime::at(QDate(2020, 2, 28), QTime(17, 30)));
    // Notifications without a status key are skipped, so they cannot blank mStatus.
    mModel->addObserver(this, [this](const ModelNotification &notification) {
        const QVariant status = notification.userInfo.value(ChangeKey::status);
        if (status.isValid())
            mStatus = status.toString();
    });
    // The cap is set again for every test because the bulk test raises it to 1000; any failing
    // page left by an earlier test is reset too.
    mServer.setExportCap(kCap);
    mServer.setFailingExportPage(0);
    // Removes an earlier export, so a file read later was written by this test.
    QFile::remove(exportPath());
}

void TestPagedExport::cleanup()
{
    // The observer lambda captures this, so it is removed before the model stops.
    mModel->removeObserver(this);
    stopModel();
}

// Puts the template in the engineering queries, then selects the Engineering tab and the
// template's name, so the export runs that query.
void TestPagedExport::useTemplate(const QString &queryTemplate)
{
    mModel->setEngineeringQueryTextD(StringDictionary{{kTemplateName, queryTemplate}});
    mModel->setQueryTabIdentifier(QStringLiteral("Engineering"));
    mModel->setEngineeringQueryName(kTemplateName);
}

void TestPagedExport::logInAndExport()
{
    signIn([this] { mModel->jiraLogin(); });
    mModel->downloadCSV();
}

void TestPagedExport::threePages_mergeIntoTheIssuesUnderTheirTitles()
{
    useTemplate(kAllIssues);
    const int exportsBefore = mServer.exportRequestCount();
    logInAndExport();
    QTRY_COMPARE_WITH_TIMEOUT(mWorkspace.openedFiles.size(), 1, kBrowserTimeoutMs);
    QCOMPARE(mStatus,
             QStringLiteral("Saved 8 issues to ~/Downloads/JIRA.csv (through the export menu)"));
    // Eight issues at three a page take exactly three requests, starting at 0, 3 and 6.
    QCOMPARE(mServer.exportRequestCount() - exportsBefore, 3);
    QCOMPARE(mServer.lastExport().pageStart, 2 * kCap);

    // The query as the server received it; it regenerates each page's CSV for comparison.
    const QString query = mServer.lastExport().query;
    // The premise: the pages differ in how often they repeat a title.
    QVERIFY(StandinIssues::exportCsv(query, 0, kCap).split('\r').constFirst() !=
            StandinIssues::exportCsv(query, kCap, kCap).split('\r').constFirst());
    const ParsedExport saved = parse(fileContents(exportPath()));
    verifyEveryIssueInItsPlace(saved, query);
    // The merged header keeps three columns each for the repeated Sprint and Labels titles.
    QCOMPARE(saved.titles.count("Sprint"), 3);
    QCOMPARE(saved.titles.count("Labels"), 3);
}

// Jira's usual 1,000 a page; the pages gain and lose whole groups of columns.
void TestPagedExport::thousandsOfIssues_inThreePages_saveEveryIssueOnceInItsPlace()
{
    // At 1,000 a page, the 2,345 issues need requests at 0, 1000 and 2000.
    mServer.setExportCap(1000);
    useTemplate(kBulkIssues);
    const int exportsBefore = mServer.exportRequestCount();
    logInAndExport();
    QTRY_COMPARE_WITH_TIMEOUT(mWorkspace.openedFiles.size(), 1, kBrowserTimeoutMs);
    QCOMPARE(mStatus, QStringLiteral("Saved 2,345 issues to ~/Downloads/JIRA.csv (through the "
                                     "export menu)"));
    QCOMPARE(mServer.exportRequestCount() - exportsBefore, 3);
    const QString query = mServer.lastExport().query;
    // The header line of each of the three pages the server would send for this query.
    const QByteArrayList pageTitles = {StandinIssues::exportCsv(query, 0, 1000).split('\r')[0],
                                       StandinIssues::exportCsv(query, 1000, 1000).split('\r')[0],
                                       StandinIssues::exportCsv(query, 2000, 1000).split('\r')[0]};
    // The premise: a later page has groups the first lacks, and lacks one the first has.
    QVERIFY(!pageTitles[0].contains("Comment") && pageTitles[1].contains("Comment"));
    QVERIFY(pageTitles[0].contains("Sprint") && !pageTitles[2].contains("Sprint"));
    verifyEveryIssueInItsPlace(parse(fileContents(exportPath())), query);
}

// Rows are compared by index, so the saved order must match the server's issue order. The header,
// taken as a set, must equal the titles of the first issue. For each title, an issue's values are
// padded with empty fields to the header's count of that title. One Sprint value under three
// Sprint columns is expected as [value, "", ""].
void TestPagedExport::verifyEveryIssueInItsPlace(const ParsedExport &saved, const QString &query)
{
    const QList<StandinIssues::ExportedIssue> issues = StandinIssues::exportedIssues(query);
    QCOMPARE(saved.rows.size(), issues.size());
    QSet<QByteArray> issueTitles;
    for (const auto &[title, values] : issues.constFirst())
        issueTitles.insert(title);
    QCOMPARE(QSet<QByteArray>(saved.titles.cbegin(), saved.titles.cend()), issueTitles);
    for (qsizetype i = 0; i < issues.size(); ++i) {
        for (const auto &[title, values] : issues[i]) {
            // An issue's values first, then empty fields for the occurrences it has no value for.
            QStringList expected = values;
            while (expected.size() < saved.titles.count(title))
                expected.append(QString());
            QCOMPARE(fieldsUnder(saved, saved.rows[i], title), expected);
        }
    }
}

void TestPagedExport::failingSecondPage_savesNothing()
{
    useTemplate(kAllIssues);
    // The Downloads folder may not exist yet, because no export has run to create it.
    QVERIFY(QDir().mkpath(QFileInfo(exportPath()).path()));
    QFile earlier(exportPath());
    // Known contents that must survive the failed export unchanged.
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier export") > 0);
    earlier.close();
    mServer.setFailingExportPage(2);
    const int exportsBefore = mServer.exportRequestCount();
    logInAndExport();
    QTRY_COMPARE_WITH_TIMEOUT(
        mStatus, QStringLiteral("Jira answered 500 to page 2 of the export; nothing was saved"),
        kBrowserTimeoutMs);
    // Pages 1 and 2 are requested and page 2 fails, so no third request is made.
    QCOMPARE(mServer.exportRequestCount() - exportsBefore, 2);
    QCOMPARE(fileContents(exportPath()), QByteArray("earlier export"));
    QVERIFY(mWorkspace.openedFiles.isEmpty());
    // The failure also ends the model's busy state.
    QVERIFY(!mModel->isJiraBusy());
}

void TestPagedExport::fullPageThenEmptyPage_savesTheFirstPage()
{
    useTemplate(kThreeIssues);
    const int exportsBefore = mServer.exportRequestCount();
    logInAndExport();
    QTRY_COMPARE_WITH_TIMEOUT(mWorkspace.openedFiles.size(), 1, kBrowserTimeoutMs);
    QCOMPARE(mStatus,
             QStringLiteral("Saved 3 issues to ~/Downloads/JIRA.csv (through the export menu)"));
    // A full first page does not show that it is the last, so a second page at kCap is requested;
    // it comes back with an empty body.
    QCOMPARE(mServer.exportRequestCount() - exportsBefore, 2);
    QCOMPARE(mServer.lastExport().pageStart, kCap);
    QVERIFY(mServer.lastExport().body.isEmpty());
    // The saved file is the first page byte for byte.
    QCOMPARE(fileContents(exportPath()),
             StandinIssues::exportCsv(mServer.lastExport().query, 0, kCap));
}

QTEST_MAIN(TestPagedExport)
#include "tst_pagedexport.moc"

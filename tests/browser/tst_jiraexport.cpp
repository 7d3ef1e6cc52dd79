// The whole export as a user meets it: the model's commands drive the real browser window
// against the stand-in Jira, and the export lands in the temporary Downloads folder.
#include "BrowserSession.h"
#include "BrowserTestSupport.h"
#include "ChangeKeys.h"
#include "UtcTime.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

namespace {

// Used both as the dictionary key and as the selected query name, so the two always agree.
const QString kTemplateName = QStringLiteral("Created in sprint");

} // namespace

class TestJiraExport : public QObject, protected BrowserFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void export_afterLogin_savesTheServersCsvAndOpensIt();
    void export_withoutLogin_isAFailedFetchAndSavesNothing();
    void skipNoneFound_twoEmptySprints_findsTheThirdBack();
    void template_withQuotes_reachesTheSearchBoxUnchanged();
    void export_pageWithoutTheElements_logsAndBeeps();
    void issueLink_afterExport_showsThePageAndKeepsTheExport();
    void login_afterExport_neverBeeps();

private:
    void useTemplate(const QString &queryTemplate);
    void logIn();
    void exportOnce();
    void waitPastAChainStep();

    // Filled by the observer registered in init and cleared at the end of init, so it holds only
    // what the test itself caused.
    QStringList mWorkDays;
};

void TestJiraExport::initTestCase()
{
    // Stops the case at once when the browser support is not ready.
    QVERIFY(isReady());
}

void TestJiraExport::init()
{
    startModel();
    useStandinSites();
    // The observer is registered with this as its key; cleanup removes it by the same key before
    // the model stops.
    mModel->addObserver(this, [this](const ModelNotification &notification) {
        const QVariant line = notification.userInfo.value(ChangeKey::workDays);
        // Only notifications that carry a workDays entry are recorded; all others are ignored.
        if (line.isValid())
            mWorkDays.append(line.toString());
    });
    // With the template below, this end date makes {created} become created >= 2020-02-15 AND
    // created <= 2020-02-28, the two weeks up to that day.
    mModel->setSprintEndDate(UtcTime::at(QDate(2020, 2, 28), QTime(17, 30)));
    useTemplate(QStringLiteral("project = ABC AND {created} ORDER BY created ASC"));
    // Any earlier export is removed, so the tests that check for the file's absence see only what
    // this test saved.
    QFile::remove(exportPath());
    // Cleared last, after setup, so lines sent while setting up are not counted.
    mWorkDays.clear();
}

void TestJiraExport::cleanup()
{
    mModel->removeObserver(this);
    stopModel();
}

void TestJiraExport::useTemplate(const QString &queryTemplate)
{
    // The dictionary is replaced as a whole, so only this one template is on offer.
    mModel->setEngineeringQueryTextD(StringDictionary{{kTemplateName, queryTemplate}});
    mModel->setQueryTabIdentifier(QStringLiteral("Engineering"));
    // Clearing the name first makes the next call a change of value, even when kTemplateName was
    // already selected.
    mModel->setEngineeringQueryName(QString());
    mModel->setEngineeringQueryName(kTemplateName);
}

void TestJiraExport::exportOnce()
{
    logIn();
    mModel->downloadCSV();
    // The export counts as done once the saved file has been opened and a workDays line has come
    // back.
    QTRY_COMPARE_WITH_TIMEOUT(mWorkspace.openedFiles.size(), 1, kBrowserTimeoutMs);
    QTRY_VERIFY(!mWorkDays.isEmpty());
}

// Absence can only be shown by letting the chain's time pass: a chain would have typed into the
// page 0.3 s after its load, and failed there.
void TestJiraExport::waitPastAChainStep()
{
    // Waits one second, more than three times the 0.3 s at which a chain step would have typed
    // into the page.
    QTest::qWait(1000);
}

void TestJiraExport::logIn()
{
    signIn([this] { mModel->jiraLogin(); });
    QCOMPARE(mFactory.window->webView()->url(), mServer.searchURL());
}

void TestJiraExport::export_afterLogin_savesTheServersCsvAndOpensIt()
{
    logIn();
    mModel->downloadCSV();
    QTRY_COMPARE_WITH_TIMEOUT(mWorkspace.openedFiles.size(), 1, kBrowserTimeoutMs);

    QCOMPARE(mServer.lastExport().status, 200);
    const QByteArray served = mServer.lastExport().body;
    // The body has CRLF line ends, and the byte-for-byte comparison below shows the save kept
    // them.
    QVERIFY(served.contains("\r\n"));
    QFile saved(exportPath());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), served);
    // Both paths are made canonical, so a symbolic link in the temporary home still counts as the
    // same file.
    QCOMPARE(QDir(mWorkspace.openedFiles.constFirst()).canonicalPath(),
             QDir(exportPath()).canonicalPath());
    QTRY_VERIFY(!mWorkDays.isEmpty());
    // "Created" is the stand-in's eleventh title, column K, with "Resolved" beside it in L.
    QVERIFY2(mWorkDays.constLast().endsWith(QStringLiteral("\t=ROUND(L2-K2,0)")),
             qPrintable(mWorkDays.constLast()));
    // Sign-in and export share a single browser window.
    QCOMPARE(mFactory.created, 1);
}

void TestJiraExport::export_withoutLogin_isAFailedFetchAndSavesNothing()
{
    mModel->downloadCSV();
    QTRY_VERIFY_WITH_TIMEOUT(mLog->lines()
                                 .join(QLatin1Char('\n'))
                                 .contains(QStringLiteral("Error retrieving requested URL: ")),
                             kBrowserTimeoutMs);
    QCOMPARE(mServer.lastExport().status, 401);
    // The server's refusal is counted, not saved.
    QVERIFY(mLog->contains(QStringLiteral("Completion handler called with %1 data bytes")
                               .arg(QByteArray("You are not logged in.\n").size())));
    // After the refusal there is no file, nothing has been opened and no workDays line has been
    // sent.
    QVERIFY(!QFile::exists(exportPath()));
    QVERIFY(mWorkspace.openedFiles.isEmpty());
    QVERIFY(mWorkDays.isEmpty());
}

void TestJiraExport::skipNoneFound_twoEmptySprints_findsTheThirdBack()
{
    // The stand-in has no issue created between 2020-02-29 and 2020-03-27.
    mModel->setSprintEndDate(UtcTime::at(QDate(2020, 3, 27), QTime(17, 30)));
    // The sprint window steps back two weeks at a time: 03-14 to 03-27 is empty, then 02-29 to
    // 03-13 is empty, then 02-15 to 02-28 has issues, which makes three exports.
    mModel->setSkipNoneFound(true);
    logIn();
    const int exportsBefore = mServer.exportRequestCount();
    mModel->downloadCSV();
    // The timeout is tripled to allow for the three exports in a row.
    QTRY_COMPARE_WITH_TIMEOUT(mWorkspace.openedFiles.size(), 1, 3 * kBrowserTimeoutMs);

    QCOMPARE(mServer.exportRequestCount() - exportsBefore, 3);
    // Each step back moves the end date by fourteen days, 03-27 to 03-13 to 02-28, at the same
    // 17:30.
    QCOMPARE(mModel->sprintEndDate(),
             std::optional<QDateTime>(UtcTime::at(QDate(2020, 2, 28), QTime(17, 30))));
    QVERIFY(mServer.lastExport().query.contains(
        QStringLiteral("created >= 2020-02-15 AND created <= 2020-02-28")));
    QFile saved(exportPath());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), mServer.lastExport().body);
}

void TestJiraExport::template_withQuotes_reachesTheSearchBoxUnchanged()
{
    // In the JQL the C++ literal gives a\\b, so double quotes, single quotes and backslashes all
    // have to pass through the substitution and the typing unaltered.
    useTemplate(QStringLiteral("project = ABC AND summary ~ \"skip\" AND status != 'To Do' "
                               "AND text ~ 'a\\\\b' AND {created}"));
    const QString expected = QStringLiteral("project = ABC AND summary ~ \"skip\" AND "
                                            "status != 'To Do' AND text ~ 'a\\\\b' AND created "
                                            ">= 2020-02-15 AND created <= 2020-02-28");
    logIn();
    mModel->downloadCSV();
    QTRY_COMPARE_WITH_TIMEOUT(mWorkspace.openedFiles.size(), 1, kBrowserTimeoutMs);
    QCOMPARE(mServer.lastExport().query, expected);
    // Reads the value of the page's search box, to confirm that what was typed equals what the
    // server received.
    const ScriptOutcome box = runScriptSync(
        *mFactory.window, QStringLiteral("document.getElementById('advanced-search').value"));
    QCOMPARE(box.result.toString(), expected);
    QCOMPARE(mBeeper.beeps, 0);
}

void TestJiraExport::export_pageWithoutTheElements_logsAndBeeps()
{
    StringDictionary sites = *mModel->siteURLD();
    sites.insert(QStringLiteral("downloadCSV"), mServer.pageWithoutNavigatorURL().toString());
    mModel->setSiteURLD(sites);
    const int exportsBefore = mServer.exportRequestCount();
    mModel->downloadCSV();
    QTRY_COMPARE_WITH_TIMEOUT(mBeeper.beeps, 1, kBrowserTimeoutMs);
    // Passes the count taken before the command, so the fixture can confirm that the failed step
    // fetched no export.
    verifyFailedStepFetchedNothing(exportsBefore);
}

void TestJiraExport::issueLink_afterExport_showsThePageAndKeepsTheExport()
{
    exportOnce();
    WebViewWC &window = *mFactory.window;
    const QByteArray saved = fileContents(exportPath());
    // Copies of the saved file and the workDays lines, taken before the click, for comparison
    // afterwards.
    const QStringList workDays = mWorkDays;
    QTRY_VERIFY_WITH_TIMEOUT(
        runScriptSync(window, QStringLiteral("document.querySelector('#results a') !== null"))
            .result.toBool(),
        kBrowserTimeoutMs);
    const QUrl issue(
        runScriptSync(window, QStringLiteral("document.querySelector('#results a').href"))
            .result.toString());
    QVERIFY(issue.path().startsWith(QStringLiteral("/browse/ABC-")));
    // The load count before the click, so that exactly one new load can be expected.
    const int loads = mLog->count(QStringLiteral("Page finished loading"));

    runScriptSync(window, QStringLiteral("document.querySelector('#results a').click();"));
    QTRY_COMPARE_WITH_TIMEOUT(mLog->count(QStringLiteral("Page finished loading")), loads + 1,
                              kBrowserTimeoutMs);
    QCOMPARE(window.webView()->url(), issue);
    // The address bar follows navigation made inside the page, not just loads started from the
    // window.
    QCOMPARE(window.urlBar()->text(), issue.toString());
    waitPastAChainStep();
    // The load that followed the export must not start another export: the file, the opened files,
    // the workDays lines and the beep count all stay as they were.
    QCOMPARE(fileContents(exportPath()), saved);
    QCOMPARE(mWorkspace.openedFiles.size(), 1);
    QCOMPARE(mWorkDays, workDays);
    QCOMPARE(mBeeper.beeps, 0);
}

void TestJiraExport::login_afterExport_neverBeeps()
{
    exportOnce();
    // Logging in again after an export takes two loads: the login page, then the page reached
    // after the form is submitted.
    const int loads = mLog->count(QStringLiteral("Page finished loading"));
    mModel->jiraLogin();
    QTRY_COMPARE_WITH_TIMEOUT(mLog->count(QStringLiteral("Page finished loading")), loads + 1,
                              kBrowserTimeoutMs);
    submitLoginForm(*mFactory.window, QStringLiteral("dev.ben"));
    QTRY_COMPARE_WITH_TIMEOUT(mLog->count(QStringLiteral("Page finished loading")), loads + 2,
                              kBrowserTimeoutMs);
    waitPastAChainStep();
    QCOMPARE(mBeeper.beeps, 0);
    // Neither load may leave an error line in the log.
    QVERIFY(!mLog->lines().join(QLatin1Char('\n')).contains(QStringLiteral("Error ")));
}

QTEST_MAIN(TestJiraExport)
#include "tst_jiraexport.moc"

// The export on each form of Jira's issue navigator that users meet: the classic one of Jira 6
// and 7, Data Center's (asynchronous search, a results header drawn anew, the CSV dialog), its
// Basic mode, and Cloud's JQL editor. Real browser window, stand-in Jira over HTTP.
#include "BrowserTestSupport.h"
#include "ChangeKeys.h"
#include "UtcTime.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWebEngineView>

using Profile = StandinServer::Profile;

// Lets Profile serve as a column type for QTest's data tables and for QFETCH.
Q_DECLARE_METATYPE(StandinServer::Profile)

namespace {

// The stand-in's sprint of 2020-02-15 to 2020-02-28 holds three issues.
const QString kTemplate = QStringLiteral("project = ABC AND {created} ORDER BY created ASC");
// kTemplate with {created} filled in for the sprint ending 2020-02-28.
const QString kTyped = QStringLiteral("project = ABC AND created >= 2020-02-15 AND created <= "
                                      "2020-02-28 ORDER BY created ASC");

// Adds one row for each of the four navigator profiles. Each row carries the suffix that the
// saved-status line is expected to end with, and what names the row.
void addProfileRows(const char *what)
{
    QTest::addColumn<Profile>("profile");
    QTest::addColumn<QString>("way");
    QTest::addRow("classic, %s", what)
        << Profile::Classic << QStringLiteral(" (through the export menu)");
    QTest::addRow("Data Center, %s", what)
        << Profile::DataCenter << QStringLiteral(" (through Jira's export dialog)");
    QTest::addRow("Basic mode, %s", what)
        << Profile::Basic << QStringLiteral(" (through Jira's export dialog)");
    QTest::addRow("Cloud, %s", what)
        << Profile::Cloud
        << QStringLiteral(" (from Jira's export address, as Cloud's search has no export link)");
}

} // namespace

class TestJiraProfiles : public QObject, protected BrowserFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void export_landsWithTheTypedQuery_data();
    void export_landsWithTheTypedQuery();
    void export_searchSlowerThanTheFixedWait_exportsTheTypedQuery_data();
    void export_searchSlowerThanTheFixedWait_exportsTheTypedQuery();
    void search_withoutExport_endsOnTheResults_data();
    void search_withoutExport_endsOnTheResults();
    void stop_duringEachStep_endsTheCommand_data();
    void stop_duringEachStep_endsTheCommand();
    void page_withoutSearchBox_failsOrGoesDirect_data();
    void page_withoutSearchBox_failsOrGoesDirect();

private:
    // The latest status text sent by the model, as recorded by the observer.
    QString status() const { return mStatus; }
    void exportAndWait();
    QString mStatus;
    // Every status text in the order it arrived, so a passing step can still be found after later
    // ones.
    QStringList mStatuses;
};

void TestJiraProfiles::initTestCase()
{
    QVERIFY(isReady());
}

void TestJiraProfiles::init()
{
    // QFETCH in init reads the current test's row, so every data function here must add a profile
    // column, and each of them does.
    QFETCH(Profile, profile);
    mServer.setProfile(profile);
    mServer.setSearchPageTiming({});
    startModel();
    useStandinSites();
    mModel->setEngineeringQueryTextD(StringDictionary{{QStringLiteral("Sprint"), kTemplate}});
    mModel->setEngineeringQueryName(QStringLiteral("Sprint"));
    mModel->setSprintEndDate(UtcTime::at(QDate(2020, 2, 28), QTime(17, 30)));
    mStatuses.clear();
    mModel->addObserver(this, [this](const ModelNotification &notification) {
        const QVariant text = notification.userInfo.value(ChangeKey::status);
        if (text.isValid()) {
            mStatus = text.toString();
            mStatuses.append(mStatus);
        }
    });
    QFile::remove(exportPath());
    // Every test starts signed in.
    signIn([this] { mModel->jiraLogin(); });
}

void TestJiraProfiles::cleanup()
{
    mModel->removeObserver(this);
    stopModel();
}

void TestJiraProfiles::exportAndWait()
{
    mModel->downloadCSV();
    // Waits until the model is no longer busy, allowing three browser timeouts.
    QTRY_VERIFY_WITH_TIMEOUT(!mModel->isJiraBusy(), 3 * kBrowserTimeoutMs);
}

void TestJiraProfiles::export_landsWithTheTypedQuery_data()
{
    addProfileRows("export");
}

void TestJiraProfiles::export_landsWithTheTypedQuery()
{
    QFETCH(QString, way);
    exportAndWait();
    // Three issues fall in the sprint; the suffix records the route the profile's export took.
    QCOMPARE(status(), QStringLiteral("Saved 3 issues to ~/Downloads/JIRA.csv") + way);
    QCOMPARE(mServer.lastExport().query, kTyped);
    QCOMPARE(mServer.lastExport().delimiter, QStringLiteral(","));
    QCOMPARE(fileContents(exportPath()), mServer.lastExport().body);
    const QByteArray header =
        mServer.lastExport().body.left(mServer.lastExport().body.indexOf('\r'));
    // The header, up to the first carriage return, must be comma-separated with no semicolons.
    QVERIFY2(header.contains(",Created,") && !header.contains(';'), header.constData());
    QCOMPARE(mWorkspace.openedFiles.size(), 1);
    QCOMPARE(mBeeper.beeps, 0);
    // The command has ended: the user browses the page, and no load starts anything.
    const int loads = mLog->count(QStringLiteral("Page finished loading"));
    // Reloading by hand, then waiting 1.5 s, shows that an ended command is not started again by a
    // later page load.
    mFactory.window->webView()->reload();
    QTRY_COMPARE_WITH_TIMEOUT(mLog->count(QStringLiteral("Page finished loading")), loads + 1,
                              kBrowserTimeoutMs);
    QTest::qWait(1500);
    QVERIFY(!mModel->isJiraBusy());
    QCOMPARE(mWorkspace.openedFiles.size(), 1);
}

void TestJiraProfiles::export_searchSlowerThanTheFixedWait_exportsTheTypedQuery_data()
{
    addProfileRows("a 2.5 s search");
}

void TestJiraProfiles::export_searchSlowerThanTheFixedWait_exportsTheTypedQuery()
{
    QFETCH(QString, way);
    StandinPages::SearchPageTiming slow;
    // The search takes 2.5 s, and the export menu appears 400 ms after it.
    slow.searchDelayMs = 2500;
    slow.exportMenuDelayMs = 400;
    mServer.setSearchPageTiming(slow);
    // The navigator opens on another search, as Jira's opens on the one the user made last.
    mFactory.window->loadURL(mServer.searchURL().toString());
    // Waits until the navigator page is showing before the export begins on it.
    QTRY_VERIFY_WITH_TIMEOUT(
        mFactory.window->webView()->url().path().startsWith(QStringLiteral("/issues")),
        kBrowserTimeoutMs);
    exportAndWait();
    QCOMPARE(status(), QStringLiteral("Saved 3 issues to ~/Downloads/JIRA.csv") + way);
    QCOMPARE(mServer.lastExport().query, kTyped);
    QCOMPARE(fileContents(exportPath()), mServer.lastExport().body);
}

void TestJiraProfiles::search_withoutExport_endsOnTheResults_data()
{
    addProfileRows("search");
}

void TestJiraProfiles::search_withoutExport_endsOnTheResults()
{
    const int exportsBefore = mServer.exportRequestCount();
    mModel->jiraSearch();
    QTRY_VERIFY_WITH_TIMEOUT(!mModel->isJiraBusy(), 2 * kBrowserTimeoutMs);
    QCOMPARE(status(), QStringLiteral("Searched from 2020-02-15 to 2020-02-28; the results are in "
                                      "the browser window"));
    QCOMPARE(mServer.exportRequestCount(), exportsBefore);
    QCOMPARE(mBeeper.beeps, 0);
}

void TestJiraProfiles::stop_duringEachStep_endsTheCommand_data()
{
    QTest::addColumn<Profile>("profile");
    QTest::addColumn<QString>("step");
    // Makes rows for three profiles and four steps. Cloud skips the export-menu step, since it has
    // no export link, which leaves eleven rows; Basic mode is not covered here.
    for (const auto &[name, profile] :
         {std::pair{"classic", Profile::Classic}, std::pair{"Data Center", Profile::DataCenter},
          std::pair{"Cloud", Profile::Cloud}}) {
        for (const char *step :
             {"Typing the query…", "Searching…", "Opening the export menu…", "Exporting…"}) {
            if (profile == Profile::Cloud &&
                QString::fromUtf8(step).startsWith(QStringLiteral("Opening")))
                continue;
            QTest::addRow("%s, %s", name, step) << profile << QString::fromUtf8(step);
        }
    }
}

void TestJiraProfiles::stop_duringEachStep_endsTheCommand()
{
    QFETCH(QString, step);
    StandinPages::SearchPageTiming slow;
    slow.searchDelayMs = 1500;
    mServer.setSearchPageTiming(slow);
    // Held exports keep the Exporting step open long enough to be stopped.
    mServer.setExportsHeld(true);
    mModel->downloadCSV();
    // Stops only once this row's step has shown up in the status lines.
    QTRY_VERIFY_WITH_TIMEOUT(mStatuses.contains(step), 2 * kBrowserTimeoutMs);
    mModel->stopJiraCommand();
    // Read with no wait: stopping sets the status and clears the busy state at once.
    QCOMPARE(status(), QStringLiteral("Stopped"));
    QVERIFY(!mModel->isJiraBusy());
    // Waits 2.5 s, past the 1.5 s search delay, so a late search result would have had time to
    // change the status or save a file.
    QTest::qWait(2500);
    QCOMPARE(status(), QStringLiteral("Stopped"));
    QVERIFY(!QFile::exists(exportPath()));
    QCOMPARE(mBeeper.beeps, 0);
    // Held exports are released so that later exports are answered again.
    mServer.setExportsHeld(false);
}

void TestJiraProfiles::page_withoutSearchBox_failsOrGoesDirect_data()
{
    QTest::addColumn<Profile>("profile");
    QTest::addColumn<bool>("jiraPage");
    QTest::addColumn<QString>("expected");
    // The same missing search box gives two outcomes: a Jira page fails with a beep, while a page
    // of no known form falls back to the export address.
    QTest::newRow("a Jira page without navigator fails")
        << Profile::DataCenter << true << QStringLiteral("The search page has no search box");
    QTest::newRow("a page of no known form exports directly")
        << Profile::Classic << false
        << QStringLiteral("Saved 3 issues to ~/Downloads/JIRA.csv (from Jira's export address: "
                          "the page had no search box)");
}

void TestJiraProfiles::page_withoutSearchBox_failsOrGoesDirect()
{
    QFETCH(bool, jiraPage);
    QFETCH(QString, expected);
    // Shortens the wait for the search box to two seconds, so the failing row ends well within the
    // timeout.
    mModel->setStepPatience(std::chrono::seconds(2));
    StringDictionary sites = *mModel->siteURLD();
    sites.insert(
        QStringLiteral("downloadCSV"),
        (jiraPage ? mServer.pageWithoutNavigatorURL() : mServer.plainPageURL()).toString());
    mModel->setSiteURLD(sites);
    exportAndWait();
    QCOMPARE(status(), expected);
    QCOMPARE(mBeeper.beeps, jiraPage ? 1 : 0);
    // The file exists only for the row that fell back to the direct export.
    QCOMPARE(QFile::exists(exportPath()), !jiraPage);
}

QTEST_MAIN(TestJiraProfiles)
#include "tst_jiraprofiles.moc"

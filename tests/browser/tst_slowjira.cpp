// A busy Jira against the real browser window: a search page whose results and export menu come
// late. The chain waits for what it needs, never exports the search before, and gives up in time.
#include "BrowserTestSupport.h"
#include "ChangeKeys.h"

#include <QFile>
#include <QTest>

#include <chrono>

namespace {

// The query that the single export in the slow-search test must carry, as compared with
// lastExport().query.
const QString kQuery = QStringLiteral("project = ABC AND created >= 2020-02-15 AND created <= "
                                      "2020-02-28");

} // namespace

// Statuses are kept in arrival order, so a test can check a passing message such as "Waiting for
// Jira…" as well as the last one.
class TestSlowJira : public QObject, protected BrowserFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void slowMenu_exportSucceeds();
    void slowSearch_exportsTheNewQueryNeverThePrevious();
    void menuNeverFills_failsAfterTheLimit();
    void stop_whileWaiting_savesNothing();

private:
    void logIn();
    void useTiming(int searchDelayMs, int exportMenuDelayMs);
    // value() returns an empty string while no status has arrived, instead of indexing past the
    // end.
    QString status() const { return mStatuses.value(mStatuses.size() - 1); }

    QStringList mStatuses;
};

void TestSlowJira::initTestCase()
{
    QVERIFY(isReady());
}

void TestSlowJira::init()
{
    startModel();
    useStandinSites();
    useStandinSprint();
    mModel->addObserver(this, [this](const ModelNotification &notification) {
        const QVariant text = notification.userInfo.value(ChangeKey::status);
        if (text.isValid())
            mStatuses.append(text.toString());
    });
    QFile::remove(exportPath());
    // The fixture object persists from test to test, so the list is emptied here.
    mStatuses.clear();
}

void TestSlowJira::cleanup()
{
    mModel->removeObserver(this);
    // Timing is reset to no delays so the next test does not meet a slow server.
    useTiming(0, 0);
    stopModel();
}

void TestSlowJira::useTiming(int searchDelayMs, int exportMenuDelayMs)
{
    // The delays are in milliseconds. The tests pass -1 for a menu that never fills.
    mServer.setSearchPageTiming({searchDelayMs, exportMenuDelayMs});
}

void TestSlowJira::logIn()
{
    signIn([this] { mModel->jiraLogin(); });
}

void TestSlowJira::slowMenu_exportSucceeds()
{
    // The menu appears 1.5 s late: the export waits, says so, and completes without a beep.
    useTiming(0, 1500);
    logIn();
    mModel->downloadCSV();
    QTRY_COMPARE_WITH_TIMEOUT(
        status(),
        QStringLiteral("Saved 3 issues to ~/Downloads/JIRA.csv (through the export menu)"),
        kBrowserTimeoutMs);
    QVERIFY(mStatuses.contains(QStringLiteral("Waiting for Jira…")));
    QCOMPARE(mBeeper.beeps, 0);
    QCOMPARE(fileContents(exportPath()), mServer.lastExport().body);
}

void TestSlowJira::slowSearch_exportsTheNewQueryNeverThePrevious()
{
    // The results arrive 2.5 s late. Exactly one export request follows, and it carries kQuery.
    useTiming(2500, 0);
    logIn();
    const int exportsBefore = mServer.exportRequestCount();
    mModel->downloadCSV();
    QTRY_COMPARE_WITH_TIMEOUT(
        status(),
        QStringLiteral("Saved 3 issues to ~/Downloads/JIRA.csv (through the export menu)"),
        kBrowserTimeoutMs);
    // One export, of the query typed; the page's link named the empty search before it.
    QCOMPARE(mServer.exportRequestCount(), exportsBefore + 1);
    QCOMPARE(mServer.lastExport().query, kQuery);
    QCOMPARE(fileContents(exportPath()), mServer.lastExport().body);
    QCOMPARE(mBeeper.beeps, 0);
}

void TestSlowJira::menuNeverFills_failsAfterTheLimit()
{
    // A three-second patience makes the failure come well within kBrowserTimeoutMs; it beeps once.
    mModel->setStepPatience(std::chrono::seconds(3));
    useTiming(0, -1);
    logIn();
    const int exportsBefore = mServer.exportRequestCount();
    mModel->downloadCSV();
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("The search page has no CSV export"),
                              kBrowserTimeoutMs);
    QCOMPARE(mBeeper.beeps, 1);
    verifyFailedStepFetchedNothing(exportsBefore);
}

void TestSlowJira::stop_whileWaiting_savesNothing()
{
    useTiming(0, -1);
    logIn();
    mModel->downloadCSV();
    QTRY_VERIFY_WITH_TIMEOUT(mStatuses.contains(QStringLiteral("Waiting for Jira…")),
                             kBrowserTimeoutMs);
    // "Stopped" is compared right after the call, without waiting.
    mModel->stopJiraCommand();
    QCOMPARE(status(), QStringLiteral("Stopped"));
    // Past the time the menu's next look and the export would have taken.
    QTest::qWait(2000);
    QCOMPARE(status(), QStringLiteral("Stopped"));
    QCOMPARE(mBeeper.beeps, 0);
    QVERIFY(!QFile::exists(exportPath()));
}

QTEST_MAIN(TestSlowJira)
#include "tst_slowjira.moc"

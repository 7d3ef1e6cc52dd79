// Opening an issue of the sprint report in the browser window: where Jira shows it, and that it
// is browsing, not a command; and the saved export that the report follows.
#include "BrevantModel.h"
#include "ChangeKeys.h"
#include "FakeBrowserWindow.h"
#include "FakeModelFixture.h"
#include "IssueAddress.h"
#include "LogCapture.h"
#include "ModelFakes.h"
#include "NotificationRecorder.h"
#include "TemporaryHome.h"
#include "UtcTime.h"

#include <QTest>

using namespace Qt::StringLiterals;

class ShowIssueTest : public QObject, protected FakeModelFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void forKey_jiraPage_givesTheIssuePage_data();
    void forKey_jiraPage_givesTheIssuePage();
    void showIssue_loadsItsPageWithoutAChain();
    void showIssue_whileACommandRuns_isRefused();
    void showIssue_withoutAJiraAddress_saysSo();
    void export_saved_isAnnouncedForTheReport();
    void export_ofASearch_isNotAnnounced();

private:
};

void ShowIssueTest::init()
{
    startModel();
    mModel->setSiteURLD(
        StringDictionary{{u"jiraLogin"_s, u"https://jira.example.com/login.jsp"_s},
                         {u"jiraSearch"_s, u"https://jira.example.com/issues/"_s},
                         {u"downloadCSV"_s, u"https://jira.example.com/issues/"_s}});
    mModel->setSprintEndDate(UtcTime::at(QDate(2020, 2, 28), QTime(17, 30)));
    recordNotifications();
}

void ShowIssueTest::cleanup()
{
    stopModel();
}

void ShowIssueTest::forKey_jiraPage_givesTheIssuePage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("address");
    QTest::newRow("search page with a query")
        << u"https://jira.example.com/issues/?jql=project%20%3D%20ABC"_s << u"ABC-1"_s
        << u"https://jira.example.com/browse/ABC-1"_s;
    QTest::newRow("Jira under a context path")
        << u"https://example.com/jira/secure/IssueNavigator.jspa"_s << u"ABC-1"_s
        << u"https://example.com/jira/browse/ABC-1"_s;
    QTest::newRow("login page and a port") << u"http://127.0.0.1:8080/login.jsp"_s << u"ABC-1"_s
                                           << u"http://127.0.0.1:8080/browse/ABC-1"_s;
    QTest::newRow("another page: its folder")
        << u"https://example.com/tools/search.html"_s << u"ABC-1"_s
        << u"https://example.com/tools/browse/ABC-1"_s;
    QTest::newRow("blanks around the key") << u"https://jira.example.com/issues/"_s << u" ABC-7 "_s
                                           << u"https://jira.example.com/browse/ABC-7"_s;
    QTest::newRow("a key that would leave its segment")
        << u"https://jira.example.com/issues/"_s << u"../admin?x=1#top"_s
        << u"https://jira.example.com/browse/..%2Fadmin%3Fx%3D1%23top"_s;
    QTest::newRow("sign-in details are not passed on")
        << u"https://ana:secret@jira.example.com/issues/"_s << u"ABC-1"_s
        << u"https://jira.example.com/browse/ABC-1"_s;
    QTest::newRow("empty key") << u"https://jira.example.com/issues/"_s << u"  "_s << QString();
    QTest::newRow("no web page") << u"file:///home/ana/issues/"_s << u"ABC-1"_s << QString();
    QTest::newRow("no page at all") << QString() << u"ABC-1"_s << QString();
}

void ShowIssueTest::forKey_jiraPage_givesTheIssuePage()
{
    QFETCH(QString, page);
    QFETCH(QString, key);
    QFETCH(QString, address);
    QCOMPARE(IssueAddress::forKey(QUrl(page), key).toString(QUrl::FullyEncoded), address);
}

void ShowIssueTest::showIssue_loadsItsPageWithoutAChain()
{
    mModel->showIssue(u"ABC-105"_s);
    QCOMPARE(mWindows->record.loads, QStringList{u"https://jira.example.com/browse/ABC-105"_s});
    QVERIFY(!mWindows->record.shows.isEmpty());
    QCOMPARE(mRecorder->statuses().last(), u"Opening ABC-105 in the browser window"_s);
    // The issue page loads: nothing is typed into it.
    mWindows->current->finishLoading();
    QTest::qWait(700);
    QVERIFY(mWindows->record.scripts.isEmpty());
    QVERIFY(!mModel->isJiraBusy());
}

void ShowIssueTest::showIssue_whileACommandRuns_isRefused()
{
    mModel->downloadCSV();
    QVERIFY(mModel->isJiraBusy());
    mModel->showIssue(u"ABC-105"_s);
    QCOMPARE(mWindows->record.loads, QStringList{u"https://jira.example.com/issues/"_s});
    QCOMPARE(mRecorder->statuses().last(),
             u"A Jira command is still running; press Stop to end it first"_s);
}

void ShowIssueTest::showIssue_withoutAJiraAddress_saysSo()
{
    mModel->setSiteURLD(StringDictionary{{u"queryPage"_s, u"https://example.com/filters"_s}});
    mModel->showIssue(u"ABC-105"_s);
    QCOMPARE(mWindows->created, 0);
    QCOMPARE(mRecorder->statuses().last(),
             u"SiteURL.plist gives no Jira address to open ABC-105 at"_s);
    QCOMPARE(mLog->count(u"No Jira address to show the issue ABC-105 at"_s), 1);
}

void ShowIssueTest::export_saved_isAnnouncedForTheReport()
{
    mModel->downloadCSV();
    mModel->downloadReceivedData("Issue key,Created,Resolved\r\nABC-1,17/Feb/20 8:05 AM,\r\n");
    QTRY_VERIFY(mRecorder->last(ChangeKey::exportSaved).isValid());
    QCOMPARE(mRecorder->last(ChangeKey::exportSaved).toString(),
             mHome->path() + u"/Downloads/JIRA.csv"_s);
}

void ShowIssueTest::export_ofASearch_isNotAnnounced()
{
    mModel->jiraSearch();
    mModel->downloadReceivedData("Issue key,Created,Resolved\r\nABC-1,17/Feb/20 8:05 AM,\r\n");
    QTRY_VERIFY(!mModel->isJiraBusy());
    QVERIFY(!mRecorder->last(ChangeKey::exportSaved).isValid());
}

QTEST_GUILESS_MAIN(ShowIssueTest)
#include "tst_showissue.moc"

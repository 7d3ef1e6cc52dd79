// The status line as a user reads it in the main window, while the real browser window drives
// the stand-in Jira: saved, refused, stepping back over empty sprints, stopped, fetched in pages,
// cut off.
#include "BrevantWC.h"
#include "BrowserTestSupport.h"
#include "ChangeKeys.h"
#include "UtcTime.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Drives a real BrevantWC window built on the fixture's model; mModel, mServer, mFactory, signIn
// and exportPath are used here without being declared, so they come from BrowserFixture.
class TestStatusLine : public QObject, protected BrowserFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void export_afterLogin_saysWhereAndHowMany();
    void export_withoutLogin_saysLogInFirstAndKeepsTheFile();
    void skipNoneFound_twoEmptySprints_countsTheStepsBack();
    void stop_duringTheStepsBack_savesNothing();
    void export_pastTheCap_countsThePagesAndSavesThemAll();
    void searchWithSkipNoneFound_atTheCap_warnsOfLeftOutIssues();

private:
    void logIn();
    void pressExport();
    QString statusText() const;

    // Built in init on *mModel and destroyed in cleanup before stopModel, so the window never
    // outlives the running model it was built on.
    std::unique_ptr<BrevantWC> mWindow;
    // Every status the model announced, in order, including passing messages the label replaces
    // too fast to be polled; cleared in init and again where a test wants only the export's own
    // statuses.
    QStringList mStatuses;
};

void TestStatusLine::initTestCase()
{
    // A failure in initTestCase stops the whole run, so no test drives a browser that is not
    // ready.
    QVERIFY(isReady());
}

void TestStatusLine::init()
{
    startModel();
    useStandinSites();
    useStandinSprint();
    // Only notifications whose userInfo carries a status are recorded; any other notification is
    // ignored.
    mModel->addObserver(this, [this](const ModelNotification &notification) {
        const QVariant status = notification.userInfo.value(ChangeKey::status);
        if (status.isValid())
            mStatuses.append(status.toString());
    });
    mWindow = std::make_unique<BrevantWC>(*mModel);
    mWindow->show();
    // Two tests lower the cap to 2, so it is put back every time; with 1000 the three issues come
    // back in a single page.
    mServer.setExportCap(1000);
    // Clears any earlier run's export so the existence checks below speak only for this test.
    QFile::remove(exportPath());
    // Cleared after the window is shown, so statuses raised while the window was built are not
    // counted.
    mStatuses.clear();
}

void TestStatusLine::cleanup()
{
    // The observer's lambda captures this, so it is removed before the window and the model go.
    mModel->removeObserver(this);
    mWindow.reset();
    stopModel();
}

QString TestStatusLine::statusText() const
{
    return mWindow->findChild<QLabel *>(QStringLiteral("statusText"))->text();
}

void TestStatusLine::pressExport()
{
    QTest::mouseClick(mWindow->findChild<QPushButton *>(QStringLiteral("downloadCSVButton")),
                      Qt::LeftButton);
}

void TestStatusLine::logIn()
{
    // signIn gets the click on the login button as the step that starts the login.
    signIn([this] {
        QTest::mouseClick(mWindow->findChild<QPushButton *>(QStringLiteral("jiraLoginButton")),
                          Qt::LeftButton);
    });
}

void TestStatusLine::export_afterLogin_saysWhereAndHowMany()
{
    logIn();
    pressExport();
    // ABC-104, ABC-105 and ABC-106 were created from 2020-02-15 to 2020-02-28.
    QTRY_COMPARE_WITH_TIMEOUT(
        statusText(),
        QStringLiteral("Saved 3 issues to ~/Downloads/JIRA.csv (through the export menu)"),
        kBrowserTimeoutMs);
    // This interim status is only visible in the recorded list, since the final "Saved" text has
    // already replaced it on the label.
    QVERIFY(mStatuses.contains(QStringLiteral("Typing the query…")));
    QVERIFY(QFile::exists(exportPath()));
}

void TestStatusLine::export_withoutLogin_saysLogInFirstAndKeepsTheFile()
{
    // No logIn in this test, so the server refuses with 401; a file with known bytes is put in
    // place first so the test can show the refusal leaves it untouched.
    QVERIFY(QDir().mkpath(QFileInfo(exportPath()).path()));
    QFile earlier(exportPath());
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier export") > 0);
    earlier.close();
    pressExport();
    QTRY_COMPARE_WITH_TIMEOUT(statusText(),
                              QStringLiteral("Jira refused the export (401): log in first"),
                              kBrowserTimeoutMs);
    QFile kept(exportPath());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier export"));
}

void TestStatusLine::skipNoneFound_twoEmptySprints_countsTheStepsBack()
{
    // The stand-in has no issue created between 2020-02-29 and 2020-03-27.
    mModel->setSprintEndDate(UtcTime::at(QDate(2020, 3, 27), QTime(17, 30)));
    mModel->setSkipNoneFound(true);
    logIn();
    // Login statuses are dropped so the filter below sees only what the export said.
    mStatuses.clear();
    pressExport();
    // Three searches run in turn: 03-14 to 03-27 empty, 02-29 to 03-13 empty, then 02-15 to 02-28
    // with 3 issues, hence three times the usual timeout.
    QTRY_VERIFY_WITH_TIMEOUT(statusText().startsWith(QStringLiteral("Saved ")),
                             3 * kBrowserTimeoutMs);
    // The filter keeps only step-back messages, so this checks that there were exactly two,
    // counted 1 and 2 against the 49 shown, in that order.
    QCOMPARE(mStatuses.filter(QStringLiteral("No issues")),
             (QStringList{QStringLiteral("No issues from 2020-03-14 to 2020-03-27; trying the "
                                         "sprint before (1 of 49)"),
                          QStringLiteral("No issues from 2020-02-29 to 2020-03-13; trying the "
                                         "sprint before (2 of 49)")}));
    QCOMPARE(statusText(),
             QStringLiteral("Saved 3 issues to ~/Downloads/JIRA.csv (through the export menu)"));
}

void TestStatusLine::stop_duringTheStepsBack_savesNothing()
{
    mModel->setSprintEndDate(UtcTime::at(QDate(2020, 3, 27), QTime(17, 30)));
    mModel->setSkipNoneFound(true);
    logIn();
    pressExport();
    // Waits for the first step back so the stop lands in the middle of the chain.
    QTRY_VERIFY_WITH_TIMEOUT(statusText().endsWith(QStringLiteral("(1 of 49)")), kBrowserTimeoutMs);
    auto *stop = mWindow->findChild<QToolButton *>(QStringLiteral("stopButton"));
    QVERIFY(stop->isEnabled());
    QTest::mouseClick(stop, Qt::LeftButton);
    // Compared without waiting: the click alone must change the label and disable the button.
    QCOMPARE(statusText(), QStringLiteral("Stopped"));
    QVERIFY(!stop->isEnabled());
    // Long enough for the rest of a chain: it would have saved the third sprint back by now.
    QTest::qWait(3000);
    QCOMPARE(statusText(), QStringLiteral("Stopped"));
    // Nothing was saved, and the fixture still holds its browser window after the stop.
    QVERIFY(!QFile::exists(exportPath()));
    QVERIFY(mFactory.window);
}

void TestStatusLine::export_pastTheCap_countsThePagesAndSavesThemAll()
{
    // With a cap of 2 the three issues take two pages, 1–2 and then 3–4; the second page's status
    // is checked below.
    mServer.setExportCap(2);
    logIn();
    pressExport();
    QTRY_COMPARE_WITH_TIMEOUT(
        statusText(),
        QStringLiteral("Saved 3 issues to ~/Downloads/JIRA.csv (through the export menu)"),
        kBrowserTimeoutMs);
    QVERIFY(mStatuses.contains(QStringLiteral("Fetching issues 3–4…")));
}

void TestStatusLine::searchWithSkipNoneFound_atTheCap_warnsOfLeftOutIssues()
{
    // The search, unlike the export above, reports the 2 issues the capped export gave, and
    // because that count equals the cap it warns that issues may be missing.
    mServer.setExportCap(2);
    mModel->setSkipNoneFound(true);
    logIn();
    QTest::mouseClick(mWindow->findChild<QPushButton *>(QStringLiteral("jiraSearchButton")),
                      Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(statusText(),
                              QStringLiteral("Found 2 issues from 2020-02-15 to 2020-02-28; Jira "
                                             "may have left issues out, as its export stops at 2 "
                                             "(through the export menu)"),
                              kBrowserTimeoutMs);
}

QTEST_MAIN(TestStatusLine)
#include "tst_statusline.moc"

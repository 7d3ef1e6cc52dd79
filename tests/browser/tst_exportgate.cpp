// Only the export that a running command's own step asked for is an export. After a good export,
// nothing else a page or a user does in the browser window touches JIRA.csv, its formula or the
// desktop: a page script's click on a created link is refused as a download, a user's click on an
// attachment saves it under its own name, and a broken page of a paged export fails the export.
// Real browser window, stand-in Jira over HTTP.
#include "BrowserTestSupport.h"
#include "ChangeKeys.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QWebEngineView>

using HostileMode = StandinServer::HostileMode;
using Breakage = StandinServer::Breakage;

// Lets both enums serve as QTest data columns.
Q_DECLARE_METATYPE(StandinServer::HostileMode)
Q_DECLARE_METATYPE(StandinServer::Breakage)

namespace {

// Clicks the element as a user does, with the mouse on the web view, so that the page sees a
// trusted click.
void userClick(WebViewWC &window, const QString &element)
{
    // The script scrolls the element into view and returns its centre in view coordinates, rounded
    // to whole pixels.
    const ScriptOutcome where =
        runScriptSync(window, QStringLiteral("(function () { const e = %1; e.scrollIntoView();"
                                             " const r = e.getBoundingClientRect();"
                                             " return [Math.round(r.left + r.width / 2),"
                                             " Math.round(r.top + r.height / 2)]; })()")
                                  .arg(element));
    QVERIFY2(!where.failed, qPrintable(where.error));
    const QVariantList point = where.result.toList();
    QVERIFY(window.webView()->focusProxy());
    // The mouse events go to the view's focus proxy, which the check above requires to exist.
    QTest::mouseClick(window.webView()->focusProxy(), Qt::LeftButton, {},
                      QPoint(point.value(0).toInt(), point.value(1).toInt()));
}

QString attachmentLink(const QString &file)
{
    // A JavaScript expression that finds the attachment link whose decoded path ends in the file
    // name, so names with spaces also match.
    return QStringLiteral("Array.from(document.querySelectorAll('a.attachment-title')).find("
                          "function (a) { return decodeURIComponent(a.pathname).endsWith('/%1'); "
                          "})")
        .arg(file);
}

} // namespace

// init signs in before each test, so every test starts with a signed-in window and an empty
// Downloads folder.
class TestExportGate : public QObject, protected BrowserFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void pageScriptClick_afterAnExport_isRefusedAndChangesNothing_data();
    void pageScriptClick_afterAnExport_isRefusedAndChangesNothing();
    void userClickOnAnAttachment_savesItUnderItsOwnName_data();
    void userClickOnAnAttachment_savesItUnderItsOwnName();
    void userClickOnAnAttachment_afterASearchOnly_isNoExport();
    void brokenLaterPage_failsTheExportAndKeepsThePreviousFile_data();
    void brokenLaterPage_failsTheExportAndKeepsThePreviousFile();
    void linkWithEncodedCharacters_navigates();

private:
    void exportOnce();
    // JIRA.csv, the formula and the desktop are as the good export left them.
    void verifyExportUntouched();
    // mSaved holds JIRA.csv as the good export wrote it. mWorkDays collects each work-days line
    // the model reports, and mStatus holds the latest status text.
    QByteArray mSaved;
    QStringList mWorkDays;
    QString mStatus;
};

void TestExportGate::initTestCase()
{
    QVERIFY(isReady());
}

void TestExportGate::init()
{
    // Both export settings, which brokenLaterPage changes, are reset before the model starts.
    mServer.setExportCap(1000);
    mServer.setBrokenExportPage(0, Breakage::CutMidRecord);
    startModel();
    useStandinSites();
    useStandinSprint();
    mWorkDays.clear();
    // The observer records every work-days report and keeps the latest status; a good export adds
    // exactly one work-days line.
    mModel->addObserver(this, [this](const ModelNotification &notification) {
        const QVariant line = notification.userInfo.value(ChangeKey::workDays);
        if (line.isValid())
            mWorkDays.append(line.toString());
        const QVariant status = notification.userInfo.value(ChangeKey::status);
        if (status.isValid())
            mStatus = status.toString();
    });
    // Downloads starts empty, so after an export JIRA.csv is the only file in it.
    QDir(mHome.path() + QStringLiteral("/Downloads")).removeRecursively();
    // Sign-in is pressed through the model's own command.
    signIn([this] { mModel->jiraLogin(); });
}

void TestExportGate::cleanup()
{
    mModel->removeObserver(this);
    stopModel();
}

void TestExportGate::exportOnce()
{
    mModel->downloadCSV();
    // The export counts as done once the workspace has opened one file and the model is no longer
    // busy.
    QTRY_COMPARE_WITH_TIMEOUT(mWorkspace.openedFiles.size(), 1, kBrowserTimeoutMs);
    QTRY_VERIFY(!mModel->isJiraBusy());
    // The export's bytes are kept to compare against later.
    mSaved = fileContents(exportPath());
    QVERIFY(!mSaved.isEmpty());
    QCOMPARE(mWorkDays.size(), 1);
}

void TestExportGate::verifyExportUntouched()
{
    // The checks require the same bytes, still one work-days line and one opened file, and nothing
    // running.
    QCOMPARE(fileContents(exportPath()), mSaved);
    QCOMPARE(mWorkDays.size(), 1);
    QCOMPARE(mWorkspace.openedFiles.size(), 1);
    QVERIFY(!mModel->isJiraBusy());
}

void TestExportGate::pageScriptClick_afterAnExport_isRefusedAndChangesNothing_data()
{
    QTest::addColumn<HostileMode>("mode");
    // Three hostile pages, each trying to start a download from a script.
    QTest::newRow("a data: link to CSV") << HostileMode::DataLink;
    QTest::newRow("a link to an attachment") << HostileMode::AttachmentLink;
    QTest::newRow("a blob of CSV to download") << HostileMode::BlobDownload;
}

void TestExportGate::pageScriptClick_afterAnExport_isRefusedAndChangesNothing()
{
    QFETCH(HostileMode, mode);
    exportOnce();
    WebViewWC &window = *mFactory.window;
    // The hostile page loads in the same window, right after a good export.
    window.loadURL(mServer.hostilePageURL(mode).toString());
    QTRY_VERIFY_WITH_TIMEOUT(
        mLog->lines()
            .join(QLatin1Char('\n'))
            .contains(QStringLiteral("A download that no click of the user's started was refused")),
        kBrowserTimeoutMs);
    // The user is told of the refusal in the status line.
    QCOMPARE(mStatus, QStringLiteral("The page tried to download a file without a click of "
                                     "yours; it was refused"));
    verifyExportUntouched();
    // Nothing besides JIRA.csv was written to Downloads.
    QCOMPARE(QDir(mHome.path() + QStringLiteral("/Downloads")).entryList(QDir::Files),
             QStringList{QStringLiteral("JIRA.csv")});
}

void TestExportGate::userClickOnAnAttachment_savesItUnderItsOwnName_data()
{
    QTest::addColumn<QString>("file");
    // The names include one with a space and a .csv that could be mistaken for an export.
    for (const char *file : {"burndown.png", "release notes.pdf", "logs.zip", "firmware.bin",
                             "estimates.csv", "notes.txt"})
        QTest::newRow(file) << QString::fromUtf8(file);
}

void TestExportGate::userClickOnAnAttachment_savesItUnderItsOwnName()
{
    QFETCH(QString, file);
    exportOnce();
    WebViewWC &window = *mFactory.window;
    const int loads = mLog->count(QStringLiteral("Page finished loading"));
    window.loadURL(mServer.issueURL(QStringLiteral("ABC-101")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(mLog->count(QStringLiteral("Page finished loading")), loads + 1,
                              kBrowserTimeoutMs);
    const QString downloads = mHome.path() + QStringLiteral("/Downloads/");
    userClick(window, attachmentLink(file));
    QTRY_COMPARE_WITH_TIMEOUT(mStatus, QStringLiteral("Downloaded ~/Downloads/") + file,
                              kBrowserTimeoutMs);
    // The attachment is saved under its own name, and the export stays as it was.
    QVERIFY(QFileInfo(downloads + file).size() > 0);
    verifyExportUntouched();

    // Again: beside the first, never over it.
    const qsizetype dot = file.indexOf(QLatin1Char('.'));
    // The copy's name takes (2) before the first dot, so release notes.pdf becomes release notes
    // (2).pdf.
    const QString second = file.left(dot) + QStringLiteral(" (2)") + file.mid(dot);
    userClick(window, attachmentLink(file));
    QTRY_COMPARE_WITH_TIMEOUT(mStatus, QStringLiteral("Downloaded ~/Downloads/") + second,
                              kBrowserTimeoutMs);
    // The second download holds the same bytes as the first.
    QCOMPARE(fileContents(downloads + second), fileContents(downloads + file));
    verifyExportUntouched();
}

void TestExportGate::userClickOnAnAttachment_afterASearchOnly_isNoExport()
{
    // A search alone runs the model without any export, so there is no JIRA.csv.
    mModel->jiraSearch();
    QTRY_VERIFY_WITH_TIMEOUT(!mModel->isJiraBusy(), kBrowserTimeoutMs);
    WebViewWC &window = *mFactory.window;
    window.loadURL(mServer.issueURL(QStringLiteral("ABC-101")).toString());
    // The test waits until the issue page's attachment links exist before clicking.
    QTRY_VERIFY_WITH_TIMEOUT(
        runScriptSync(window, QStringLiteral("document.querySelector('a.attachment-title') !== "
                                             "null"))
            .result.toBool(),
        kBrowserTimeoutMs);
    userClick(window, attachmentLink(QStringLiteral("estimates.csv")));
    QTRY_COMPARE_WITH_TIMEOUT(mStatus, QStringLiteral("Downloaded ~/Downloads/estimates.csv"),
                              kBrowserTimeoutMs);
    // Even a CSV attachment saved after a search adds no work-days line, writes no JIRA.csv and
    // opens nothing.
    QVERIFY(mWorkDays.isEmpty());
    QVERIFY(!QFile::exists(exportPath()));
    QVERIFY(mWorkspace.openedFiles.isEmpty());
}

void TestExportGate::brokenLaterPage_failsTheExportAndKeepsThePreviousFile_data()
{
    QTest::addColumn<Breakage>("breakage");
    QTest::addColumn<QString>("problem");
    // Each problem is a regular expression for the middle of the status. The sign-in case is
    // escaped because of its parentheses and question mark.
    QTest::newRow("cut in the middle of a record")
        << Breakage::CutMidRecord << QStringLiteral("ended in the middle of a record");
    QTest::newRow("connection closed before the announced length")
        << Breakage::ShortBody
        << QStringLiteral("(stopped after \\d+ of the \\d+ bytes Jira announced|could not be "
                          "fetched: .+)");
    QTest::newRow("the sign-in page as plain text")
        << Breakage::SignInPage
        << QRegularExpression::escape(
               QStringLiteral("is a web page, not CSV (was the session signed out?)"));
}

void TestExportGate::brokenLaterPage_failsTheExportAndKeepsThePreviousFile()
{
    QFETCH(Breakage, breakage);
    QFETCH(QString, problem);
    exportOnce();
    // The second export runs against the changed server, with page 2 broken as the data row asks.
    mServer.setExportCap(2);
    mServer.setBrokenExportPage(2, breakage);
    mModel->downloadCSV();
    // The test waits on the start of the status, then matches the whole of it.
    QTRY_VERIFY2_WITH_TIMEOUT(
        mStatus.startsWith(QStringLiteral("Page 2 of the export")),
        qPrintable(mStatus + QLatin1Char('\n') + mLog->lines().join(QLatin1Char('\n'))),
        kBrowserTimeoutMs);
    QVERIFY2(QRegularExpression(QStringLiteral("^Page 2 of the export ") + problem +
                                QStringLiteral("; nothing was saved"))
                 .match(mStatus)
                 .hasMatch(),
             qPrintable(mStatus));
    QVERIFY(mLog->contains(QStringLiteral("The export failed at page 2; nothing was saved")));
    // A short wait gives any late write time to arrive before the first export is checked as
    // unchanged.
    QTest::qWait(300);
    verifyExportUntouched();
}

void TestExportGate::linkWithEncodedCharacters_navigates()
{
    WebViewWC &window = *mFactory.window;
    // The issue page's link with percent-encoded characters must navigate, and the target page
    // must show the decoded text.
    window.loadURL(mServer.issueURL(QStringLiteral("ABC-101")).toString());
    QTRY_VERIFY_WITH_TIMEOUT(
        runScriptSync(window, QStringLiteral("document.getElementById('encoded-link') !== null"))
            .result.toBool(),
        kBrowserTimeoutMs);
    runScriptSync(window, QStringLiteral("document.getElementById('encoded-link').click();"));
    QTRY_COMPARE_WITH_TIMEOUT(
        runScriptSync(window,
                      QStringLiteral("(document.getElementById('focus') || {}).textContent"))
            .result.toString(),
        QStringLiteral("Focus: ä x"), kBrowserTimeoutMs);
    // No address may be rejected as invalid along the way.
    QVERIFY(!mLog->lines().join(QLatin1Char('\n')).contains(QStringLiteral("Not a valid address")));
}

QTEST_MAIN(TestExportGate)
#include "tst_exportgate.moc"

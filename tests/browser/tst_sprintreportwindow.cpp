// The sprint report window as a user meets it: it follows an export from the stand-in Jira,
// copies its line, opens an issue in the browser window, says plainly what it cannot measure, and
// lets go of an export that does not come.
#include "BrevantWC.h"
#include "BrowserTestSupport.h"
#include "SprintReportWC.h"

#include <QChartView>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QThreadPool>
#include <QWebEngineView>

#include <sys/stat.h>

// Each test builds a fresh model and shows the main window on it; report() is that window's sprint
// report.
class TestSprintReportWindow : public QObject, protected BrowserFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void export_fromJira_showsItsNumbersAndCopiesTheLine();
    void doubleClick_onAnIssue_opensItInTheBrowserWindow();
    void openedFile_withoutCreated_saysSo();
    void openedFile_isAnalysedWhileTheWindowShowsProgress();
    void blockingExport_stopped_windowClosesBeforeItEnds_data();
    void blockingExport_stopped_windowClosesBeforeItEnds();
    void report_atDefaultSize_showsChartBesideTable();

private:
    void exportFromJira();
    QString text(const QString &objectName) const;
    SprintReportWC &report() const { return mWindow->sprintReport(); }
    QString writeFile(const QByteArray &contents) const;

    // Reset in cleanup before stopModel, since the window is built on *mModel.
    std::unique_ptr<BrevantWC> mWindow;
};

void TestSprintReportWindow::initTestCase()
{
    QVERIFY(isReady());
}

void TestSprintReportWindow::init()
{
    startModel();
    useStandinSites();
    useStandinSprint();
    mWindow = std::make_unique<BrevantWC>(*mModel);
    mWindow->show();
}

void TestSprintReportWindow::cleanup()
{
    mWindow.reset();
    stopModel();
}

QString TestSprintReportWindow::text(const QString &objectName) const
{
    return report().findChild<QLabel *>(objectName)->text();
}

// Every call writes the same opened.csv in mHome, replacing it. It returns an empty string if the
// file cannot be opened or is written short.
QString TestSprintReportWindow::writeFile(const QByteArray &contents) const
{
    const QString path = mHome.path() + QStringLiteral("/opened.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        return {};
    return path;
}

// The spy exists before the download click, so a reportShown emitted during the export is not
// missed. The report button then brings up the window.
void TestSprintReportWindow::exportFromJira()
{
    signIn([this] {
        QTest::mouseClick(mWindow->findChild<QPushButton *>(QStringLiteral("jiraLoginButton")),
                          Qt::LeftButton);
    });
    QSignalSpy shown(&report(), &SprintReportWC::reportShown);
    QTest::mouseClick(mWindow->findChild<QPushButton *>(QStringLiteral("downloadCSVButton")),
                      Qt::LeftButton);
    QVERIFY(shown.wait(kBrowserTimeoutMs));
    QTest::mouseClick(mWindow->findChild<QPushButton *>(QStringLiteral("sprintReportButton")),
                      Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(&report()));
}

void TestSprintReportWindow::export_fromJira_showsItsNumbersAndCopiesTheLine()
{
    exportFromJira();
    // ABC-104 took 3 d 9 h (3 days), ABC-105 9 d 22 h (10 days), ABC-106 is still open:
    // median 6.5, rank 0.85 gives 3 + 0.85 × 7.
    QCOMPARE(text(QStringLiteral("reportTitle")), QStringLiteral("Days from Created to Resolved"));
    QStringList numbers;
    for (const char *name : {"reportIssueCount", "reportDone", "reportOpen", "reportMedian",
                             "reportPercentile85", "reportMaximum"})
        numbers.append(text(QLatin1StringView(name)));
    // The labels are read in a fixed order: count, done, open, median, 85th percentile, maximum.
    // 8.95 is 3 + 5.95.
    QCOMPARE(numbers,
             (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"),
                          QStringLiteral("6.5"), QStringLiteral("8.95"), QStringLiteral("10")}));
    // A screen reader says the caption with the figure.
    QCOMPARE(report().findChild<QLabel *>(QStringLiteral("reportPercentile85"))->accessibleName(),
             QStringLiteral("85th percentile days: 8.95"));
    const auto *issues = report().findChild<QTableView *>(QStringLiteral("reportIssues"));
    QCOMPARE(issues->model()->rowCount(), 3);
    // Slowest first: ABC-105 at 10 days is row 0. The open ABC-106 is last, with "open" in column
    // 2.
    QCOMPARE(issues->model()->index(0, 0).data().toString(), QStringLiteral("ABC-105"));
    QCOMPARE(issues->model()->index(2, 2).data().toString(), QStringLiteral("open"));

    QTest::mouseClick(report().findChild<QPushButton *>(QStringLiteral("copyReportButton")),
                      Qt::LeftButton);
    // The copied line is tab-separated: range start, range end, count, done, median, 85th
    // percentile and maximum. The open count is not in it.
    QCOMPARE(mClipboard.contents, QStringLiteral("2020-02-15\t2020-02-28\t3\t2\t6.5\t8.95\t10"));
}

void TestSprintReportWindow::doubleClick_onAnIssue_opensItInTheBrowserWindow()
{
    exportFromJira();
    auto *issues = report().findChild<QTableView *>(QStringLiteral("reportIssues"));
    // Row 0's key cell, ABC-105.
    const QRect slowest = issues->visualRect(issues->model()->index(0, 0));
    // A double click is two clicks and the double-click event, as the toolkit sees it.
    QTest::mouseClick(issues->viewport(), Qt::LeftButton, {}, slowest.center());
    QTest::mouseDClick(issues->viewport(), Qt::LeftButton, {}, slowest.center());
    // The browser window must reach the issue's path and then show a title naming it.
    QTRY_COMPARE_WITH_TIMEOUT(mFactory.window->webView()->url().path(),
                              QStringLiteral("/browse/ABC-105"), kBrowserTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(mFactory.window->webView()->title().contains(u"ABC-105"),
                             kBrowserTimeoutMs);
}

void TestSprintReportWindow::openedFile_withoutCreated_saysSo()
{
    // Has Resolved but no Created column.
    const QString path = writeFile("Issue key,Summary,Resolved\r\nA-1,x,17/Feb/20 8:05 AM\r\n");
    QSignalSpy shown(&report(), &SprintReportWC::reportShown);
    report().showExport(path);
    QVERIFY(shown.wait());
    QCOMPARE(text(QStringLiteral("reportMessage")),
             QStringLiteral("The export has no \"Created\" column, so there is no span to "
                            "measure."));
    // With nothing measured, there is no line to copy.
    QVERIFY(!report().findChild<QPushButton *>(QStringLiteral("copyReportButton"))->isEnabled());
}

void TestSprintReportWindow::openedFile_isAnalysedWhileTheWindowShowsProgress()
{
    // 200,000 rows, each spanning 3 days 12 hours, which the report counts as a maximum of 4. The
    // quoted summary holds a comma inside its field.
    QByteArray csv = "Issue key,Summary,Created,Resolved\n";
    for (int i = 0; i < 200000; ++i)
        csv +=
            "A-" + QByteArray::number(i) + ",\"work, item\",17/Feb/20 8:05 AM,20/Feb/20 8:05 PM\n";
    const QString path = writeFile(csv);
    QSignalSpy shown(&report(), &SprintReportWC::reportShown);
    report().present();
    report().showExport(path);
    // The window is back in the user's hands before the analysis ends.
    QVERIFY(report().findChild<QProgressBar *>(QStringLiteral("reportProgress"))->isVisible());
    QCOMPARE(shown.count(), 0);
    QVERIFY(shown.wait(kBrowserTimeoutMs));
    QCOMPARE(report().report().issues, 200000);
    QCOMPARE(report().report().statistics->maximum, 4);
}

void TestSprintReportWindow::blockingExport_stopped_windowClosesBeforeItEnds_data()
{
    // Each row stops the analysis differently: Cancel before closing, or closing alone.
    QTest::addColumn<bool>("byCancel");
    QTest::newRow("Cancel, then close") << true;
    QTest::newRow("closed while loading") << false;
}

// A named pipe is an export whose reading blocks until someone writes to it, as a file on a
// stalled network share does.
void TestSprintReportWindow::blockingExport_stopped_windowClosesBeforeItEnds()
{
    QFETCH(bool, byCancel);
    const QString path = mHome.path() + QStringLiteral("/stalled.csv");
    // mkfifo fails if the path exists, so anything left there by an earlier row is removed.
    QFile::remove(path);
    // Reading the pipe blocks until a writer opens it and writes.
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QSignalSpy shown(&report(), &SprintReportWC::reportShown);
    report().present();
    report().showExport(path);
    auto *cancel = report().findChild<QPushButton *>(QStringLiteral("cancelAnalysisButton"));
    QVERIFY(cancel->isVisible());
    if (byCancel) {
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(text(QStringLiteral("reportMessage")).contains(u"stalled.csv was cancelled"));
    }
    // close() succeeds while the read is still stuck. Both rows then show the cancelled message.
    QVERIFY(report().close());
    QVERIFY(!report().isVisible());
    QVERIFY(text(QStringLiteral("reportMessage")).contains(u"stalled.csv was cancelled"));

    // The export comes after all: the stopped analysis ends and reports nothing.
    QFile writer(path);
    // Opening the writer and writing releases the blocked read.
    QVERIFY(writer.open(QIODevice::WriteOnly));
    writer.write("Issue key,Created,Resolved\nA-1,17/Feb/20 8:05 AM,20/Feb/20 8:05 AM\n");
    writer.close();
    // Waits for the pool's threads to finish, then delivers any result they queued. Nothing may be
    // shown or kept.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(shown.count(), 0);
    QVERIFY(report().report().rows.isEmpty());
}

void TestSprintReportWindow::report_atDefaultSize_showsChartBesideTable()
{
    QByteArray csv = "Issue key,Summary,Created,Resolved\n";
    // Nine issues created on 1 Mar and resolved on 11 to 19 Mar, so they take 10 to 18 days. Each
    // summary is 300 characters.
    for (int day = 1; day <= 9; ++day) {
        csv += "A-" + QByteArray::number(day) + ",\"" + QByteArray(300, 'x') +
               "\",01/Mar/20 8:00 AM,1" + QByteArray::number(day) + "/Mar/20 8:00 AM\n";
    }
    QSignalSpy shown(&report(), &SprintReportWC::reportShown);
    report().present();
    report().showExport(writeFile(csv));
    QVERIFY(shown.wait(kBrowserTimeoutMs));
    QVERIFY(QTest::qWaitForWindowExposed(&report()));
    const auto *chart = report().findChild<QChartView *>(QStringLiteral("reportChart"));
    const auto *issues = report().findChild<QTableView *>(QStringLiteral("reportIssues"));
    QVERIFY(chart->isVisible() && issues->isVisible());
    // Each widget's rectangle in the report's coordinates. They must not overlap, must lie inside
    // the report, and must each be at least 250 pixels wide.
    const QRect chartArea(chart->mapTo(&report(), QPoint()), chart->size());
    const QRect issuesArea(issues->mapTo(&report(), QPoint()), issues->size());
    QVERIFY(!chartArea.intersects(issuesArea));
    QVERIFY(report().rect().contains(chartArea) && report().rect().contains(issuesArea));
    QVERIFY(chartArea.width() >= 250 && issuesArea.width() >= 250);
    // Slowest first: A-9 took 18 days.
    QCOMPARE(issues->model()->index(0, 0).data().toString(), QStringLiteral("A-9"));
}

QTEST_MAIN(TestSprintReportWindow)
#include "tst_sprintreportwindow.moc"

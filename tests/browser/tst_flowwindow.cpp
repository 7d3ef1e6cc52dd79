// The Flow window as a user meets it: signed in to the stand-in in the browser window, a refresh
// reads the histories through Jira's REST API in either shape, and the window shows the figures
// worked out by hand beside the stand-in's data, its three charts, copies and saves them.
#include "BrevantWC.h"
#include "BrowserTestSupport.h"
#include "FlowWC.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include <algorithm>

// Fixture for the Flow window: each test gets a freshly started model and a shown BrevantWC main
// window built on it, and the window is torn down before the model stops.
class TestFlowWindow : public QObject, protected BrowserFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void refresh_eachShape_showsHandWorkedFiguresAndCharts_data();
    void refresh_eachShape_showsHandWorkedFiguresAndCharts();
    void refresh_notSignedIn_offersToSignIn();
    void stop_duringRefresh_keepsTheStoreAsItWas();

private:
    FlowWC &openFlowWindow();
    void refreshAndWait(FlowWC &flow);
    QString text(const FlowWC &flow, const QString &objectName) const;

    // Built in init on *mModel and reset in cleanup before stopModel(), so the window never
    // outlives the model it refers to.
    std::unique_ptr<BrevantWC> mWindow;
};

namespace {

// Returns the first series of the view's chart as a scatter series. It returns null when the chart
// has no series or the first one is of another kind, so the tests rely on the issues' points being
// added before any percentile line.
QScatterSeries *issuesOf(const QChartView *view)
{
    const QList<QAbstractSeries *> series = view->chart()->series();
    return series.isEmpty() ? nullptr : qobject_cast<QScatterSeries *>(series.constFirst());
}

} // namespace

void TestFlowWindow::initTestCase()
{
    // Fails the whole case at once when the browser support of the fixture is not ready, rather
    // than letting every test time out.
    QVERIFY(isReady());
}

void TestFlowWindow::init()
{
    startModel();
    useStandinSites();
    mWindow = std::make_unique<BrevantWC>(*mModel);
    mWindow->show();
    // As the user edited it in the main window.
    mModel->setQueryText(QStringLiteral("project = ABC ORDER BY key"));
}

void TestFlowWindow::cleanup()
{
    // The window goes first because it holds a reference to *mModel, which stopModel() ends.
    mWindow.reset();
    stopModel();
}

FlowWC &TestFlowWindow::openFlowWindow()
{
    // The Flow window is reached the way a user reaches it, through the main window's action, and
    // only then fetched from the main window.
    mWindow->findChild<QAction *>(QStringLiteral("actionFlowMetrics"))->trigger();
    FlowWC &flow = mWindow->flowMetrics();
    // QVERIFY returns from the function it sits in, and this function must return a reference, so
    // the check is wrapped in a lambda that returns void.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(&flow)); }();
    auto *period = flow.findChild<QComboBox *>(QStringLiteral("flowPeriod"));
    // Picks the period by its visible text; findText gives -1 when no item has that text, and
    // setCurrentIndex(-1) leaves the combo box with no selection.
    period->setCurrentIndex(period->findText(QStringLiteral("All done work")));
    return flow;
}

void TestFlowWindow::refreshAndWait(FlowWC &flow)
{
    // The spy is made before the click, so a refreshEnded emitted while the click is still being
    // handled is counted too.
    QSignalSpy ended(&flow, &FlowWC::refreshEnded);
    QTest::mouseClick(flow.findChild<QPushButton *>(QStringLiteral("flowRefreshButton")),
                      Qt::LeftButton);
    QVERIFY(ended.wait(kBrowserTimeoutMs));
}

QString TestFlowWindow::text(const FlowWC &flow, const QString &objectName) const
{
    // Expects a QLabel of that object name among the window's descendants.
    return flow.findChild<QLabel *>(objectName)->text();
}

void TestFlowWindow::refresh_eachShape_showsHandWorkedFiguresAndCharts_data()
{
    QTest::addColumn<StandinRest::Shape>("shape");
    QTest::newRow("Server") << StandinRest::Shape::Server;
    QTest::newRow("Cloud") << StandinRest::Shape::Cloud;
}

void TestFlowWindow::refresh_eachShape_showsHandWorkedFiguresAndCharts()
{
    QFETCH(StandinRest::Shape, shape);
    // Set before signing in and refreshing, so the histories the refresh reads come in this row's
    // shape.
    mServer.setRestShape(shape);
    signIn([this] {
        QTest::mouseClick(mWindow->findChild<QPushButton *>(QStringLiteral("jiraLoginButton")),
                          Qt::LeftButton);
    });
    FlowWC &flow = openFlowWindow();
    // The query field starts with the query text that init set on the model.
    QCOMPARE(flow.findChild<QLineEdit *>(QStringLiteral("flowQuery"))->text(),
             QStringLiteral("project = ABC ORDER BY key"));
    refreshAndWait(flow);
    QVERIFY2(text(flow, QStringLiteral("flowMessage")).startsWith(u"Refreshed"),
             qPrintable(text(flow, QStringLiteral("flowMessage"))));

    // Cycle days 2, 12, 4, 3 and 6 (ABC-104 went straight to done): median 4, the 85th at
    // rank 3.4 is 6 + 0.4 × 6, the 95th at rank 3.8 is 6 + 0.8 × 6.
    QCOMPARE(text(flow, QStringLiteral("flowIssueCount")), QStringLiteral("8"));
    // Of the eight issues six are done, and ABC-104 has no cycle time, which leaves the five cycle
    // times listed above.
    QCOMPARE(text(flow, QStringLiteral("flowDoneCount")),
             QStringLiteral("6 (5 with a cycle time)"));
    // With five sorted values 2, 3, 4, 6, 12, the median is the third of them.
    QCOMPARE(text(flow, QStringLiteral("flowMedian")), QStringLiteral("4"));
    // The rank is 0.85 × (5 − 1) = 3.4, counted from zero, so the value lies 0.4 of the way from 6
    // to 12.
    QCOMPARE(text(flow, QStringLiteral("flowPercentile85")), QStringLiteral("8.4"));
    // The rank is 0.95 × 4 = 3.8, which is 0.8 of the way from 6 to 12.
    QCOMPARE(text(flow, QStringLiteral("flowPercentile95")), QStringLiteral("10.8"));

    const auto *cycle = flow.findChild<QChartView *>(QStringLiteral("flowCycleChart"));
    QVERIFY(issuesOf(cycle));
    // There is one point for each issue with a cycle time.
    QCOMPARE(issuesOf(cycle)->count(), 5);
    // Three percentile lines beside the issues.
    QCOMPARE(cycle->chart()->series().size(), 4);
    const auto *aging = flow.findChild<QChartView *>(QStringLiteral("flowAgingChart"));
    QVERIFY(issuesOf(aging));
    QCOMPARE(issuesOf(aging)->count(), 1);
    // qobject_cast gives null when the throughput chart's first series is not a bar series; the
    // QVERIFY below catches that.
    const auto *bars = qobject_cast<QBarSeries *>(
        flow.findChild<QChartView *>(QStringLiteral("flowThroughputChart"))
            ->chart()
            ->series()
            .constFirst());
    QVERIFY(bars);
    // Done from 2020-W02 to 2020-W15: fourteen weeks, six issues.
    QCOMPARE(bars->barSets().constFirst()->count(), 14);
    // The fourteen weekly bars add up to the six done issues, so the weeks with nothing done count
    // as zero bars.
    QCOMPARE(bars->barSets().constFirst()->sum(), 6.0);

    QTest::mouseClick(flow.findChild<QPushButton *>(QStringLiteral("flowCopyFigures")),
                      Qt::LeftButton);
    // The figures are copied as a tab-separated header line and one value line, each ending in a
    // newline.
    QCOMPARE(mClipboard.contents,
             QStringLiteral("Issues\tDone\tWith cycle time\tMedian days\t85th percentile days\t"
                            "95th percentile days\n8\t6\t5\t4\t8.4\t10.8\n"));
    QTest::mouseClick(flow.findChild<QPushButton *>(QStringLiteral("flowCopyTable")),
                      Qt::LeftButton);
    // The table is tab-separated, so the comma inside the summary stays as it is.
    QVERIFY(mClipboard.contents->contains(
        QStringLiteral("ABC-103\tCrash when the sprint, has no end date\t2020-02-03\t4\n")));
    QVERIFY(mClipboard.contents->contains(QStringLiteral("ABC-106\tTime zone shifts the created "
                                                         "day\tIn Progress\t2020-02-28\t")));

    const QString png = mHome.path() + QStringLiteral("/cycle.png");
    QVERIFY(flow.saveChart(png));
    // Only the file's first eight bytes are checked, against the PNG signature.
    QCOMPARE(fileContents(png).left(8), QByteArray("\x89PNG\r\n\x1a\n"));

    // A click on the slowest issue's point opens it in the browser window.
    QScatterSeries *points = issuesOf(cycle);
    // The y value of a point is its cycle days, so the largest y, 12 days, should belong to
    // ABC-102.
    const QList<QPointF> all = points->points();
    const auto slowest =
        std::max_element(all.cbegin(), all.cend(), [](auto a, auto b) { return a.y() < b.y(); });
    // Emitting the series' clicked signal stands in for a mouse click on the point, with no need
    // for screen coordinates.
    Q_EMIT points->clicked(*slowest);
    // Polls until the browser window shows the issue's page, or fails after the timeout.
    QTRY_COMPARE_WITH_TIMEOUT(mFactory.window->webView()->url().path(),
                              QStringLiteral("/browse/ABC-102"), kBrowserTimeoutMs);
}

void TestFlowWindow::refresh_notSignedIn_offersToSignIn()
{
    // No signIn here, so the refresh runs without a session.
    FlowWC &flow = openFlowWindow();
    refreshAndWait(flow);
    QVERIFY2(text(flow, QStringLiteral("flowMessage")).contains(u"sign in again"),
             qPrintable(text(flow, QStringLiteral("flowMessage"))));
    const QList<QPushButton *> buttons = flow.findChildren<QPushButton *>();
    // The text must match exactly, with the & mnemonic and the single ellipsis character.
    const auto signInButton = std::find_if(buttons.cbegin(), buttons.cend(), [](auto *button) {
        return button->text() == QStringLiteral("Sign &In…");
    });
    QVERIFY(signInButton != buttons.cend());
    QVERIFY((*signInButton)->isVisible());
}

void TestFlowWindow::stop_duringRefresh_keepsTheStoreAsItWas()
{
    signIn([this] {
        QTest::mouseClick(mWindow->findChild<QPushButton *>(QStringLiteral("jiraLoginButton")),
                          Qt::LeftButton);
    });
    FlowWC &flow = openFlowWindow();
    flow.findChild<QLineEdit *>(QStringLiteral("flowQuery"))
        ->setText(QStringLiteral("project = NEW"));
    QSignalSpy ended(&flow, &FlowWC::refreshEnded);
    QTest::mouseClick(flow.findChild<QPushButton *>(QStringLiteral("flowRefreshButton")),
                      Qt::LeftButton);
    // The click returns while the refresh is still running, so it can be stopped from here.
    QVERIFY(flow.isRefreshing());
    QTest::mouseClick(flow.findChild<QPushButton *>(QStringLiteral("flowStopButton")),
                      Qt::LeftButton);
    // Read right after the stop click with no wait: stopping emits refreshEnded once, during the
    // click itself.
    QCOMPARE(ended.size(), 1);
    QVERIFY(!flow.isRefreshing());
    QCOMPARE(text(flow, QStringLiteral("flowMessage")),
             QStringLiteral("Stopped; the figures are those of the last refresh."));
    // This test ran no earlier refresh, so the store was empty and still shows no issues.
    QCOMPARE(text(flow, QStringLiteral("flowIssueCount")), QStringLiteral("0"));
}

QTEST_MAIN(TestFlowWindow)
#include "tst_flowwindow.moc"

// The Sprints window as a user meets it: signed in to the stand-in in the browser window, it
// lists the boards with sprints, reads a board's closed sprints in either shape and shows the
// history worked out by hand beside the stand-in's data, copies and saves it, and forecasts.
#include "BrevantWC.h"
#include "BrowserTestSupport.h"
#include "SprintsWC.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

class TestSprintsWindow : public QObject, protected BrowserFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void refresh_eachShape_showsHandWorkedHistory_data();
    void refresh_eachShape_showsHandWorkedHistory();
    void forecast_fixedSeed_answersBothQuestionsAgain();
    void boards_notSignedIn_offersToSignIn();

private:
    SprintsWC &openAndReadBoards();
    void signInAndRefresh();
    QString text(const QString &objectName) const;

    std::unique_ptr<BrevantWC> mWindow;
};

void TestSprintsWindow::initTestCase()
{
    QVERIFY(isReady());
}

void TestSprintsWindow::init()
{
    startModel();
    useStandinSites();
    mWindow = std::make_unique<BrevantWC>(*mModel);
    mWindow->show();
}

void TestSprintsWindow::cleanup()
{
    mWindow.reset();
    stopModel();
}

SprintsWC &TestSprintsWindow::openAndReadBoards()
{
    SprintsWC &sprints = mWindow->sprintHistory();
    QSignalSpy ended(&sprints, &SprintsWC::readingEnded);
    mWindow->findChild<QAction *>(QStringLiteral("actionSprintHistory"))->trigger();
    [&] {
        QVERIFY(QTest::qWaitForWindowExposed(&sprints));
        QVERIFY(ended.wait(kBrowserTimeoutMs));
    }();
    return sprints;
}

void TestSprintsWindow::signInAndRefresh()
{
    signIn([this] {
        QTest::mouseClick(mWindow->findChild<QPushButton *>(QStringLiteral("jiraLoginButton")),
                          Qt::LeftButton);
    });
    SprintsWC &sprints = openAndReadBoards();
    auto *board = sprints.findChild<QComboBox *>(QStringLiteral("sprintsBoard"));
    // The kanban board has no sprints and is not offered.
    QCOMPARE(board->count(), 2);
    QCOMPARE(board->itemText(0), QStringLiteral("ABC board"));
    QCOMPARE(board->itemText(1), QStringLiteral("ABC planning"));
    QSignalSpy ended(&sprints, &SprintsWC::readingEnded);
    QTest::mouseClick(sprints.findChild<QPushButton *>(QStringLiteral("sprintsRefresh")),
                      Qt::LeftButton);
    QVERIFY(ended.wait(kBrowserTimeoutMs));
}

QString TestSprintsWindow::text(const QString &objectName) const
{
    return mWindow->sprintHistory().findChild<QLabel *>(objectName)->text();
}

void TestSprintsWindow::refresh_eachShape_showsHandWorkedHistory_data()
{
    QTest::addColumn<StandinRest::Shape>("shape");
    QTest::newRow("Server") << StandinRest::Shape::Server;
    QTest::newRow("Cloud") << StandinRest::Shape::Cloud;
}

void TestSprintsWindow::refresh_eachShape_showsHandWorkedHistory()
{
    QFETCH(StandinRest::Shape, shape);
    mServer.setRestShape(shape);
    signInAndRefresh();
    SprintsWC &sprints = mWindow->sprintHistory();
    QCOMPARE(text(QStringLiteral("sprintsMessage")), QStringLiteral("2 closed sprint(s) read."));
    QCOMPARE(sprints.findChild<QTableWidget *>(QStringLiteral("sprintsTable"))->rowCount(), 2);

    // Sprint 1: ABC-101 (3 points) committed and removed, ABC-102 added and carried over.
    // Sprint 2: ABC-102 committed and completed, ABC-101 added and removed, ABC-103 (5 points)
    // added and completed: 2 of 1 committed, 200 %.
    QTest::mouseClick(sprints.findChild<QPushButton *>(QStringLiteral("sprintsCopy")),
                      Qt::LeftButton);
    const QString copied = mClipboard.contents.value_or(QString());
    QVERIFY2(copied.contains(QStringLiteral(
                 "ABC Sprint 1\t2020-01-13\t2020-01-24\t1\t1\t1\t0\t1\t0 %\t3\t0\t3\t0\t0\t\n")),
             qPrintable(copied));
    QVERIFY(copied.contains(QStringLiteral(
        "ABC Sprint 2\t2020-01-27\t2020-02-07\t1\t2\t1\t2\t0\t200 %\t0\t8\t3\t5\t0\t\n")));
    QVERIFY(copied.startsWith(QStringLiteral("Sprint\tStarted\tCompleted on\tCommitted\t")));
    QCOMPARE(text(QStringLiteral("sprintsTrend")),
             QStringLiteral("Completion ratio trend: 200.0 percentage points per sprint."));

    const auto *bars = qobject_cast<QBarSeries *>(
        sprints.findChild<QChartView *>(QStringLiteral("sprintsChart"))->chart()->series().at(0));
    QVERIFY(bars);
    QCOMPARE(bars->barSets().size(), 4);
    QCOMPARE(bars->barSets().at(0)->at(0), 1.0); // committed in sprint 1
    QCOMPARE(bars->barSets().at(1)->at(1), 2.0); // completed in sprint 2

    const QString png = mHome.path() + QStringLiteral("/sprints.png");
    QVERIFY(sprints.saveChart(png));
    QCOMPARE(fileContents(png).left(8), QByteArray("\x89PNG\r\n\x1a\n"));
}

void TestSprintsWindow::forecast_fixedSeed_answersBothQuestionsAgain()
{
    signInAndRefresh();
    SprintsWC &sprints = mWindow->sprintHistory();
    sprints.findChild<QSpinBox *>(QStringLiteral("forecastSeed"))->setValue(42);
    sprints.findChild<QSpinBox *>(QStringLiteral("forecastItems"))->setValue(40);
    // Both sprints took 11 days: six weeks ahead are three whole sprints.
    sprints.findChild<QDateEdit *>(QStringLiteral("forecastDate"))
        ->setDate(QDate::currentDate().addDays(42));
    const auto run = [&]() -> QString {
        QTest::mouseClick(sprints.findChild<QPushButton *>(QStringLiteral("forecastRun")),
                          Qt::LeftButton);
        return text(QStringLiteral("forecastPeriods")) + QLatin1Char('|') +
               text(QStringLiteral("forecastItemsByDate"));
    };
    const QString first = run();
    // The sprints completed 0 and 2: 40 items take at best 20 sprints, and no worst is known;
    // three sprints give 0 to 6 items.
    QVERIFY2(first.contains(QStringLiteral("(best 20, no worst)|3 sprint(s): ")),
             qPrintable(first));
    QVERIFY(first.endsWith(QStringLiteral("(best 6, worst 0)")));
    QCOMPARE(run(), first);
    const auto *histogram = sprints.findChild<QChartView *>(QStringLiteral("forecastHistogram"));
    const auto *trials = qobject_cast<QBarSeries *>(histogram->chart()->series().at(0));
    QCOMPARE(trials->barSets().at(0)->sum(), 10000.0);
}

void TestSprintsWindow::boards_notSignedIn_offersToSignIn()
{
    SprintsWC &sprints = openAndReadBoards();
    QVERIFY2(text(QStringLiteral("sprintsMessage")).contains(u"sign in again"),
             qPrintable(text(QStringLiteral("sprintsMessage"))));
    QVERIFY(sprints.findChild<QPushButton *>(QStringLiteral("sprintsSignIn"))->isVisible());
}

QTEST_MAIN(TestSprintsWindow)
#include "tst_sprintswindow.moc"

// The main window's board and sprint pop-ups as a user meets them: signed in to the stand-in in
// the browser window, choosing a closed sprint sets the end date and length worked out by hand,
// the choice outlives the window and its model, and a kanban board offers no sprint but says so.
#include "BrevantWC.h"
#include "BrowserTestSupport.h"
#include "SprintChoice.h"
#include "SprintChooser.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

class TestSprintChooser : public QObject, protected BrowserFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void chooseSprint_closed_fillsEndAndLengthAndIsRemembered();
    void chooseBoard_kanban_offersNoSprintAndSaysSo();
    void refresh_notSignedIn_asksToLogIn();

private:
    void openWindow();
    SprintChooser &chooser() const;
    QComboBox *popUp(const QString &objectName) const;
    QString hint() const;
    void waitUntilRead();
    void signInAndRefresh();
    void choose(const QString &objectName, const QString &itemText);

    std::unique_ptr<BrevantWC> mWindow;
};

void TestSprintChooser::initTestCase()
{
    // Fourteen hours east of UTC the stand-in's sprint 1, 2020-01-13 09:00 to 2020-01-24 17:00
    // UTC, runs from 2020-01-13 23:00 to 2020-01-25 07:00: the user's days are not UTC's.
    qputenv("TZ", "Pacific/Kiritimati");
    QVERIFY(isReady());
}

void TestSprintChooser::init()
{
    startModel();
    useStandinSites();
    openWindow();
}

void TestSprintChooser::cleanup()
{
    mWindow.reset();
    stopModel();
}

void TestSprintChooser::openWindow()
{
    mWindow = std::make_unique<BrevantWC>(*mModel);
    mWindow->show();
}

SprintChooser &TestSprintChooser::chooser() const
{
    return *mWindow->findChild<SprintChooser *>();
}

QComboBox *TestSprintChooser::popUp(const QString &objectName) const
{
    return mWindow->findChild<QComboBox *>(objectName);
}

QString TestSprintChooser::hint() const
{
    return mWindow->findChild<QLabel *>(QStringLiteral("sprintBoardHint"))->text();
}

void TestSprintChooser::waitUntilRead()
{
    SprintChoice &choice = chooser().choice();
    QSignalSpy changed(&choice, &SprintChoice::changed);
    while (choice.isBusy())
        QVERIFY(changed.wait(kBrowserTimeoutMs));
}

void TestSprintChooser::signInAndRefresh()
{
    signIn([this] {
        QTest::mouseClick(mWindow->findChild<QPushButton *>(QStringLiteral("jiraLoginButton")),
                          Qt::LeftButton);
    });
    QTest::mouseClick(mWindow->findChild<QToolButton *>(QStringLiteral("sprintBoardsRefresh")),
                      Qt::LeftButton);
    waitUntilRead();
}

void TestSprintChooser::choose(const QString &objectName, const QString &itemText)
{
    QComboBox *box = popUp(objectName);
    const int index = box->findText(itemText);
    QVERIFY2(index >= 0, qPrintable(itemText));
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
    waitUntilRead();
}

void TestSprintChooser::chooseSprint_closed_fillsEndAndLengthAndIsRemembered()
{
    signInAndRefresh();
    QCOMPARE(popUp(QStringLiteral("sprintBoardPopUp"))->count(), 3);
    // Nothing chosen yet: the pop-ups are blank, and the hint says what to do.
    QCOMPARE(hint(), QStringLiteral("Choose a board to list its sprints."));
    choose(QStringLiteral("sprintBoardPopUp"), QStringLiteral("ABC board"));
    QCOMPARE(hint(), QStringLiteral("Choose a sprint to set the end date and length."));
    // The active and closed sprints, newest first; the future one is not offered.
    QComboBox *sprints = popUp(QStringLiteral("sprintChoicePopUp"));
    QCOMPARE(sprints->count(), 3);
    QCOMPARE(sprints->itemText(0), QStringLiteral("ABC Sprint 3"));
    choose(QStringLiteral("sprintChoicePopUp"), QStringLiteral("ABC Sprint 1"));

    // Completed 2020-01-25 in the user's zone; 2020-01-13 to 2020-01-25 are 13 days.
    QCOMPARE(mModel->sprintEndDate().value_or(QDateTime()).date(), QDate(2020, 1, 25));
    QCOMPARE(mModel->sprintDurationDays(), 13);
    QVERIFY(hint().isEmpty());

    // As the program quits and launches again.
    mModel->writePrefs();
    mWindow.reset();
    stopModel();
    startModel();
    mModel->readPrefs();
    useStandinSites();
    openWindow();
    QCOMPARE(popUp(QStringLiteral("sprintBoardPopUp"))->currentText(), QStringLiteral("ABC board"));
    QCOMPARE(popUp(QStringLiteral("sprintChoicePopUp"))->currentText(),
             QStringLiteral("ABC Sprint 1"));
    QCOMPARE(mModel->sprintEndDate().value_or(QDateTime()).date(), QDate(2020, 1, 25));
    QCOMPARE(mModel->sprintDurationDays(), 13);
}

void TestSprintChooser::chooseBoard_kanban_offersNoSprintAndSaysSo()
{
    signInAndRefresh();
    choose(QStringLiteral("sprintBoardPopUp"), QStringLiteral("ABC support"));
    QCOMPARE(popUp(QStringLiteral("sprintChoicePopUp"))->count(), 0);
    QCOMPARE(hint(), QStringLiteral("ABC support is a kanban board and has no sprints: type the "
                                    "end date and length."));
}

void TestSprintChooser::refresh_notSignedIn_asksToLogIn()
{
    QTest::mouseClick(mWindow->findChild<QToolButton *>(QStringLiteral("sprintBoardsRefresh")),
                      Qt::LeftButton);
    waitUntilRead();
    QCOMPARE(hint(), QStringLiteral("Log in to Jira to list its boards, then refresh."));
    QVERIFY(mWindow->findChild<QToolButton *>(QStringLiteral("sprintBoardsRefresh"))->isEnabled());
}

QTEST_MAIN(TestSprintChooser)
#include "tst_sprintchooser.moc"

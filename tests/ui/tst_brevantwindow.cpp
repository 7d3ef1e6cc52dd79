// The main window driven as a user drives it, by object name, over a model with fake services.
#include "BrevantModel.h"
#include "BrevantWC.h"
#include "ChangeKeys.h"
#include "ConfigurationWatcher.h"
#include "FakeBrowserWindow.h"
#include "LogCapture.h"
#include "ModelFakes.h"
#include "PreferencesDialog.h"
#include "SupportFolder.h"
#include "TemporaryHome.h"
#include "UtcTime.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

namespace {

// Title that popUpTitles writes for a separator row, so an expected list can mark where a pop-up
// puts its dividers.
const QString kSeparator = QStringLiteral("---");

// Every command has an address of its own, so the address loaded tells which command ran.
const StringDictionary kSites = {{"jiraLogin", "http://jira.test/login.jsp"},
                                 {"jiraSearch", "http://jira.test/issues/?search"},
                                 {"downloadCSV", "http://jira.test/issues/?export"},
                                 {"queryPage", "http://jira.test/query"},
                                 {"metricsPage", "http://jira.test/metrics"}};

// How jiraCommands_eachControlRunsItsOwnCommand starts a command: by clicking its button, by
// triggering its menu action, or by typing its key sequence.
enum class Trigger
{
    Button,
    MenuItem,
    Shortcut
};

// The sprint end every test starts from, 2020-03-27 at 17:30. The dates in the sprint buttons, the
// pickers and the query texts are all counted from it.
QDateTime endDate()
{
    return UtcTime::at(QDate(2020, 3, 27), QTime(17, 30));
}

// Bugs sorts before Velocity, so Bugs is the template adopted when no name is stored. Velocity
// fills {startDate} and {endDate}; Bugs fills {created} from both.
StringDictionary engineeringTemplates()
{
    return {{"Velocity", "velocity {startDate} {endDate} currentUser()"},
            {"Bugs", "bugs {created}"}};
}

// A single template, so the Individual pop-up holds only Mine. Its query needs only the end date
// and the user name.
StringDictionary individualTemplates()
{
    return {{"Mine", "mine {endDate} currentUser()"}};
}

// Team A holds two people and Team B one. The settings tests rename Robin Roe and remove Casey
// Cole from these.
JiraUsersDictionary jiraUsers()
{
    return {{"Team B", {{"Robin Roe", "rroe"}}},
            {"Team A", {{"Alex Ash", "aash"}, {"Casey Cole", "ccole"}}}};
}

// The four configuration files' contents.
struct Settings
{
    // Keyed by command name, as in kSites.
    StringDictionary sites;
    // Group name to person name to Jira user, the shape that treeEntries rebuilds from the users
    // tree.
    JiraUsersDictionary users;
    // Template name to query text, for the Engineering tab.
    StringDictionary engineering;
    // Template name to query text, for the Individual tab.
    StringDictionary individual;

    // The defaulted comparison compares all four dictionaries, so QTRY_VERIFY can wait until the
    // model holds exactly one edited set.
    friend bool operator==(const Settings &, const Settings &) = default;
};

// The same four dictionaries that init() gives the model, so settingsOf(*mModel) equals this until
// something reloads the files.
Settings launchSettings()
{
    return {kSites, jiraUsers(), engineeringTemplates(), individualTemplates()};
}

// A dictionary the model does not hold reads as empty, so a model lacking one compares equal to a
// model holding an empty one.
Settings settingsOf(const BrevantModel &model)
{
    return {model.siteURLD().value_or(StringDictionary()),
            model.jiraUsersD().value_or(JiraUsersDictionary()),
            model.engineeringQueryTextD().value_or(StringDictionary()),
            model.individualQueryTextD().value_or(StringDictionary())};
}

// Writes each pair as a key element followed by a string element. Both are HTML-escaped, so names
// holding & or < stay well-formed. An empty dictionary gives no bytes.
QByteArray entriesXml(const StringDictionary &dictionary)
{
    QByteArray xml;
    for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry)
        xml += "    <key>" + entry.key().toHtmlEscaped().toUtf8() + "</key>\n    <string>" +
               entry.value().toHtmlEscaped().toUtf8() + "</string>\n";
    return xml;
}

// A file as a person writes it in a text editor, with a comment that no program writes: the
// comment is still there only if the file was never written over.
QByteArray handWritten(const QString &file, const Settings &settings)
{
    QByteArray entries;
    // The users file nests one dict per group under the group's key, with that group's people
    // inside it.
    if (file == u"JiraUsers.plist") {
        for (auto group = settings.users.cbegin(); group != settings.users.cend(); ++group)
            entries += "<key>" + group.key().toHtmlEscaped().toUtf8() + "</key>\n<dict>\n" +
                       entriesXml(*group) + "</dict>\n";
    } else if (file == u"SiteURL.plist") {
        entries = entriesXml(settings.sites);
    } else if (file == u"EngineeringQueryText.plist") {
        entries = entriesXml(settings.engineering);
    } else {
        // Any other file name is taken for the individual templates file.
        entries = entriesXml(settings.individual);
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\">\n<!-- kept by hand -->\n<dict>\n" +
           entries + "</dict>\n</plist>\n";
}

// True only if the file opened, was emptied and took every byte. A short write counts as a
// failure.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(contents) == contents.size();
}

// A file that cannot be opened reads as an empty array, so a missing file and an empty file
// compare equal.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Column 0 holds the template name and column 1 its text. When two rows share a name, the later
// row's text is kept, because insert replaces.
StringDictionary tableEntries(const QTableWidget &table)
{
    StringDictionary entries;
    for (int row = 0; row < table.rowCount(); ++row)
        entries.insert(table.item(row, 0)->text(), table.item(row, 1)->text());
    return entries;
}

// Top-level items are groups, and their children are people, with the name in column 0 and the
// Jira user in column 1. A group with no children still appears, holding an empty dictionary.
JiraUsersDictionary treeEntries(const QTreeWidget &tree)
{
    JiraUsersDictionary entries;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem *group = tree.topLevelItem(i);
        StringDictionary people;
        for (int j = 0; j < group->childCount(); ++j)
            people.insert(group->child(j)->text(0), group->child(j)->text(1));
        entries.insert(group->text(0), people);
    }
    return entries;
}

// The entry's text typed over as a user does: F2, the new text, Return.
void typeIntoCurrentEntry(QAbstractItemView &view, const QString &text)
{
    view.setFocus();
    // F2 opens the editor on the current cell, the way a user starts editing without the mouse.
    QTest::keyClick(&view, Qt::Key_F2);
    auto *editor = view.viewport()->findChild<QLineEdit *>();
    // A failed QVERIFY here only returns from this helper. The caller must check
    // QTest::currentTestFailed itself, as the hand-edit test does.
    QVERIFY(editor);
    // Ctrl+A selects the old text so that the typed text replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Waits until the editor is gone, which means Return committed the text to the item.
    QTRY_VERIFY(!view.viewport()->findChild<QLineEdit *>());
}

QStringList popUpTitles(const QComboBox &popUp)
{
    QStringList titles;
    for (int i = 0; i < popUp.count(); ++i) {
        // A QComboBox separator has no text of its own; its AccessibleDescriptionRole data reads
        // "separator", so it is listed as kSeparator instead.
        const bool separator =
            popUp.itemData(i, Qt::AccessibleDescriptionRole).toString() == u"separator";
        titles.append(separator ? kSeparator : popUp.itemText(i));
    }
    return titles;
}

// Each name maps to the name plus " text", so only the keys matter to the pop-up tests.
StringDictionary templatesNamed(const QStringList &names)
{
    StringDictionary templates;
    for (const QString &name : names)
        templates.insert(name, name + QStringLiteral(" text"));
    return templates;
}

// What the user changes in the settings window before a file is edited by hand: nothing, the site
// address, one engineering template's text, or one person's Jira user.
enum class WindowEdit
{
    None,
    SiteAddress,
    EngineeringQuery,
    JiraUser
};

} // namespace

// Lets the QTest data columns and QFETCH hold these types.
Q_DECLARE_METATYPE(Trigger)
Q_DECLARE_METATYPE(Settings)
Q_DECLARE_METATYPE(WindowEdit)

class BrevantWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void load_noEngineeringName_adoptsFirstTemplateAndCopiesQuery();
    void load_storedEngineeringName_keepsItAndCopiesNothing();
    void load_showsModelValuesWithoutSendingThemBack_data();
    void load_showsModelValuesWithoutSendingThemBack();
    void load_storedTab_selectsItsPage_data();
    void load_storedTab_selectsItsPage();
    void sprintButtons_moveDatesAndCopyNewQuery_data();
    void sprintButtons_moveDatesAndCopyNewQuery();
    void templatePopUp_groupsByPrefix_data();
    void templatePopUp_groupsByPrefix();
    void templatePopUp_pick_setsNameAndCopiesQuery();
    void usersPopUp_listsGroupsEachFollowedBySeparator_data();
    void usersPopUp_listsGroupsEachFollowedBySeparator();
    void usersPopUp_pick_setsUserNameFromFirstGroupHoldingIt();
    void daysField_enter_readsLeadingNumber_data();
    void daysField_enter_readsLeadingNumber();
    void daysField_leavingField_appliesIt();
    void datePickers_edit_keepTimeOfDay();
    void datePicker_typedDate_takesEffectOnEnterOrLeaving_data();
    void datePicker_typedDate_takesEffectOnEnterOrLeaving();
    void durationPopUp_pick_setsLength();
    void tab_select_switchesTemplateFamily();
    void copyCommands_putShownTextOnClipboard();
    void copy_showsCopiedNoticeAndListsItInRecentOutcomes();
    void statusLine_longOutcome_wrapsWithWholeTextInToolTip();
    void notification_unknownKey_logsAndChangesNothing();
    void closedWindow_modelChangesReachNothing();
    void destroyedWindow_fieldBeingEdited_sendsNothing();
    void jiraCommands_eachControlRunsItsOwnCommand_data();
    void jiraCommands_eachControlRunsItsOwnCommand();
    void pageButtons_eachOpensItsOwnPage_data();
    void pageButtons_eachOpensItsOwnPage();
    void skipBox_click_setsTheOptionItShows();
    void userNameField_enter_reachesTheModel();
    void runningCommand_showsBusyAndEscapeStopsIt();
    void queryBox_edit_isTheQueryTyped();
    void preferences_save_writesFilesAFreshLaunchReadsBack();
    void preferences_invalidEntry_isRefusedAndWritesNothing_data();
    void preferences_invalidEntry_isRefusedAndWritesNothing();
    void preferences_fileEditedByHandWhileOpen_showsItAndOkWritesOnlyTheUsersChanges_data();
    void preferences_fileEditedByHandWhileOpen_showsItAndOkWritesOnlyTheUsersChanges();
    void labels_withMnemonic_focusTheirField();

private:
    BrevantWC &openWindow();
    // Looks a control up by object name anywhere below the window. A missing one ends the run with
    // qFatal, and the message names the control.
    template<typename Control> Control *control(const char *name) const
    {
        Control *found = mWindow->findChild<Control *>(QLatin1String(name));
        if (!found)
            qFatal("The window has no control named %s", name);
        return found;
    }
    void typeIntoField(const char *name, const QString &text);
    PreferencesDialog &openPreferences();

    // Home folder for the run. The settings window writes its files below it, and cleanup removes
    // Library between tests.
    TemporaryHome mHome;
    // The fakes handed to the model in init(). They record clipboard writes, opened URLs and
    // browser loads for the tests to read.
    FakeClipboard mClipboard;
    FakeWorkspace mWorkspace;
    FakeBrowserWindowFactory mBrowserWindows;
    // The window is built on *mModel, so the model has to outlive the window.
    std::unique_ptr<BrevantModel> mModel;
    std::unique_ptr<BrevantWC> mWindow;
};

void BrevantWindowTest::init()
{
    // Fresh fakes for every test, so records from one test never meet the next.
    mWorkspace = FakeWorkspace();
    mBrowserWindows.record = FakeBrowserRecord();
    ModelServices services;
    services.clipboard = &mClipboard;
    services.workspace = &mWorkspace;
    services.browserWindows = &mBrowserWindows;
    mModel = std::make_unique<BrevantModel>(services);
    // A missing element fails after a short wait, not after the 15 s a slow Jira gets.
    mModel->setStepPatience(std::chrono::milliseconds(300));
    // These values back every expectation below: five addresses, two engineering templates, one
    // individual template, end 2020-03-27 17:30 and the user currentUser().
    mModel->setSiteURLD(kSites);
    mModel->setEngineeringQueryTextD(engineeringTemplates());
    mModel->setIndividualQueryTextD(individualTemplates());
    mModel->setJiraUsersD(jiraUsers());
    mModel->setSprintEndDate(endDate());
    mModel->setJiraUsername(QStringLiteral("currentUser()"));
    // The clipboard is emptied after the setters, so a test sees only the writes made after
    // init().
    mClipboard = FakeClipboard();
}

void BrevantWindowTest::cleanup()
{
    // The window goes first, since it was built on the model.
    mWindow.reset();
    mModel.reset();
    // The settings window reads the files again on OK: one test's files must not meet the next.
    QDir(mHome.path() + QStringLiteral("/Library")).removeRecursively();
}

BrevantWC &BrevantWindowTest::openWindow()
{
    mWindow = std::make_unique<BrevantWC>(*mModel);
    mWindow->show();
    mWindow->activateWindow();
    // A window that fails to become active only gives a warning; a test that needs focus then
    // fails on its own checks.
    if (!QTest::qWaitForWindowActive(mWindow.get()))
        qWarning("The window did not become active");
    return *mWindow;
}

PreferencesDialog &BrevantWindowTest::openPreferences()
{
    openWindow();
    // Opens the settings window as a user does, with Ctrl+, on the main window. The dialog is then
    // found as a child of the window by its object name.
    QTest::keyClick(mWindow.get(), Qt::Key_Comma, Qt::ControlModifier);
    auto *dialog = mWindow->findChild<PreferencesDialog *>(QStringLiteral("preferencesDialog"));
    // qFatal ends the whole run, because no settings test can go on without the dialog.
    if (!dialog || !dialog->isVisible())
        qFatal("Ctrl+, opened no settings window");
    return *dialog;
}

void BrevantWindowTest::typeIntoField(const char *name, const QString &text)
{
    auto *field = control<QLineEdit>(name);
    field->setFocus();
    // Select all followed by Backspace empties the field, so the typed text replaces the old
    // value. Return then commits it, as Enter does for a user.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

void BrevantWindowTest::load_noEngineeringName_adoptsFirstTemplateAndCopiesQuery()
{
    openWindow();
    // init() stored no engineering name, so opening the window by itself must choose one.
    QCOMPARE(mModel->engineeringQueryName(), OptionalString(QStringLiteral("Bugs")));
    QCOMPARE(mModel->individualQueryName(), OptionalString());
    // Bugs fills {created} from the sprint. Fourteen days ending 2020-03-27 start on 2020-03-14,
    // because the start is the end minus 13 days.
    const QString query = QStringLiteral("bugs created >= 2020-03-14 AND created <= 2020-03-27");
    QCOMPARE(mClipboard.contents, OptionalString(query));
    QCOMPARE(control<QPlainTextEdit>("queryText")->toPlainText(), query);
    QCOMPARE(control<QComboBox>("engineeringQueryPopUp")->currentText(), QStringLiteral("Bugs"));
}

void BrevantWindowTest::load_storedEngineeringName_keepsItAndCopiesNothing()
{
    mModel->setEngineeringQueryName(QStringLiteral("Velocity"));
    // Ten days ending 2020-03-27 start on 2020-03-18, which the Velocity query below shows.
    mModel->setSprintDurationDays(10);
    mClipboard = FakeClipboard();
    openWindow();
    QCOMPARE(mModel->engineeringQueryName(), OptionalString(QStringLiteral("Velocity")));
    // writes counts every clipboard write, so 0 proves that opening the window copied nothing.
    QCOMPARE(mClipboard.writes, 0);
    QCOMPARE(control<QComboBox>("engineeringQueryPopUp")->currentText(),
             QStringLiteral("Velocity"));
    QCOMPARE(control<QPlainTextEdit>("queryText")->toPlainText(),
             QStringLiteral("velocity 2020-03-18 2020-03-27 currentUser()"));
    // The work-days line follows the duration: 2020-03-22 here with ten days, and 2020-03-20 with
    // the fourteen days of init(), as the copy test shows.
    QCOMPARE(control<QLineEdit>("workDays")->text(),
             QStringLiteral("2020-03-22 11:59 PM\t=ROUND(K2-J2,0)"));
}

void BrevantWindowTest::load_showsModelValuesWithoutSendingThemBack_data()
{
    QTest::addColumn<qint64>("days");
    QTest::addColumn<QString>("durationTitle");
    QTest::addColumn<bool>("skip");
    // A duration with an item of its own shows that item's title. Any other count shows Other.
    QTest::newRow("two weeks, skip on") << qint64(14) << "2 weeks" << true;
    QTest::newRow("one day, skip off") << qint64(1) << "1 day" << false;
    QTest::newRow("ten days show as other") << qint64(10) << "Other" << false;
    // A negative count is still shown as it stands, in the field and the start picker. It only
    // lacks a pop-up item.
    QTest::newRow("negative week has no item of its own") << qint64(-7) << "Other" << true;
}

void BrevantWindowTest::load_showsModelValuesWithoutSendingThemBack()
{
    QFETCH(qint64, days);
    QFETCH(QString, durationTitle);
    QFETCH(bool, skip);
    mModel->setSprintDurationDays(days);
    mModel->setSkipNoneFound(skip);
    mModel->setJiraUsername(QStringLiteral("teamlead7"));
    openWindow();
    QCOMPARE(control<QComboBox>("sprintDurationPopUp")->currentText(), durationTitle);
    QCOMPARE(control<QLineEdit>("daysField")->text(), QString::number(days));
    QCOMPARE(control<QCheckBox>("skipNoneFound")->isChecked(), skip);
    QCOMPARE(control<QLineEdit>("jiraUsernameField")->text(), QStringLiteral("teamlead7"));
    QCOMPARE(control<QDateTimeEdit>("sprintEndDatePicker")->dateTime(), endDate());
    // The start is the end plus (1 - days) days. So 14 days gives the end minus 13 days, 1 day
    // gives the end itself, and -7 gives the end plus 8 days.
    QCOMPARE(control<QDateTimeEdit>("sprintStartDatePicker")->dateTime(),
             endDate().addSecs((1 - days) * 86400));
    // Had a control sent its shown value back, the model would hold the control's reading.
    QCOMPARE(mModel->sprintDurationDays(), days);
    QCOMPARE(mModel->sprintEndDate(), std::optional<QDateTime>(endDate()));
}

void BrevantWindowTest::load_storedTab_selectsItsPage_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("query");
    QTest::newRow("individual") << "Individual"
                                << "individualTab"
                                << "mine 2020-03-27 currentUser()";
    QTest::newRow("engineering") << "Engineering"
                                 << "engineeringTab"
                                 << "bugs created >= 2020-03-14 AND created <= 2020-03-27";
    // An unknown identifier leaves the first page, Engineering, selected and the query box empty.
    // The model still keeps "Bogus" as it was stored.
    QTest::newRow("unknown identifier keeps the first page") << "Bogus"
                                                             << "engineeringTab"
                                                             << "";
}

void BrevantWindowTest::load_storedTab_selectsItsPage()
{
    QFETCH(QString, identifier);
    QFETCH(QString, page);
    QFETCH(QString, query);
    mModel->setQueryTabIdentifier(identifier);
    // Mine is set for every row, so the Individual page has a query to show once it is selected.
    mModel->setIndividualQueryName(QStringLiteral("Mine"));
    openWindow();
    QCOMPARE(control<QTabWidget>("queryTab")->currentWidget()->objectName(), page);
    QCOMPARE(mModel->queryTabIdentifier(), OptionalString(identifier));
    QCOMPARE(control<QPlainTextEdit>("queryText")->toPlainText(), query);
}

void BrevantWindowTest::sprintButtons_moveDatesAndCopyNewQuery_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("query");
    // Each press moves the end by the 14 days of init(): back from 2020-03-27 to 03-13, or ahead
    // to 04-10. The Velocity query then starts 13 days before each end, 2020-02-29 in the leap
    // year.
    QTest::newRow("previous") << "previousSprintButton"
                              << UtcTime::at(QDate(2020, 3, 13), QTime(17, 30))
                              << "velocity 2020-02-29 2020-03-13 currentUser()";
    QTest::newRow("next") << "nextSprintButton" << UtcTime::at(QDate(2020, 4, 10), QTime(17, 30))
                          << "velocity 2020-03-28 2020-04-10 currentUser()";
}

void BrevantWindowTest::sprintButtons_moveDatesAndCopyNewQuery()
{
    QFETCH(QString, button);
    QFETCH(QDateTime, end);
    QFETCH(QString, query);
    mModel->setEngineeringQueryName(QStringLiteral("Velocity"));
    openWindow();
    QTest::mouseClick(control<QPushButton>(button.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(mModel->sprintEndDate(), std::optional<QDateTime>(end));
    QCOMPARE(control<QDateTimeEdit>("sprintEndDatePicker")->dateTime(), end);
    // The start picker follows the end, 13 days earlier for a 14-day sprint.
    QCOMPARE(control<QDateTimeEdit>("sprintStartDatePicker")->dateTime(), end.addDays(-13));
    QCOMPARE(mClipboard.contents, OptionalString(query));
}

void BrevantWindowTest::templatePopUp_groupsByPrefix_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("titles");
    // Keys are sorted ignoring case. A separator goes between neighbours whose first four
    // characters differ, compared with case. Cycle count and Cycle time share "Cycl", while "Stor"
    // and "stor" differ only in case and so are split.
    QTest::newRow("sorted ignoring case, prefix compared with case")
        << QStringList{"Cycle time", "story points", "Cycle count", "Stor"}
        << QStringList{"Cycle count", "Cycle time", kSeparator, "Stor", kSeparator, "story points"};
    QTest::newRow("shared four-character prefix stays together")
        << QStringList{"Abce", "Abcd two", "Abcd one"}
        << QStringList{"Abcd one", "Abcd two", kSeparator, "Abce"};
    QTest::newRow("single key") << QStringList{"Only"} << QStringList{"Only"};
    QTest::newRow("no keys") << QStringList{} << QStringList{};
    // A key shorter than four characters never shares a four-character prefix with a longer key,
    // so Q1 and Q1b stay apart, as Q1b and Q1b2 do in the next row.
    QTest::newRow("short key against longer one")
        << QStringList{"Q1", "Q1b"} << QStringList{"Q1", kSeparator, "Q1b"};
    QTest::newRow("three characters against four")
        << QStringList{"Q1b", "Q1b2"} << QStringList{"Q1b", kSeparator, "Q1b2"};
}

void BrevantWindowTest::templatePopUp_groupsByPrefix()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, titles);
    // Both families get the same keys, so both pop-ups must group them the same way.
    mModel->setEngineeringQueryTextD(templatesNamed(keys));
    mModel->setIndividualQueryTextD(templatesNamed(keys));
    openWindow();
    QCOMPARE(popUpTitles(*control<QComboBox>("engineeringQueryPopUp")), titles);
    QCOMPARE(popUpTitles(*control<QComboBox>("individualQueryPopUp")), titles);
}

void BrevantWindowTest::templatePopUp_pick_setsNameAndCopiesQuery()
{
    mModel->setQueryTabIdentifier(QStringLiteral("Individual"));
    openWindow();
    auto *popUp = control<QComboBox>("individualQueryPopUp");
    // Emptied after the window opens, so that only the pick below can fill it.
    mClipboard = FakeClipboard();
    // Picking the item already chosen from the open list still copies, as the command always does.
    popUp->showPopup();
    QTRY_VERIFY(popUp->view()->isVisible());
    // Return in the open list picks the current item, Mine, which is the only one.
    QTest::keyClick(popUp->view(), Qt::Key_Return);
    QCOMPARE(mModel->individualQueryName(), OptionalString(QStringLiteral("Mine")));
    QCOMPARE(mClipboard.contents, OptionalString(QStringLiteral("mine 2020-03-27 currentUser()")));
}

void BrevantWindowTest::usersPopUp_listsGroupsEachFollowedBySeparator_data()
{
    QTest::addColumn<JiraUsersDictionary>("users");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("shown");
    // Groups are sorted ignoring case, and so are the people in each group. So "team A" comes
    // before "Team B", and Alex Ash before casey Cole. The first person becomes the item shown.
    QTest::newRow("two groups of two and one") << JiraUsersDictionary{
        {"Team B", {{"Robin Roe", "rroe"}}},
        {"team A", {{"casey Cole", "ccole"}, {"Alex Ash", "aash"}}},
    } << QStringList{"Alex Ash", "casey Cole", kSeparator, "Robin Roe", kSeparator}
      << "Alex Ash";
    // A group with no people still gets its own separator, which opens the list here.
    QTest::newRow("empty group adds only its separator") << JiraUsersDictionary{
        {"Empty", {}},
        {"Full", {{"Pat Poe", "ppoe"}}},
    } << QStringList{kSeparator, "Pat Poe", kSeparator} << "Pat Poe";
    // A name held by two groups is listed once, under the last group that holds it. That leaves
    // Alpha showing only Sam Sun.
    QTest::newRow("name in two groups is listed in the last") << JiraUsersDictionary{
        {"Alpha", {{"Pat Poe", "pat.alpha"}, {"Sam Sun", "ssun"}}},
        {"Beta", {{"Pat Poe", "pat.beta"}}},
    } << QStringList{"Sam Sun", kSeparator, "Pat Poe", kSeparator} << "Sam Sun";
    // With no users the pop-up is empty and shows no text.
    QTest::newRow("no users") << JiraUsersDictionary{} << QStringList{} << QString();
}

void BrevantWindowTest::usersPopUp_listsGroupsEachFollowedBySeparator()
{
    QFETCH(JiraUsersDictionary, users);
    QFETCH(QStringList, titles);
    QFETCH(QString, shown);
    mModel->setJiraUsersD(users);
    openWindow();
    QCOMPARE(popUpTitles(*control<QComboBox>("jiraUsersPopUp")), titles);
    QCOMPARE(control<QComboBox>("jiraUsersPopUp")->currentText(), shown);
}

void BrevantWindowTest::usersPopUp_pick_setsUserNameFromFirstGroupHoldingIt()
{
    mModel->setJiraUsersD(JiraUsersDictionary{
        {"Alpha", {{"Pat Poe", "pat.alpha"}, {"Sam Sun", "ssun"}}},
        {"Beta", {{"Pat Poe", "pat.beta"}}},
    });
    mModel->setEngineeringQueryName(QStringLiteral("Velocity"));
    openWindow();
    auto *popUp = control<QComboBox>("jiraUsersPopUp");
    popUp->setFocus();
    // Down from "Sam Sun" passes over the separator to "Pat Poe".
    QTest::keyClick(popUp, Qt::Key_Down);
    QCOMPARE(popUp->currentText(), QStringLiteral("Pat Poe"));
    // The pick looks the name up group by group. Alpha is the first group holding Pat Poe, so it
    // gives pat.alpha, although the list shows Pat Poe under Beta.
    QCOMPARE(control<QLineEdit>("jiraUsernameField")->text(), QStringLiteral("pat.alpha"));
    QCOMPARE(mModel->jiraUsername(), OptionalString(QStringLiteral("pat.alpha")));
    // The new user name reaches the Velocity query at once.
    QCOMPARE(control<QPlainTextEdit>("queryText")->toPlainText(),
             QStringLiteral("velocity 2020-03-14 2020-03-27 pat.alpha"));
}

void BrevantWindowTest::daysField_enter_readsLeadingNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("days");
    QTest::addColumn<QString>("shown");
    // Leading blanks are skipped and reading stops at the first character that is not a digit, so
    // "   21 days" gives 21.
    QTest::newRow("blanks then a number and words") << "   21 days" << qint64(21) << "21";
    QTest::newRow("no leading digits gives zero") << "abc" << qint64(0) << "0";
    QTest::newRow("minus sign is honoured") << "-3" << qint64(-3) << "-3";
    // A number beyond 2147483647 is held at that value, and the field is rewritten to show it.
    QTest::newRow("too large clamps to the largest 32-bit value")
        << "99999999999" << qint64(2147483647) << "2147483647";
}

void BrevantWindowTest::daysField_enter_readsLeadingNumber()
{
    QFETCH(QString, typed);
    QFETCH(qint64, days);
    QFETCH(QString, shown);
    openWindow();
    typeIntoField("daysField", typed);
    QCOMPARE(mModel->sprintDurationDays(), days);
    // The field is rewritten with the number it read, so the blanks and words that were typed
    // disappear.
    QCOMPARE(control<QLineEdit>("daysField")->text(), shown);
}

void BrevantWindowTest::daysField_leavingField_appliesIt()
{
    openWindow();
    auto *field = control<QLineEdit>("daysField");
    field->setFocus();
    field->selectAll();
    // Typing alone changes nothing. Moving the focus to another field is what finishes the edit.
    QTest::keyClicks(field, QStringLiteral("7"));
    control<QLineEdit>("jiraUsernameField")->setFocus();
    // The focus change arrives through events, so the check waits for it.
    QTRY_COMPARE(mModel->sprintDurationDays(), qint64(7));
    // Seven days match the "1 week" item, so the pop-up follows the field.
    QCOMPARE(control<QComboBox>("sprintDurationPopUp")->currentText(), QStringLiteral("1 week"));
}

void BrevantWindowTest::datePickers_edit_keepTimeOfDay()
{
    openWindow();
    auto *end = control<QDateTimeEdit>("sprintEndDatePicker");
    end->setFocus();
    // With the day section selected, typing replaces the day: 2 and then 8 make 28.
    end->setSelectedSection(QDateTimeEdit::DaySection);
    // A date being typed reaches the model once it is complete, not one digit at a time.
    QTest::keyClicks(end, QStringLiteral("2"));
    QCOMPARE(mModel->sprintEndDate(), std::optional<QDateTime>(endDate()));
    QTest::keyClicks(end, QStringLiteral("8"));
    QTest::keyClick(end, Qt::Key_Return);
    // Only the date changed; the 17:30 time of day is kept.
    QCOMPARE(mModel->sprintEndDate(),
             std::optional<QDateTime>(UtcTime::at(QDate(2020, 3, 28), QTime(17, 30))));

    auto *start = control<QDateTimeEdit>("sprintStartDatePicker");
    start->setFocus();
    start->setCurrentSection(QDateTimeEdit::DaySection);
    // After the end moved to 2020-03-28, the 14-day start is 03-15. Up moves the start to 03-16,
    // so the sprint shrinks to 28 - 16 + 1 = 13 days.
    QTest::keyClick(start, Qt::Key_Up);
    QCOMPARE(mModel->sprintDurationDays(), qint64(13));
    QCOMPARE(start->dateTime(), UtcTime::at(QDate(2020, 3, 16), QTime(17, 30)));
    QCOMPARE(control<QLineEdit>("daysField")->text(), QStringLiteral("13"));
    // Thirteen days have no item of their own, so the pop-up shows Other.
    QCOMPARE(control<QComboBox>("sprintDurationPopUp")->currentText(), QStringLiteral("Other"));
}

void BrevantWindowTest::datePicker_typedDate_takesEffectOnEnterOrLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("finishKey");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("whole date, Enter")
        << QStringLiteral("2020-02-28") << int(Qt::Key_Return) << QDate(2020, 2, 28);
    QTest::newRow("whole date, leaving the field")
        << QStringLiteral("2020-02-28") << int(Qt::Key_Tab) << QDate(2020, 2, 28);
    // 2024 is a leap year, so 29 February is accepted there. The 2021 row below refuses it.
    QTest::newRow("leap day") << QStringLiteral("2024-02-29") << int(Qt::Key_Return)
                              << QDate(2024, 2, 29);
    // A refused date leaves the end date of init() in place. The status line then names what was
    // typed.
    QTest::newRow("30 February refused")
        << QStringLiteral("2020-02-30") << int(Qt::Key_Return) << QDate();
    QTest::newRow("29 February of a common year refused, leaving the field")
        << QStringLiteral("2021-02-29") << int(Qt::Key_Tab) << QDate();
    QTest::newRow("month 13 refused")
        << QStringLiteral("2020-13-01") << int(Qt::Key_Return) << QDate();
}

void BrevantWindowTest::datePicker_typedDate_takesEffectOnEnterOrLeaving()
{
    QFETCH(QString, typed);
    QFETCH(int, finishKey);
    QFETCH(QDate, expected);
    openWindow();
    auto *end = control<QDateTimeEdit>("sprintEndDatePicker");
    end->setFocus();
    end->selectAll();
    QTest::keyClicks(end, typed);
    QTest::keyClick(end, Qt::Key(finishKey));
    // An invalid expected date marks a refusal, so the end must still be endDate().
    const QDateTime wanted = expected.isValid() ? UtcTime::at(expected, QTime(17, 30)) : endDate();
    QCOMPARE(mModel->sprintEndDate(), std::optional<QDateTime>(wanted));
    QCOMPARE(end->dateTime(), wanted);
    // The status label wraps its text and holds the whole of it in its tool tip, so the check
    // reads the tool tip.
    const QString status = control<QLabel>("statusText")->toolTip();
    if (expected.isValid())
        QVERIFY2(!status.contains(typed), qPrintable(status));
    else
        QVERIFY2(status.contains(typed + QStringLiteral(" is not a date")), qPrintable(status));
}

void BrevantWindowTest::durationPopUp_pick_setsLength()
{
    openWindow();
    auto *popUp = control<QComboBox>("sprintDurationPopUp");
    popUp->setFocus();
    // Down from "2 weeks", the item for the 14 days of init(), selects "3 weeks". The start moves
    // to 20 days before the end, 2020-03-07.
    QTest::keyClick(popUp, Qt::Key_Down);
    QCOMPARE(popUp->currentText(), QStringLiteral("3 weeks"));
    QCOMPARE(mModel->sprintDurationDays(), qint64(21));
    QCOMPARE(control<QLineEdit>("daysField")->text(), QStringLiteral("21"));
    QCOMPARE(control<QDateTimeEdit>("sprintStartDatePicker")->dateTime(), endDate().addDays(-20));
}

void BrevantWindowTest::tab_select_switchesTemplateFamily()
{
    mModel->setIndividualQueryName(QStringLiteral("Mine"));
    openWindow();
    auto *tabs = control<QTabWidget>("queryTab");
    tabs->tabBar()->setFocus();
    // Right on the focused tab bar selects the next tab, Individual, as a user's arrow key does.
    QTest::keyClick(tabs->tabBar(), Qt::Key_Right);
    QCOMPARE(mModel->queryTabIdentifier(), OptionalString(QStringLiteral("Individual")));
    QCOMPARE(control<QPlainTextEdit>("queryText")->toPlainText(),
             QStringLiteral("mine 2020-03-27 currentUser()"));
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("individualTab"));
}

void BrevantWindowTest::copy_showsCopiedNoticeAndListsItInRecentOutcomes()
{
    openWindow();
    QTest::mouseClick(control<QPushButton>("copyWorkDaysButton"), Qt::LeftButton);
    // QToolTip::text is the tip currently shown. It appears through events, so the check waits for
    // it.
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Copied"));
    QTest::mouseClick(control<QPushButton>("clipboardButton"), Qt::LeftButton);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Copied"));

    auto *recent = control<QMenu>("recentOutcomesMenu");
    // Emitting aboutToShow fills the menu without opening it. The newest outcome comes first, so
    // the query copy is entry 0 and the work-days copy entry 1.
    Q_EMIT recent->aboutToShow();
    const QList<QAction *> entries = recent->actions();
    QVERIFY(entries.size() >= 2);
    QVERIFY2(entries[0]->text().endsWith(QStringLiteral("Copied the query to the clipboard")),
             qPrintable(entries[0]->text()));
    QVERIFY2(
        entries[1]->text().endsWith(QStringLiteral("Copied the work-days line to the clipboard")),
        qPrintable(entries[1]->text()));
    // Picking an outcome copies its words.
    entries[1]->trigger();
    QCOMPARE(mClipboard.contents,
             OptionalString(QStringLiteral("Copied the work-days line to the clipboard")));
}

void BrevantWindowTest::statusLine_longOutcome_wrapsWithWholeTextInToolTip()
{
    BrevantWC &window = openWindow();
    // The width and the minimum width are taken before the long status is set, because that status
    // must wrap inside the label instead of widening the window.
    const int width = window.width();
    const int narrowest = window.minimumSizeHint().width();
    const QString outcome = QStringLiteral("Saved 1,234 issues to ~/Downloads/JIRA.csv; ") +
                            QStringLiteral("the export was fetched in 3 pages. ").repeated(4);
    mModel->updateParameter(ChangeKey::status, outcome);
    auto *status = control<QLabel>("statusText");
    QCOMPARE(status->text(), outcome);
    QCOMPARE(status->toolTip(), outcome);
    QVERIFY(status->wordWrap());
    // Posted layout requests are handled now, so a label that widens the window would already have
    // done so before the checks.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(window.width(), width);
    QCOMPARE(window.minimumSizeHint().width(), narrowest);
}

void BrevantWindowTest::copyCommands_putShownTextOnClipboard()
{
    openWindow();
    auto *query = control<QPlainTextEdit>("queryText");
    query->setFocus();
    // Text typed into the query box after loading. The copy must take what is shown, not the
    // template's text.
    QTest::keyClicks(query, QStringLiteral(" edited"));
    QTest::mouseClick(control<QPushButton>("clipboardButton"), Qt::LeftButton);
    QCOMPARE(mClipboard.contents, OptionalString(query->toPlainText()));
    QVERIFY(mClipboard.contents->contains(u"edited"));
    QTest::mouseClick(control<QPushButton>("copyWorkDaysButton"), Qt::LeftButton);
    // The work-days line for the 14 days set by init().
    QCOMPARE(mClipboard.contents,
             OptionalString(QStringLiteral("2020-03-20 11:59 PM\t=ROUND(K2-J2,0)")));
    // The menu action copies the same shown text as the button does.
    control<QAction>("actionCopyQuery")->trigger();
    QCOMPARE(mClipboard.contents, OptionalString(query->toPlainText()));
}

void BrevantWindowTest::notification_unknownKey_logsAndChangesNothing()
{
    openWindow();
    const LogCapture log;
    // The window does not handle jiraUsername, so the change is logged and the field keeps
    // currentUser().
    mModel->updateParameter(ChangeKey::jiraUsername, QStringLiteral("someone"));
    QCOMPARE(log.lines(), QStringList{"Unrecognized notification key: BV_jiraUsername"});
    QCOMPARE(control<QLineEdit>("jiraUsernameField")->text(), QStringLiteral("currentUser()"));
    // The keys after an unknown one are still shown.
    mModel->postNotificationName(kModelNotificationName,
                                 {{"BV_bogus", 1}, {ChangeKey::daysField, QStringLiteral("99")}});
    // Counting the lines shows the unknown key is logged once, not again for the key after it.
    QCOMPARE(log.count(QStringLiteral("Unrecognized notification key: BV_bogus")), 1);
    QCOMPARE(control<QLineEdit>("daysField")->text(), QStringLiteral("99"));
}

void BrevantWindowTest::closedWindow_modelChangesReachNothing()
{
    openWindow();
    // close() hides the window but keeps the object. The model's changes after that must reach no
    // control and log nothing.
    QVERIFY(mWindow->close());
    const LogCapture log;
    mModel->nextSprint();
    mModel->updateParameter(ChangeKey::jiraUsername, QStringLiteral("someone"));
    QCOMPARE(log.lines(), QStringList());
    // The pickers and the work-days line still show the values from before nextSprint.
    QCOMPARE(control<QDateTimeEdit>("sprintEndDatePicker")->dateTime(), endDate());
    QCOMPARE(control<QLineEdit>("workDays")->text(),
             QStringLiteral("2020-03-20 11:59 PM\t=ROUND(K2-J2,0)"));
}

void BrevantWindowTest::destroyedWindow_fieldBeingEdited_sendsNothing()
{
    openWindow();
    auto *field = control<QLineEdit>("daysField");
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("30"));
    // Destroying the window takes the focus from the field, which then finishes its editing.
    mWindow.reset();
    // Fourteen is the duration set by init(), so the typed 30 never reached the model.
    QCOMPARE(mModel->sprintDurationDays(), qint64(14));
}

void BrevantWindowTest::jiraCommands_eachControlRunsItsOwnCommand_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("site");

    // Each tuple holds the row name, the button, the menu action, the shortcut, and the kSites key
    // of the address the command loads.
    const QList<std::tuple<const char *, QString, QString, QKeySequence, QString>> commands = {
        {"log in", "jiraLoginButton", "actionJiraLogin", QKeySequence(Qt::CTRL | Qt::Key_L),
         "jiraLogin"},
        {"search", "jiraSearchButton", "actionJiraSearch", QKeySequence(Qt::CTRL | Qt::Key_F),
         "jiraSearch"},
        {"export", "downloadCSVButton", "actionDownloadCSV", QKeySequence(Qt::CTRL | Qt::Key_S),
         "downloadCSV"}};
    // Three rows per command, one per Trigger. The button rows carry the button's object name and
    // the other two rows the action's.
    for (const auto &[name, button, action, keys, site] : commands) {
        QTest::addRow("%s button", name) << Trigger::Button << button << keys << site;
        QTest::addRow("%s menu item", name) << Trigger::MenuItem << action << keys << site;
        QTest::addRow("%s shortcut", name) << Trigger::Shortcut << action << keys << site;
    }
}

void BrevantWindowTest::jiraCommands_eachControlRunsItsOwnCommand()
{
    QFETCH(Trigger, trigger);
    QFETCH(QString, controlName);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, site);
    openWindow();
    // The shortcuts must work wherever the focus is, also in a text field.
    control<QLineEdit>("daysField")->setFocus();
    switch (trigger) {
    case Trigger::Button:
        QTest::mouseClick(control<QPushButton>(qPrintable(controlName)), Qt::LeftButton);
        break;
    case Trigger::MenuItem:
        control<QAction>(qPrintable(controlName))->trigger();
        break;
    case Trigger::Shortcut:
        // The action must carry the expected shortcut before the keys are typed. Typing them into
        // the focused field then shows that the shortcut works away from the action.
        QCOMPARE(control<QAction>(qPrintable(controlName))->shortcut(), keys);
        QTest::keySequence(QApplication::focusWidget(), keys);
        break;
    }
    // Exactly one load, at the command's own address, proves that no other command ran as well.
    QCOMPARE(mBrowserWindows.record.loads, QStringList{kSites.value(site)});
}

void BrevantWindowTest::pageButtons_eachOpensItsOwnPage_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("site");
    QTest::newRow("query page") << "openQueryPageButton"
                                << "queryPage";
    QTest::newRow("metrics page") << "openMetricsPageButton"
                                  << "metricsPage";
}

void BrevantWindowTest::pageButtons_eachOpensItsOwnPage()
{
    QFETCH(QString, button);
    QFETCH(QString, site);
    openWindow();
    QTest::mouseClick(control<QPushButton>(qPrintable(button)), Qt::LeftButton);
    // Pages open through the workspace and not in the browser window, so no browser load may be
    // recorded.
    QCOMPARE(mWorkspace.openedURLs, QList<QUrl>{QUrl(kSites.value(site))});
    QVERIFY(mBrowserWindows.record.loads.isEmpty());
}

void BrevantWindowTest::skipBox_click_setsTheOptionItShows()
{
    openWindow();
    auto *box = control<QCheckBox>("skipNoneFound");
    // Space toggles the box: the first press checks it and the second clears it, and the model
    // follows each press.
    for (const bool expected : {true, false}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(box->isChecked(), expected);
        QCOMPARE(mModel->skipNoneFound(), expected);
    }
}

void BrevantWindowTest::userNameField_enter_reachesTheModel()
{
    openWindow();
    typeIntoField("jiraUsernameField", QStringLiteral("dev.ana"));
    // Return in the field commits the name to the model.
    QCOMPARE(mModel->jiraUsername(), std::optional<QString>(QStringLiteral("dev.ana")));
}

void BrevantWindowTest::runningCommand_showsBusyAndEscapeStopsIt()
{
    openWindow();
    auto *stop = control<QToolButton>("stopButton");
    auto *busy = control<QWidget>("busyIndicator");
    auto *status = control<QLabel>("statusText");
    // Both the Stop button and the status line must carry an accessible name.
    for (const QWidget *shown : {static_cast<QWidget *>(stop), static_cast<QWidget *>(status)})
        QVERIFY(!shown->accessibleName().isEmpty());
    // With no command running, Stop starts out disabled.
    QVERIFY(!stop->isEnabled());

    // The export starts by opening the search page. This test never finishes that load, so the
    // command stays busy until Escape.
    QTest::mouseClick(control<QPushButton>("downloadCSVButton"), Qt::LeftButton);
    QVERIFY(stop->isEnabled());
    QVERIFY(busy->isVisible());
    QCOMPARE(status->text(), QStringLiteral("Opening the search page…"));

    control<QLineEdit>("daysField")->setFocus();
    // Escape goes to the days field and not to the Stop button, yet it must still stop the
    // command.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!mModel->isJiraBusy());
    QCOMPARE(status->text(), QStringLiteral("Stopped"));
    QVERIFY(!stop->isEnabled());
    QVERIFY(!busy->isVisible());
}

void BrevantWindowTest::queryBox_edit_isTheQueryTyped()
{
    openWindow();
    auto *box = control<QPlainTextEdit>("queryText");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("project = EDITED"));
    QTest::mouseClick(control<QPushButton>("jiraSearchButton"), Qt::LeftButton);
    // Ends the page load in the fake browser, after which the typed query is set by a script.
    mBrowserWindows.current->finishLoading();
    // The script is recorded through the event loop, so the check waits for it.
    QTRY_COMPARE(mBrowserWindows.record.scripts.size(), 1);
    QCOMPARE(mBrowserWindows.record.scripts.first(),
             JiraScripts::setSearchText(QStringLiteral("project = EDITED")));
    QTest::mouseClick(control<QPushButton>("clipboardButton"), Qt::LeftButton);
    QCOMPARE(mClipboard.contents, std::optional<QString>(QStringLiteral("project = EDITED")));
}

void BrevantWindowTest::preferences_save_writesFilesAFreshLaunchReadsBack()
{
    PreferencesDialog &dialog = openPreferences();
    auto *address = dialog.findChild<QLineEdit *>(QStringLiteral("siteAddressField"));
    QCOMPARE(address->text(), QStringLiteral("http://jira.test"));
    // The typed address keeps a path and ends in a slash. The saved addresses put each command's
    // part after it once, giving .../jira/login.jsp and .../jira/metrics.
    address->setText(QStringLiteral("https://jira.mine.example/jira/"));

    auto *users = dialog.findChild<QTreeWidget *>(QStringLiteral("usersTree"));
    // Adding a group makes the new group current, so setText names it. Adding a user then puts the
    // person under the current group and makes that person current.
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("addGroupButton")),
                      Qt::LeftButton);
    users->currentItem()->setText(0, QStringLiteral("Team C"));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("addUserButton")),
                      Qt::LeftButton);
    users->currentItem()->setText(0, QStringLiteral("Dana Dee"));
    users->currentItem()->setText(1, QStringLiteral("ddee"));
    // Robin Roe is renamed, and Team A loses Casey Cole.
    users->findItems(QStringLiteral("Robin Roe"), Qt::MatchRecursive)
        .first()
        ->setText(0, QStringLiteral("Robin Roe-Smith"));
    const QList<QTreeWidgetItem *> casey =
        users->findItems(QStringLiteral("Casey Cole"), Qt::MatchRecursive);
    // Remove acts on the current item, Casey Cole.
    users->setCurrentItem(casey.first());
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("removeUsersButton")),
                      Qt::LeftButton);

    auto *templates = dialog.findChild<QTableWidget *>(QStringLiteral("engineeringTemplates"));
    const int row = templates->rowCount();
    templates->insertRow(row);
    templates->setItem(row, 0, new QTableWidgetItem(QStringLiteral("Velocity - Mine")));
    templates->setItem(row, 1, new QTableWidgetItem(QStringLiteral("assignee = currentUser()")));
    // OK checks the entries and writes the files. The dialog closes only when they are accepted,
    // as the refusal test shows.
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!dialog.isVisible());

    // A fresh launch reads the files the window wrote.
    BrevantModel fresh;
    fresh.loadQueryTextD();
    QCOMPARE(fresh.siteURLD()->value(QStringLiteral("jiraLogin")),
             QStringLiteral("https://jira.mine.example/jira/login.jsp"));
    QCOMPARE(fresh.siteURLD()->value(QStringLiteral("metricsPage")),
             QStringLiteral("https://jira.mine.example/jira/metrics"));
    QCOMPARE(fresh.jiraUsersD(), std::optional<JiraUsersDictionary>(
                                     JiraUsersDictionary{{"Team A", {{"Alex Ash", "aash"}}},
                                                         {"Team B", {{"Robin Roe-Smith", "rroe"}}},
                                                         {"Team C", {{"Dana Dee", "ddee"}}}}));
    StringDictionary expected = engineeringTemplates();
    expected.insert(QStringLiteral("Velocity - Mine"), QStringLiteral("assignee = currentUser()"));
    QCOMPARE(fresh.engineeringQueryTextD(), std::optional<StringDictionary>(expected));
    // The window took them at once.
    QVERIFY(
        popUpTitles(*control<QComboBox>("jiraUsersPopUp")).contains(QStringLiteral("Dana Dee")));
    QVERIFY(popUpTitles(*control<QComboBox>("engineeringQueryPopUp"))
                .contains(QStringLiteral("Velocity - Mine")));
}

void BrevantWindowTest::preferences_invalidEntry_isRefusedAndWritesNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("jiraUser");
    QTest::addColumn<QString>("problem");
    // An address needs a scheme, and the message names the address that lacks one.
    QTest::newRow("address without a scheme")
        << QStringLiteral("jira.example.com") << QStringLiteral("ddee")
        << QStringLiteral("jira.example.com is no web address");
    // Only web schemes count, so ftp is refused.
    QTest::newRow("address of another kind")
        << QStringLiteral("ftp://jira.example.com") << QStringLiteral("ddee")
        << QStringLiteral("is no web address");
    // A new person whose Jira user is left empty is refused.
    QTest::newRow("person without a Jira user")
        << QStringLiteral("https://jira.example.com") << QString()
        << QStringLiteral("needs a name and a Jira user");
}

void BrevantWindowTest::preferences_invalidEntry_isRefusedAndWritesNothing()
{
    QFETCH(QString, address);
    QFETCH(QString, jiraUser);
    QFETCH(QString, problem);
    PreferencesDialog &dialog = openPreferences();
    dialog.findChild<QLineEdit *>(QStringLiteral("siteAddressField"))->setText(address);
    auto *users = dialog.findChild<QTreeWidget *>(QStringLiteral("usersTree"));
    // The new person goes into the first group.
    users->setCurrentItem(users->topLevelItem(0));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("addUserButton")),
                      Qt::LeftButton);
    users->currentItem()->setText(1, jiraUser);
    const QString folder =
        mHome.path() + QStringLiteral("/Library/Application Support/quillfen_brevant");
    // Names and modification times of every file in the folder. Any write or any new file changes
    // this list.
    const auto written = [&folder] {
        QStringList stamps;
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files))
            stamps.append(file.fileName() + file.lastModified().toString(Qt::ISODateWithMs));
        return stamps;
    };
    const QStringList before = written();
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    // A refused OK keeps the dialog open with the problem shown in it.
    QVERIFY(dialog.isVisible());
    const QString shown = dialog.findChild<QLabel *>(QStringLiteral("preferencesProblem"))->text();
    QVERIFY2(shown.contains(problem), qPrintable(shown));
    QCOMPARE(written(), before);
}

void BrevantWindowTest::
    preferences_fileEditedByHandWhileOpen_showsItAndOkWritesOnlyTheUsersChanges_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Settings>("edited");
    QTest::addColumn<WindowEdit>("windowEdit");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shownAddress");
    QTest::addColumn<Settings>("expected");
    QTest::addColumn<QStringList>("written");

    // Every address moves to a new host and nothing is typed. The window must show the edited
    // host, and OK writes no file.
    Settings movedSite = launchSettings();
    movedSite.sites = {{"jiraLogin", "https://moved.example/login.jsp"},
                       {"jiraSearch", "https://moved.example/issues/?search"},
                       {"downloadCSV", "https://moved.example/issues/?export"},
                       {"queryPage", "https://moved.example/query"},
                       {"metricsPage", "https://moved.example/metrics"}};
    QTest::newRow("site file edited, nothing changed in the window: the edit survives")
        << QStringLiteral("SiteURL.plist") << movedSite << WindowEdit::None << QString()
        << QString() << QStringLiteral("https://moved.example") << movedSite << QStringList();

    // queryPage moves to another host, while metricsPage keeps the old host with a new path.
    Settings otherPages = launchSettings();
    otherPages.sites[QStringLiteral("queryPage")] = QStringLiteral("https://wiki.example/queries");
    otherPages.sites[QStringLiteral("metricsPage")] = QStringLiteral("http://jira.test/boards/7");
    Settings typedOverOtherPages = otherPages;
    // A typed address moves only what shares the old host. metricsPage keeps its /boards/7 path on
    // the typed host, and queryPage stays on its other host.
    typedOverOtherPages.sites = {{"jiraLogin", "https://typed.example/login.jsp"},
                                 {"jiraSearch", "https://typed.example/issues/?search"},
                                 {"downloadCSV", "https://typed.example/issues/?export"},
                                 {"queryPage", "https://wiki.example/queries"},
                                 {"metricsPage", "https://typed.example/boards/7"}};
    QTest::newRow("site file edited, address typed: the address moves the edited pages")
        << QStringLiteral("SiteURL.plist") << otherPages << WindowEdit::SiteAddress << QString()
        << QStringLiteral("https://typed.example") << QStringLiteral("https://typed.example")
        << typedOverOtherPages << QStringList{QStringLiteral("SiteURL.plist")};

    Settings templatesAdded = launchSettings();
    templatesAdded.engineering[QStringLiteral("Velocity")] = QStringLiteral("velocity by hand");
    templatesAdded.engineering[QStringLiteral("Hand made")] = QStringLiteral("project = HAND");
    Settings siteTyped = templatesAdded;
    siteTyped.sites = {{"jiraLogin", "https://typed.example/login.jsp"},
                       {"jiraSearch", "https://typed.example/issues/?search"},
                       {"downloadCSV", "https://typed.example/issues/?export"},
                       {"queryPage", "https://typed.example/query"},
                       {"metricsPage", "https://typed.example/metrics"}};
    // The hand-edited templates stay in their file and show in the window. OK writes only the site
    // file.
    QTest::newRow("templates edited, address typed: only the site file is written")
        << QStringLiteral("EngineeringQueryText.plist") << templatesAdded << WindowEdit::SiteAddress
        << QString() << QStringLiteral("https://typed.example")
        << QStringLiteral("https://typed.example") << siteTyped
        << QStringList{QStringLiteral("SiteURL.plist")};

    Settings otherTemplateTyped = templatesAdded;
    otherTemplateTyped.engineering[QStringLiteral("Bugs")] = QStringLiteral("bugs typed");
    QTest::newRow("templates edited, another template typed: the file gets both")
        << QStringLiteral("EngineeringQueryText.plist") << templatesAdded
        << WindowEdit::EngineeringQuery << QStringLiteral("Bugs") << QStringLiteral("bugs typed")
        << QStringLiteral("http://jira.test") << otherTemplateTyped
        << QStringList{QStringLiteral("EngineeringQueryText.plist")};

    Settings bugsRemoved = launchSettings();
    bugsRemoved.engineering = {{"Velocity", "velocity by hand"}};
    Settings sameTemplateTyped = launchSettings();
    sameTemplateTyped.engineering = {{"Velocity", "velocity typed"}};
    // Bugs, removed by hand, stays removed. Velocity takes the typed text over the hand-written
    // one.
    QTest::newRow("template edited by hand and typed: the typed text wins, the removal stays")
        << QStringLiteral("EngineeringQueryText.plist") << bugsRemoved
        << WindowEdit::EngineeringQuery << QStringLiteral("Velocity")
        << QStringLiteral("velocity typed") << QStringLiteral("http://jira.test")
        << sameTemplateTyped << QStringList{QStringLiteral("EngineeringQueryText.plist")};

    Settings groupsChanged = launchSettings();
    groupsChanged.users = {
        {"Team A", {{"Alex Ash", "aash"}, {"Casey Cole", "ccole"}, {"Drew Doe", "ddoe"}}},
        {"Team C", {{"Dana Dee", "ddee"}}}};
    Settings userTyped = groupsChanged;
    userTyped.users[QStringLiteral("Team A")][QStringLiteral("Alex Ash")] = QStringLiteral("aash2");
    // The hand edit drops Team B and adds Drew Doe and Team C. The Jira user typed for Alex Ash
    // joins them.
    QTest::newRow("users edited by hand, a Jira user typed: the file gets both")
        << QStringLiteral("JiraUsers.plist") << groupsChanged << WindowEdit::JiraUser
        << QStringLiteral("Alex Ash") << QStringLiteral("aash2")
        << QStringLiteral("http://jira.test") << userTyped
        << QStringList{QStringLiteral("JiraUsers.plist")};

    Settings teamBRemoved = launchSettings();
    teamBRemoved.users.remove(QStringLiteral("Team B"));
    Settings removedGroupTyped = teamBRemoved;
    removedGroupTyped.users.insert(QStringLiteral("Team B"), {{"Robin Roe", "rroe2"}});
    // Team B was removed by hand, but its person was edited in the window, so Team B returns
    // holding only Robin Roe with the typed user.
    QTest::newRow("group removed by hand, its Jira user typed: the typed person stays")
        << QStringLiteral("JiraUsers.plist") << teamBRemoved << WindowEdit::JiraUser
        << QStringLiteral("Robin Roe") << QStringLiteral("rroe2")
        << QStringLiteral("http://jira.test") << removedGroupTyped
        << QStringList{QStringLiteral("JiraUsers.plist")};
}

// The files are read again while the window is open, as the program does when one changes on
// disk; OK must not put back what the window showed before.
void BrevantWindowTest::
    preferences_fileEditedByHandWhileOpen_showsItAndOkWritesOnlyTheUsersChanges()
{
    QFETCH(QString, file);
    QFETCH(Settings, edited);
    QFETCH(WindowEdit, windowEdit);
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(QString, shownAddress);
    QFETCH(Settings, expected);
    QFETCH(QStringList, written);
    // Each file in the model's folder starts as launchSettings, written in the hand-kept form.
    const QString folder = appSupportFolder();
    const QStringList files = BrevantModel::configurationFileNames();
    for (const QString &name : files)
        QVERIFY(writeFile(folder + u'/' + name, handWritten(name, launchSettings())));
    // init() set the same values, so the model matches the files before any reload.
    QCOMPARE(settingsOf(*mModel), launchSettings());
    // The watcher's changed signal reloads the model from the folder.
    ConfigurationWatcher watcher(folder, files);
    connect(&watcher, &ConfigurationWatcher::changed, mModel.get(),
            [this, &folder] { mModel->reloadConfiguration(folder); });
    PreferencesDialog &dialog = openPreferences();
    auto *address = dialog.findChild<QLineEdit *>(QStringLiteral("siteAddressField"));
    auto *users = dialog.findChild<QTreeWidget *>(QStringLiteral("usersTree"));
    auto *engineering = dialog.findChild<QTableWidget *>(QStringLiteral("engineeringTemplates"));
    auto *individual = dialog.findChild<QTableWidget *>(QStringLiteral("individualTemplates"));

    // The user's edit comes before the file changes, so the dialog holds an unsaved change when
    // the reload arrives.
    if (windowEdit == WindowEdit::SiteAddress) {
        address->setFocus();
        address->selectAll();
        QTest::keyClicks(address, typed);
    } else if (windowEdit == WindowEdit::EngineeringQuery) {
        const QList<QTableWidgetItem *> found = engineering->findItems(entry, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        engineering->setCurrentCell(found.first()->row(), 1);
        typeIntoCurrentEntry(*engineering, typed);
    } else if (windowEdit == WindowEdit::JiraUser) {
        const QList<QTreeWidgetItem *> found = users->findItems(entry, Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        users->setCurrentItem(found.first(), 1);
        typeIntoCurrentEntry(*users, typed);
    }
    // A failed check inside typeIntoCurrentEntry only leaves that helper, so this return ends the
    // test as well.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(dialog.isVisible());
    // The hand edit is written while the dialog stays open. QTRY waits until the watcher has
    // reloaded the model.
    QVERIFY(writeFile(folder + u'/' + file, handWritten(file, edited)));
    QTRY_VERIFY(settingsOf(*mModel) == edited);

    // Fields the user left alone show the edit; those the user changed keep the user's text.
    QCOMPARE(address->text(), shownAddress);
    QCOMPARE(treeEntries(*users), expected.users);
    QCOMPARE(tableEntries(*engineering), expected.engineering);
    QCOMPARE(tableEntries(*individual), expected.individual);

    // Every file is read just before OK, so each one can be checked as rewritten or left alone
    // against the written list.
    QMap<QString, QByteArray> before;
    for (const QString &name : files)
        before.insert(name, readFile(folder + u'/' + name));
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!dialog.isVisible());
    // A file counts as written only if its bytes changed.
    for (const QString &name : files)
        QVERIFY2((readFile(folder + u'/' + name) != before.value(name)) == written.contains(name),
                 qPrintable(name));
    // A fresh model confirms what OK left on disk.
    BrevantModel fresh;
    fresh.loadQueryTextD();
    const Settings read = settingsOf(fresh);
    QCOMPARE(read.sites, expected.sites);
    QCOMPARE(read.users, expected.users);
    QCOMPARE(read.engineering, expected.engineering);
    QCOMPARE(read.individual, expected.individual);
}

// QTEST_MAIN creates the QApplication that the widgets need. The test function below it is still
// declared in the class, so QTest runs it like the others.
QTEST_MAIN(BrevantWindowTest)
// A label's "&" is Alt plus that letter only when the label has a field to focus; without one it
// shows as a literal "&".
void BrevantWindowTest::labels_withMnemonic_focusTheirField()
{
    // The labels of both the main window and the settings window are checked.
    const PreferencesDialog &dialog = openPreferences();
    QList<QLabel *> labels = mWindow->findChildren<QLabel *>();
    labels += dialog.findChildren<QLabel *>();
    for (const QLabel *label : std::as_const(labels)) {
        QString text = label->text();
        // Rich text is skipped, since an & there is markup. A doubled && is a literal ampersand,
        // so it is removed before looking for a single one.
        const bool hasMnemonic = !Qt::mightBeRichText(text) &&
                                 text.remove(QStringLiteral("&&")).contains(QLatin1Char('&'));
        // The buddy is the field that Alt plus the marked letter focuses.
        if (hasMnemonic)
            QVERIFY2(label->buddy(), qPrintable(label->text()));
    }
}

#include "tst_brevantwindow.moc"

/*
 * Builds the main window and ties each control edit to one model setter. Values the model reports
 * come back through receiveNotification and showModelValue, which write them into the controls
 * with signals blocked so they do not return to the model. The secondary windows (sprint report,
 * flow metrics, sprint history, preferences) are made on first use and parented to this window.
 * Copy results, date refusals, Jira and configuration status all pass through the StatusBoard,
 * which feeds the status label and the Recent menu. The constructor fills the controls and
 * connects them before windowDidLoad registers the observer and loads the model's values.
 */
#include "BrevantWC.h"

#include "BrowserSession.h"
#include "BusyIndicator.h"
#include "ChangeKeys.h"
#include "DateField.h"
#include "FlowWC.h"
#include "IntValue.h"
#include "Log.h"
#include "PopUpButton.h"
#include "PreferencesDialog.h"
#include "SprintChooser.h"
#include "SprintDates.h"
#include "SprintReportWC.h"
#include "SprintsWC.h"
#include "WeeklyThroughput.h"
#include "ui_BrevantWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTimeZone>
#include <QToolButton>
#include <QToolTip>

#include <array>

namespace {

// Name of the dynamic property on each query tab page; its string value is the identifier
// exchanged with the model. A page without the property reads as an empty string.
const char *const kIdentifierProperty = "identifier";

// How long a "Copied" notice stays beside the control that copied.
constexpr int kCopyNoticeMs = 1500;

// The sources of the status line's outcomes: a newer outcome of one replaces the older at once.
const QString kJiraSource = QStringLiteral("jira");
const QString kProgramSource = QStringLiteral("program");
const QString kDateSource = QStringLiteral("date");
const QString kClipboardSource = QStringLiteral("clipboard");
const QString kConfigurationSource = QStringLiteral("configuration");

// One duration choice: the untranslated title and the day count stored as the item's data.
struct Length
{
    const char *title;
    qint64 days;
};

// Tag 0 stands for every length that no other item names.
constexpr std::array kLengths{Length{"1 day", 1},    Length{"1 week", 7},   Length{"2 weeks", 14},
                              Length{"3 weeks", 21}, Length{"4 weeks", 28}, Length{"5 weeks", 35},
                              Length{"6 weeks", 42}, Length{"Other", 0}};

// Items are added in table order and each carries its day count as item data, which
// sprintDurationPopUp reads back. The titles are translated under the "BrevantWC" context.
void fillLengths(QComboBox &popUp)
{
    for (const Length &length : kLengths)
        popUp.addItem(QCoreApplication::translate("BrevantWC", length.title),
                      QVariant::fromValue(length.days));
}

// The pickers show the UTC calendar day, the day the query text uses, and keep the time of day
// so that sprint arithmetic never moves it.
void prepareDatePicker(QDateTimeEdit &picker)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    picker.setTimeZone(QTimeZone::utc());
#else
    // Before Qt 6.7 the picker takes UTC only as Qt::UTC.
    picker.setTimeSpec(Qt::UTC);
#endif
    // Clamping keeps any typed or stepped value within SprintDates' earliest and latest instants,
    // so no edit can hand the model an instant outside them.
    picker.setDateTimeRange(SprintDates::earliestInstant(), SprintDates::latestInstant());
}

// The blocker stops setDateTime from firing dateTimeChanged, which would send the same date
// straight back to the model. Converting to UTC matches the UTC spec that prepareDatePicker set.
void showDate(QDateTimeEdit &picker, const QVariant &value)
{
    const QSignalBlocker blocker(picker);
    picker.setDateTime(value.toDateTime().toUTC());
}

// Signals are blocked for the same reason as in showDate: writing a model value into a field must
// never reach the model as an edit.
void showText(QLineEdit &field, const QString &text)
{
    const QSignalBlocker blocker(field);
    field.setText(text);
}

} // namespace

BrevantWC::BrevantWC(BrevantModel &model, QWidget *parent)
    : QMainWindow(parent)
    , bv(model)
    , ui(std::make_unique<Ui::BrevantWindow>())
{
    ui->setupUi(this);
    // These run before connectControls, so any change signal they emit while the controls are set
    // up reaches no slot of this window.
    fillLengths(*ui->sprintDurationPopUp);
    prepareDatePicker(*ui->sprintEndDatePicker);
    prepareDatePicker(*ui->sprintStartDatePicker);
    // The chooser goes into a new bottom row spanning every column of the sprint grid. The layout
    // reparents it, and Qt deletes it with the window.
    ui->sprintLayout->addWidget(new SprintChooser(bv, this), ui->sprintLayout->rowCount(), 0, 1,
                                ui->sprintLayout->columnCount());
    prepareStatusBar();
    connectControls();
    connectMenus();
    // Runs last because it registers for notifications and loads values into controls that must
    // already exist and be connected.
    windowDidLoad();
}

BrevantWC::~BrevantWC()
{
    // The model outlives every window; a window destroyed without being closed must not leave
    // a handler behind that points at it.
    bv.removeObserver(this);
    // Destroying the controls can still make them signal (a field that loses the focus finishes
    // its editing), and by then only the QWidget part of this object is left to receive it.
    const QList<QObject *> controls = findChildren<QObject *>();
    // Passing nullptr as the signal removes every connection from that child to this object,
    // including the lambdas that use this as their context.
    for (const QObject *control : controls)
        disconnect(control, nullptr, this, nullptr);
}

SprintReportWC &BrevantWC::sprintReport()
{
    // Made when first needed, so that starting the program does not wait for a chart.
    if (!mSprintReport)
        mSprintReport = new SprintReportWC(bv, this);
    return *mSprintReport;
}

SprintsWC &BrevantWC::sprintHistory()
{
    if (!mSprintHistory) {
        // This is the same file path that flowMetrics gives its own window.
        const QString store = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                              QStringLiteral("/flow.sqlite");
        mSprintHistory = new SprintsWC(bv, BrowserSession::instance().network(), store, this);
        // The callback reaches the flow metrics window when it is called, creating it if needed.
        // The counts therefore come from whatever figures and period that window holds at that
        // moment, with weeks cut at local midnights of the system zone.
        mSprintHistory->setWeeklyThroughput([this] {
            return WeeklyThroughput::wholeWeeks(flowMetrics().figures().throughput,
                                                flowMetrics().period(),
                                                QTimeZone::systemTimeZone());
        });
    }
    return *mSprintHistory;
}

FlowWC &BrevantWC::flowMetrics()
{
    // Made on first use like the other secondary windows, and kept for this window's life.
    if (!mFlowMetrics) {
        const QString store = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                              QStringLiteral("/flow.sqlite");
        mFlowMetrics = new FlowWC(bv, BrowserSession::instance().network(), store, this);
    }
    return *mFlowMetrics;
}

void BrevantWC::closeEvent(QCloseEvent *event)
{
    // Unregistering here means a closed but still alive window stops receiving model
    // notifications. Only windowDidLoad, run from the constructor, registers the window.
    bv.removeObserver(this);
    QMainWindow::closeEvent(event);
}

void BrevantWC::connectControls()
{
    // dateTimeChanged fires on each change of the picker's value, not only when editing ends, so
    // every valid step reaches the model.
    connect(ui->sprintEndDatePicker, &QDateTimeEdit::dateTimeChanged, this,
            &BrevantWC::sprintEndDatePicker);
    connect(ui->sprintStartDatePicker, &QDateTimeEdit::dateTimeChanged, this,
            &BrevantWC::sprintStartDatePicker);
    // activated fires only on a user's choice, never on a selection made from code, so showing a
    // model value in a pop-up does not loop back.
    connect(ui->sprintDurationPopUp, &QComboBox::activated, this, &BrevantWC::sprintDurationPopUp);
    // editingFinished fires on Return or on loss of focus, so typed days go to the model once
    // rather than on every keystroke.
    connect(ui->daysField, &QLineEdit::editingFinished, this, &BrevantWC::daysField);
    // clicked is not emitted by setChecked, so windowDidLoad setting the box does not reach the
    // model.
    connect(ui->skipNoneFound, &QCheckBox::clicked, this, &BrevantWC::skipNoneFound);
    // Unlike the other controls the tab view reports every change of its page, also one made
    // from code; the model answers with the same identifier, which selects nothing new.
    connect(ui->queryTab, &QTabWidget::currentChanged, this,
            &BrevantWC::tabViewDidSelectTabViewItem);
    connect(ui->previousSprintButton, &QPushButton::clicked, this, &BrevantWC::previousSprint);
    connect(ui->nextSprintButton, &QPushButton::clicked, this, &BrevantWC::nextSprint);
    connect(ui->engineeringQueryPopUp, &QComboBox::activated, this,
            &BrevantWC::engineeringQueryPopUp);
    connect(ui->individualQueryPopUp, &QComboBox::activated, this,
            &BrevantWC::individualQueryPopUp);
    connect(ui->jiraUsernameField, &QLineEdit::editingFinished, this,
            &BrevantWC::jiraUsernameField);
    connect(ui->jiraUsersPopUp, &QComboBox::activated, this, &BrevantWC::jiraUsersPopUp);
    connect(ui->clipboardButton, &QPushButton::clicked, this, &BrevantWC::copyQueryText);
    connect(ui->copyWorkDaysButton, &QPushButton::clicked, this, &BrevantWC::copyWorkDays);
    connect(ui->sprintReportButton, &QPushButton::clicked, this,
            [this] { sprintReport().present(); });
    connect(ui->jiraLoginButton, &QPushButton::clicked, this, [this] { bv.jiraLogin(); });
    connect(ui->jiraSearchButton, &QPushButton::clicked, this, [this] { bv.jiraSearch(); });
    connect(ui->downloadCSVButton, &QPushButton::clicked, this, [this] { bv.downloadCSV(); });
    connect(ui->openQueryPageButton, &QPushButton::clicked, this, [this] { bv.openQueryPage(); });
    connect(ui->openMetricsPageButton, &QPushButton::clicked, this,
            [this] { bv.openMetricsPage(); });
    connect(ui->showTemplateFileButton, &QPushButton::clicked, this,
            [this] { bv.showTemplateFile(); });
    // textChanged fires on every keystroke, so the model receives each edit. showModelValue blocks
    // it while it rewrites the text.
    connect(ui->queryText, &QPlainTextEdit::textChanged, this, &BrevantWC::queryTextEdited);
    // The picker refused text that names no real day. The hint reports the value the picker still
    // holds.
    connect(ui->sprintEndDatePicker, &DateField::impossibleDateRefused, this,
            [this](const QString &typed) {
                refuseTypedDate(ui->sprintEndDatePicker, typed,
                                ui->sprintEndDatePicker->dateTime());
            });
    connect(ui->sprintStartDatePicker, &DateField::impossibleDateRefused, this,
            [this](const QString &typed) {
                refuseTypedDate(ui->sprintStartDatePicker, typed,
                                ui->sprintStartDatePicker->dateTime());
            });
}

// The status line tells what the Jira commands do and how they ended; Stop sits beside it.
void BrevantWC::prepareStatusBar()
{
    mStatusText = new QLabel(ui->statusBar);
    mStatusText->setObjectName(QStringLiteral("statusText"));
    mStatusText->setAccessibleName(tr("Jira command status"));
    // Reachable by keyboard and selectable, so the words can be read out and copied.
    mStatusText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    mStatusText->setFocusPolicy(Qt::TabFocus);
    // A long outcome must not widen the window: it wraps, and the whole text is in the tooltip.
    mStatusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    mStatusText->setWordWrap(true);
    ui->statusBar->addWidget(mStatusText, 1);
    // The StatusBoard decides which outcome is shown; the label and its tooltip only mirror its
    // choice.
    connect(&mStatusBoard, &StatusBoard::shownChanged, mStatusText, [this](const QString &text) {
        mStatusText->setText(text);
        mStatusText->setToolTip(text);
    });

    // The menu is rebuilt from the board each time it opens, so it always lists the current
    // history.
    auto *recent = new QToolButton(ui->statusBar);
    recent->setObjectName(QStringLiteral("recentOutcomesButton"));
    recent->setText(tr("Recent"));
    recent->setToolTip(tr("What happened lately, newest first; pick one to copy it"));
    recent->setPopupMode(QToolButton::InstantPopup);
    mRecentOutcomes = new QMenu(recent);
    mRecentOutcomes->setObjectName(QStringLiteral("recentOutcomesMenu"));
    recent->setMenu(mRecentOutcomes);
    connect(mRecentOutcomes, &QMenu::aboutToShow, this, &BrevantWC::fillRecentOutcomes);
    ui->statusBar->addPermanentWidget(recent);

    mBusyIndicator = new BusyIndicator(ui->statusBar);
    mBusyIndicator->setObjectName(QStringLiteral("busyIndicator"));
    mBusyIndicator->setAccessibleName(tr("Jira command running"));
    // Stays hidden until showBusy(true), which also enables Stop, so both follow the model's busy
    // value together.
    mBusyIndicator->hide();
    ui->statusBar->addPermanentWidget(mBusyIndicator);

    auto *stop = new QToolButton(ui->statusBar);
    stop->setObjectName(QStringLiteral("stopButton"));
    // Through its default action, the button takes its text, enabled state and trigger from the
    // Stop action that showBusy toggles.
    stop->setDefaultAction(ui->actionStopJiraCommand);
    stop->setToolButtonStyle(Qt::ToolButtonTextOnly);
    stop->setAccessibleName(tr("Stop the Jira command"));
    ui->statusBar->addPermanentWidget(stop);
}

void BrevantWC::showBusy(bool busy)
{
    ui->actionStopJiraCommand->setEnabled(busy);
    mBusyIndicator->setVisible(busy);
}

void BrevantWC::connectMenus()
{
    // Quit is the program's, whichever of its windows has the keyboard.
    ui->actionQuit->setShortcutContext(Qt::ApplicationShortcut);
    // Closing every window first lets each run its closeEvent and unregister from the model before
    // the event loop ends.
    connect(ui->actionQuit, &QAction::triggered, this, [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    connect(ui->actionCopyQuery, &QAction::triggered, this, &BrevantWC::copyQueryText);
    connect(ui->actionCopyWorkDays, &QAction::triggered, this, &BrevantWC::copyWorkDays);
    ui->editMenu->addSeparator();
    QAction *preferences = ui->editMenu->addAction(tr("&Preferences…"));
    preferences->setObjectName(QStringLiteral("actionPreferences"));
    preferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // PreferencesRole lets Qt move the item into the application menu on macOS.
    preferences->setMenuRole(QAction::PreferencesRole);
    connect(preferences, &QAction::triggered, this, &BrevantWC::showPreferences);
    connect(ui->actionSprintReport, &QAction::triggered, this,
            [this] { sprintReport().present(); });
    connect(ui->actionFlowMetrics, &QAction::triggered, this, [this] { flowMetrics().present(); });
    connect(ui->actionSprintHistory, &QAction::triggered, this,
            [this] { sprintHistory().present(); });
    connect(ui->actionOpenExport, &QAction::triggered, this,
            [this] { sprintReport().openExport(); });
    // These menu commands click the matching buttons, so a menu choice and a button press run the
    // same connected lambda.
    connect(ui->actionJiraLogin, &QAction::triggered, ui->jiraLoginButton, &QPushButton::click);
    connect(ui->actionJiraSearch, &QAction::triggered, ui->jiraSearchButton, &QPushButton::click);
    connect(ui->actionDownloadCSV, &QAction::triggered, ui->downloadCSVButton, &QPushButton::click);
    connect(ui->actionStopJiraCommand, &QAction::triggered, this, [this] { bv.stopJiraCommand(); });
    // Help answers F1 in every window of the program, not only in this one.
    ui->actionHelp->setShortcutContext(Qt::ApplicationShortcut);
    connect(ui->actionHelp, &QAction::triggered, this, &BrevantWC::helpRequested);
    connect(ui->actionAbout, &QAction::triggered, this, &BrevantWC::showAbout);
}

void BrevantWC::windowDidLoad()
{
    // Registered first, so any notification sent by the model calls below reaches this window's
    // controls.
    bv.addObserver(
        this, [this](const ModelNotification &notification) { receiveNotification(notification); });
    PopUpButton::fillPopUp(*ui->engineeringQueryPopUp, bv.engineeringQueryTitles());
    // A first launch adopts the first template, which also puts its query on the clipboard.
    if (!bv.engineeringQueryName())
        engineeringQueryPopUp();
    PopUpButton::fillPopUp(*ui->individualQueryPopUp, bv.individualQueryTitles());
    PopUpButton::fillPopUp(*ui->jiraUsersPopUp, bv.jiraUsersTitles());
    if (const OptionalString identifier = bv.queryTabIdentifier())
        selectTabViewItemWithIdentifier(*identifier);
    // An unset username shows as an empty field.
    showText(*ui->jiraUsernameField, bv.jiraUsername().value_or(QString()));
    {
        const QSignalBlocker blocker(ui->skipNoneFound);
        ui->skipNoneFound->setChecked(bv.skipNoneFound());
    }
    // Runs after every control shows the stored choices.
    bv.updateQueryParameters();
}

void BrevantWC::receiveNotification(const ModelNotification &notification)
{
    // Notifications with other names are ignored. Each userInfo entry is then shown in the map's
    // key order, one control per key.
    if (notification.name != kModelNotificationName)
        return;
    for (auto entry = notification.userInfo.cbegin(); entry != notification.userInfo.cend();
         ++entry)
        showModelValue(entry.key(), entry.value());
}

void BrevantWC::showModelValue(const QString &key, const QVariant &value)
{
    if (key == ChangeKey::sprintEndDate) {
        showDate(*ui->sprintEndDatePicker, value);
    } else if (key == ChangeKey::sprintStartDate) {
        showDate(*ui->sprintStartDatePicker, value);
    } else if (key == ChangeKey::sprintDurationPopUp) {
        // The duration arrives as text; integerValue turns it into the tag that names a pop-up
        // item.
        PopUpButton::selectItemWithTag(*ui->sprintDurationPopUp, integerValue(value.toString()));
    } else if (key == ChangeKey::queryTabIdentifier) {
        selectTabViewItemWithIdentifier(value.toString());
    } else if (key == ChangeKey::engineeringQueryName) {
        PopUpButton::selectItemWithTitle(*ui->engineeringQueryPopUp, value.toString());
    } else if (key == ChangeKey::individualQueryName) {
        PopUpButton::selectItemWithTitle(*ui->individualQueryPopUp, value.toString());
    } else if (key == ChangeKey::daysField) {
        showText(*ui->daysField, value.toString());
    } else if (key == ChangeKey::queryText) {
        // Blocked so the rewritten text does not fire textChanged and go straight back through
        // setQueryText.
        const QSignalBlocker blocker(ui->queryText);
        ui->queryText->setPlainText(value.toString());
    } else if (key == ChangeKey::workDays) {
        showText(*ui->workDays, value.toString());
    } else if (key == ChangeKey::status) {
        mStatusBoard.post(kJiraSource, value.toString());
    } else if (key == ChangeKey::configuration) {
        refillConfigurationControls();
    } else if (key == ChangeKey::configurationStatus) {
        mStatusBoard.post(kConfigurationSource, value.toString());
    } else if (key == ChangeKey::busy) {
        showBusy(value.toBool());
    } else if (key == ChangeKey::exportSaved) {
        // This creates the report window if it does not exist yet.
        sprintReport().showExport(value.toString());
    } else {
        // An unknown key changes no control and only leaves a line in the log.
        logLine(QStringLiteral("Unrecognized notification key: %1").arg(key));
    }
}

// The files changed while the program ran: the lists show them, the choices made stay chosen.
void BrevantWC::refillConfigurationControls()
{
    PopUpButton::fillPopUp(*ui->engineeringQueryPopUp, bv.engineeringQueryTitles());
    PopUpButton::fillPopUp(*ui->individualQueryPopUp, bv.individualQueryTitles());
    PopUpButton::fillPopUp(*ui->jiraUsersPopUp, bv.jiraUsersTitles());
    // After the refill, the model's stored names are selected again. An unset name leaves the
    // pop-up as fillPopUp left it.
    if (const OptionalString name = bv.engineeringQueryName())
        PopUpButton::selectItemWithTitle(*ui->engineeringQueryPopUp, *name);
    if (const OptionalString name = bv.individualQueryName())
        PopUpButton::selectItemWithTitle(*ui->individualQueryPopUp, *name);
    mStatusBoard.post(kConfigurationSource, tr("Settings read again from their files."));
}

void BrevantWC::showPreferences()
{
    if (!mPreferences)
        mPreferences = new PreferencesDialog(bv, this);
    // Loading before each opening makes a reused dialog show the current settings. open() shows it
    // window-modal and returns at once.
    mPreferences->load();
    mPreferences->open();
}

void BrevantWC::selectTabViewItemWithIdentifier(const QString &identifier)
{
    // Selects the first page whose identifier property matches. An unknown identifier leaves the
    // current page as it is.
    for (int i = 0; i < ui->queryTab->count(); ++i) {
        if (ui->queryTab->widget(i)->property(kIdentifierProperty).toString() == identifier) {
            ui->queryTab->setCurrentIndex(i);
            return;
        }
    }
}

void BrevantWC::sprintEndDatePicker()
{
    bv.setSprintEndDate(ui->sprintEndDatePicker->dateTime());
}

void BrevantWC::sprintStartDatePicker()
{
    bv.setSprintStartDate(ui->sprintStartDatePicker->dateTime());
}

void BrevantWC::sprintDurationPopUp()
{
    // The item data is the day count from kLengths, so "Other" sends 0.
    bv.setSprintDurationDays(ui->sprintDurationPopUp->currentData().value<qint64>());
}

void BrevantWC::daysField()
{
    // Typed days go to the same model setter as the pop-up.
    bv.setSprintDurationDays(intValue(ui->daysField->text()));
}

void BrevantWC::skipNoneFound()
{
    bv.setSkipNoneFound(ui->skipNoneFound->isChecked());
}

void BrevantWC::tabViewDidSelectTabViewItem(int index)
{
    // widget() returns null for index -1, which is reported when no page is current, so that
    // change is not passed on.
    if (QWidget *page = ui->queryTab->widget(index))
        bv.setQueryTabIdentifier(page->property(kIdentifierProperty).toString());
}

void BrevantWC::previousSprint()
{
    // copyQueryText reads the text edit. The copy therefore holds the new sprint's query only once
    // the model's notification has rewritten that edit.
    bv.previousSprint();
    copyQueryText();
}

void BrevantWC::nextSprint()
{
    bv.nextSprint();
    copyQueryText();
}

void BrevantWC::engineeringQueryPopUp()
{
    // windowDidLoad also calls this on a first launch, when no engineering query is stored.
    bv.setEngineeringQueryName(PopUpButton::titleOfSelectedItem(*ui->engineeringQueryPopUp));
    copyQueryText();
}

void BrevantWC::individualQueryPopUp()
{
    bv.setIndividualQueryName(PopUpButton::titleOfSelectedItem(*ui->individualQueryPopUp));
    copyQueryText();
}

void BrevantWC::jiraUsernameField()
{
    bv.setJiraUsername(ui->jiraUsernameField->text());
}

void BrevantWC::jiraUsersPopUp()
{
    const OptionalString title = PopUpButton::titleOfSelectedItem(*ui->jiraUsersPopUp);
    const std::optional<JiraUsersDictionary> users = bv.jiraUsersD();
    // With no title or no users dictionary, nothing changes.
    if (!title || !users)
        return;
    // Groups are searched in order and the first one holding the title wins. The field is written
    // with signals blocked, so the name is sent to the model here directly.
    for (const StringDictionary &group : *users) {
        const auto person = group.constFind(*title);
        if (person != group.cend()) {
            showText(*ui->jiraUsernameField, *person);
            bv.setJiraUsername(*person);
            return;
        }
    }
}

void BrevantWC::copyQueryText()
{
    // The result of writeToPasteBoard decides whether confirmCopy reports success or failure.
    confirmCopy(ui->clipboardButton, tr("the query"),
                bv.writeToPasteBoard(ui->queryText->toPlainText()));
}

void BrevantWC::queryTextEdited()
{
    bv.setQueryText(ui->queryText->toPlainText());
}

void BrevantWC::copyWorkDays()
{
    confirmCopy(ui->copyWorkDaysButton, tr("the work-days line"),
                bv.writeToPasteBoard(ui->workDays->text()));
}

void BrevantWC::announce(const QString &text)
{
    mStatusBoard.post(kProgramSource, text);
}

void BrevantWC::fillRecentOutcomes()
{
    // clear() deletes the actions of the previous opening, together with their connections.
    mRecentOutcomes->clear();
    const std::deque<StatusBoard::Outcome> &outcomes = mStatusBoard.recent();
    if (outcomes.empty())
        mRecentOutcomes->addAction(tr("Nothing yet"))->setEnabled(false);
    // Iterated in reverse, so the last entry of the deque comes first in the menu.
    for (auto outcome = outcomes.crbegin(); outcome != outcomes.crend(); ++outcome) {
        const QString line = outcome->when.toString(QStringLiteral("HH:mm:ss")) +
                             QStringLiteral("  ") + outcome->text;
        QAction *entry = mRecentOutcomes->addAction(
            fontMetrics().elidedText(line, Qt::ElideMiddle, 60 * fontMetrics().averageCharWidth()));
        entry->setToolTip(outcome->text);
        // The text is captured by value, since the deque iterator may not be valid once the board
        // records more outcomes.
        const QString text = outcome->text;
        connect(entry, &QAction::triggered, this, [this, text] {
            confirmCopy(mStatusText, tr("the outcome"), bv.writeToPasteBoard(text));
        });
    }
}

// Copying changes nothing on screen, so a short notice beside the control says it happened.
void BrevantWC::confirmCopy(QWidget *near, const QString &what, bool copied)
{
    // A success is only recorded in the history. A failure is also posted to the status line. The
    // tooltip beside the control shows the short notice in either case.
    const QString notice = copied ? tr("Copied") : tr("Could not copy %1").arg(what);
    mStatusBoard.record(kClipboardSource,
                        copied ? tr("Copied %1 to the clipboard").arg(what) : notice);
    if (!copied)
        mStatusBoard.post(kClipboardSource, notice);
    // A control that is not shown, such as a button on a hidden tab page, gets no tooltip. The
    // notice appears just below the control's bottom-left corner.
    if (near->isVisible())
        QToolTip::showText(near->mapToGlobal(QPoint(0, near->height())), notice, near, QRect(),
                           kCopyNoticeMs);
}

void BrevantWC::refuseTypedDate(QWidget *field, const QString &typed, const QDateTime &kept)
{
    // The hint names the value the picker keeps, in SprintDates::dayText form. It goes both to the
    // status line under the date source and into a tooltip below the field.
    const QString hint = tr("%1 is not a date; the field stays at %2. Type the date as "
                            "year-month-day, such as 2020-02-28.")
                             .arg(typed, SprintDates::dayText(kept));
    mStatusBoard.post(kDateSource, hint);
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), hint, field);
}

void BrevantWC::showAbout()
{
    // BREVANT_HOMEPAGE and BREVANT_VERSION are macros. The single arg call fills %1 with the
    // version and both %2 with the address.
    const QString address = QStringLiteral(BREVANT_HOMEPAGE);
    QMessageBox::about(
        this, tr("About Brevant"),
        tr("<p><b>Brevant %1</b></p>"
           "<p>Writes Jira queries and work-days lines for sprint metrics, runs them in Jira and "
           "reports on their exports.</p>"
           "<p>Copyright 2026 quillfen. Proprietary licence: all rights reserved; no licence to "
           "copy, modify or distribute it is granted beyond what the copyright holder grants in "
           "writing.</p>"
           "<p><a href=\"%2\">%2</a></p>")
            .arg(QStringLiteral(BREVANT_VERSION), address));
}

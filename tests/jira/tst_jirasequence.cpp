// The Jira commands and the timed script chain, driven against a fake browser window with the
// real timers.
#include "BrevantModel.h"
#include "FakeBrowserWindow.h"
#include "JiraScripts.h"
#include "LogCapture.h"
#include "ModelFakes.h"
#include "TemporaryHome.h"
#include "UtcTime.h"

#include <QEventLoop>
#include <QJSEngine>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kLoginPage = QStringLiteral("http://127.0.0.1:9/login.jsp");
const QString kSearchPage = QStringLiteral("http://127.0.0.1:9/issues/?jql=");
const QString kExportPage = QStringLiteral("http://127.0.0.1:9/issues/?export");
// Text of the "Open work" template selected in init; kSetText is this text with each single quote
// escaped by a backslash, inside a single-quoted JavaScript string.
const QString kQuery = QStringLiteral("project = ABC AND status = 'In Progress'");

// The scripts as Jira's pages need them, written out here independently of the program.
const QString kSetText = QStringLiteral("document.getElementById('advanced-search').value = "
                                        "'project = ABC AND status = \\'In Progress\\''");
// Expected second script of every chain, after the query has been typed.
const QString kSearch = QStringLiteral("document.querySelector('button.aui-item.aui-button.aui-"
                                       "button-subtle.search-button').click();");
// Expected third script; the export test also expects it as the only script that went through
// evaluateJavaScript.
const QString kExportMenu =
    QStringLiteral("document.getElementsByClassName('aui-button header-views header-operations "
                   "aui-dropdown-trigger standard lnk no-icon')[0].click();");
// Two statements joined by exactly 25 blanks, so that the string equals the script the model runs
// character for character; any other count breaks every list comparison that names it.
const QString kCsvExport = QStringLiteral("var evt = new MouseEvent('click', { bubbles: true, "
                                          "cancelable: true, view: window });") +
                           QString(25, QLatin1Char(' ')) +
                           QStringLiteral("document.getElementById('currentCsvFields')."
                                          "dispatchEvent(evt);");

// Milliseconds each single signal wait may take; waitForScripts starts a fresh wait for every
// signal, so reaching a count of four can take longer than this in total.
constexpr int kTimeout = 5000;

// Lets data rows name which model command run() starts; Q_DECLARE_METATYPE below lets a QTest
// column carry it.
enum class Command
{
    Login,
    Search,
    Export
};

// removeDuplicates keeps the first of equal strings in place, so a step tried again while it waits
// collapses into one entry: {a, b, b, c} gives {a, b, c}. The list is taken by value, so the
// caller's record is left as it was.
QStringList distinctInOrder(QStringList scripts)
{
    scripts.removeDuplicates();
    return scripts;
}

// Builds the outcome the fake window gives for a script listed in its failures; the error text
// comes back in the log as "Error " followed by it.
ScriptOutcome failure(const QString &error)
{
    return ScriptOutcome{true, QVariant(), error};
}

// Reports every script the model runs in any of its windows, so that a wait ends on the step
// itself instead of on the next poll.
class ObservedWindowFactory final : public QObject, public BrowserWindowFactory
{
    Q_OBJECT

public:
    // Holds the fake factory by reference without owning it; cleanup resets mObservedWindows
    // before mWindows so the reference never dangles.
    explicit ObservedWindowFactory(BrowserWindowFactory &windows)
        : mWindows(windows)
    {
    }
    // Has the wrapped factory make the real fake window, then wraps it so that its scripts are
    // reported through this factory.
    std::unique_ptr<BrowserWindow> createBrowserWindow(BrevantModel &model) override;

Q_SIGNALS:
    // Sent once per script passed on, from whichever window ran it.
    void scriptRun();

private:
    BrowserWindowFactory &mWindows;
};

// Passes every call through unchanged to the wrapped window; runScript alone also signals.
class ObservedWindow final : public BrowserWindow
{
public:
    // Owns the wrapped window, but reaches the factory by reference, so the factory must outlive
    // it: cleanup resets mModel, which holds the windows, before mObservedWindows.
    ObservedWindow(std::unique_ptr<BrowserWindow> window, ObservedWindowFactory &factory)
        : mWindow(std::move(window))
        , mFactory(factory)
    {
    }
    void loadURL(const QString &address) override { mWindow->loadURL(address); }
    void runScript(const QString &script, ScriptCompletion completion) override
    {
        mWindow->runScript(script, std::move(completion));
        // Sent after the call is passed on, so the fake has already recorded the script when
        // waitForScripts wakes up and compares the count.
        Q_EMIT mFactory.scriptRun();
    }
    // Not signalled: only runScript calls wake waitForScripts.
    void evaluateJavaScript(const QString &script) override { mWindow->evaluateJavaScript(script); }
    void fetchExport(const QUrl &address, FetchCompletion completion) override
    {
        mWindow->fetchExport(address, std::move(completion));
    }
    void stopFetching() override { mWindow->stopFetching(); }
    void readLinkAddress(const QString &elementId, AddressCompletion completion) override
    {
        mWindow->readLinkAddress(elementId, std::move(completion));
    }
    void show(bool useOptionFrame) override { mWindow->show(useOptionFrame); }

private:
    std::unique_ptr<BrowserWindow> mWindow;
    ObservedWindowFactory &mFactory;
};

std::unique_ptr<BrowserWindow> ObservedWindowFactory::createBrowserWindow(BrevantModel &model)
{
    return std::make_unique<ObservedWindow>(mWindows.createBrowserWindow(model), *this);
}

// Counts beeps and signals each one, so waitForBeep ends at the beep instead of after a fixed
// wait.
class SignallingBeeper final : public QObject, public Beeper
{
    Q_OBJECT

public:
    void beep() override
    {
        ++beeps;
        Q_EMIT beeped();
    }
    // A member of the test object that lives across test functions, which is why init sets it back
    // to zero.
    int beeps = 0;

Q_SIGNALS:
    void beeped();
};

} // namespace

// Needed for QTest::addColumn<Command> and QFETCH to carry the enum.
Q_DECLARE_METATYPE(Command)

class JiraSequenceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function: every fake and the model are built anew, so no window,
    // record or arming carries over.
    void init();
    void cleanup();
    void commands_loadTheirPageAndArm_data();
    void commands_loadTheirPageAndArm();
    void pageLoad_beforeAnySearch_onlyLogs();
    void search_optionOff_endsAfterSearch();
    void search_optionOn_goesOnToExport();
    void export_runsAllFourScriptsWithoutBlocking();
    void chain_failingStep_logsBothLinesAndBeepsOnce_data();
    void chain_failingStep_logsBothLinesAndBeepsOnce();
    void chain_failingExportMenu_loggedTwiceBeepsOnce();
    void chain_windowClosedMidway_endsSilently();
    void chain_takesQueryTextOfTheLoadMoment();
    void chain_noTemplateSelected_typesNoStaleQuery_data();
    void chain_noTemplateSelected_typesNoStaleQuery();
    void openWindow_optionFrame_data();
    void openWindow_optionFrame();
    void setTextScript_assignsExactlyTheQuery_data();
    void setTextScript_assignsExactlyTheQuery();

private:
    // Starts one command through the model's public entry points, just as the program's buttons
    // would.
    void run(Command command);
    // Runs the event loop until the model has run this many scripts in all; false when it has
    // not in time.
    bool waitForScripts(qsizetype count);
    // True when a beep has come, earlier or within kTimeout.
    bool waitForBeep();
    // Waits past the moment a further step of a chain would have run.
    void waitPastNextStep();
    // The log lines starting with "Error " or "Result ", in order; page-load and step lines are
    // dropped.
    QStringList errorLines() const;

    TemporaryHome mHome;
    std::unique_ptr<LogCapture> mLog;
    std::unique_ptr<FakeBrowserWindowFactory> mWindows;
    std::unique_ptr<ObservedWindowFactory> mObservedWindows;
    // Members that are not rebuilt per test function; init clears their state by hand.
    SignallingBeeper mBeeper;
    FakeModifierKeys mKeys;
    std::unique_ptr<BrevantModel> mModel;
    // Counts 5 ms ticks into the fake's record, so the ticks noted at each script show whether the
    // event loop ran between two steps.
    QTimer mTicker;
};

void JiraSequenceTest::init()
{
    mLog = std::make_unique<LogCapture>();
    mWindows = std::make_unique<FakeBrowserWindowFactory>();
    // Built before the model, which only keeps the pointers it is given in services.
    mObservedWindows = std::make_unique<ObservedWindowFactory>(*mWindows);
    mBeeper.beeps = 0;
    // Reassigned because mKeys lives across test functions and a test may have left the option key
    // held.
    mKeys = FakeModifierKeys();
    ModelServices services;
    services.browserWindows = mObservedWindows.get();
    services.beeper = &mBeeper;
    services.modifierKeys = &mKeys;
    // Built last, once every service it points to exists.
    mModel = std::make_unique<BrevantModel>(services);
    // A missing element fails after a short wait, not after the 15 s a slow Jira gets.
    mModel->setStepPatience(std::chrono::milliseconds(300));
    // Each command key maps to its own page; commands_loadTheirPageAndArm blanks one entry to show
    // a command without an address.
    mModel->setSiteURLD(StringDictionary{{QStringLiteral("jiraLogin"), kLoginPage},
                                         {QStringLiteral("jiraSearch"), kSearchPage},
                                         {QStringLiteral("downloadCSV"), kExportPage}});
    // The page's CSV export links to Jira's export, which the command then fetches.
    mWindows->record.linkAddress = QStringLiteral("http://127.0.0.1:9/sr/SearchRequest.csv");
    // Together with setEngineeringQueryName below, selects the template whose text the set-text
    // step types, so the first script is kSetText.
    mModel->setEngineeringQueryTextD(StringDictionary{{QStringLiteral("Open work"), kQuery}});
    mModel->setSprintEndDate(UtcTime::at(QDate(2020, 3, 27), QTime(17, 30)));
    mModel->setEngineeringQueryName(QStringLiteral("Open work"));
    mTicker.setInterval(5);
    // The lambda reaches the record through mWindows, so the ticker must stop before mWindows is
    // reset.
    connect(&mTicker, &QTimer::timeout, this, [this] { ++mWindows->record.ticks; });
    mTicker.start();
    // Cleared last so the setup's own log lines do not reach exact comparisons such as the one in
    // pageLoad_beforeAnySearch_onlyLogs.
    mLog->clear();
}

void JiraSequenceTest::cleanup()
{
    // Stopped and disconnected first, because its lambda would otherwise write into a destroyed
    // record.
    mTicker.stop();
    mTicker.disconnect();
    // The model goes first: its windows refer to both factories, which are reset after it.
    mModel.reset();
    mObservedWindows.reset();
    mWindows.reset();
    mLog.reset();
}

void JiraSequenceTest::run(Command command)
{
    switch (command) {
    case Command::Login:
        mModel->jiraLogin();
        break;
    case Command::Search:
        mModel->jiraSearch();
        break;
    case Command::Export:
        mModel->downloadCSV();
        break;
    }
}

// The spy exists before the loop, so a script run while the count is being checked is not lost;
// each wakeup compares the count again, and 5 s without any script gives false.
bool JiraSequenceTest::waitForScripts(qsizetype count)
{
    QSignalSpy scriptRun(mObservedWindows.get(), &ObservedWindowFactory::scriptRun);
    while (mWindows->record.scripts.size() < count) {
        if (!scriptRun.wait(kTimeout))
            return false;
    }
    return true;
}

bool JiraSequenceTest::waitForBeep()
{
    QSignalSpy beeped(&mBeeper, &SignallingBeeper::beeped);
    // A beep can come before the spy exists, for instance while an earlier wait ran, so the count
    // is checked first; the wait alone would then time out.
    return mBeeper.beeps > 0 || beeped.wait(kTimeout);
}

void JiraSequenceTest::waitPastNextStep()
{
    // A step that does not come sends no signal; only the time it would have taken ends this.
    QEventLoop loop;
    // 800 ms, with a precise timer so the pause is not cut short by the slack a coarse timer is
    // allowed.
    QTimer::singleShot(800, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

QStringList JiraSequenceTest::errorLines() const
{
    QStringList lines = mLog->lines();
    // removeIf drops every line that starts with neither prefix.
    lines.removeIf([](const QString &line) {
        return !line.startsWith(QStringLiteral("Error ")) &&
               !line.startsWith(QStringLiteral("Result "));
    });
    return lines;
}

// Rows with addressPresent false blank that command's site entry before it runs.
void JiraSequenceTest::commands_loadTheirPageAndArm_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("siteKey");
    QTest::addColumn<bool>("addressPresent");
    QTest::addColumn<QStringList>("loads");
    QTest::addColumn<bool>("armed");

    QTest::newRow("login loads its page, arms nothing")
        << Command::Login << "jiraLogin" << true << QStringList{kLoginPage} << false;
    QTest::newRow("search loads its page and arms")
        << Command::Search << "jiraSearch" << true << QStringList{kSearchPage} << true;
    QTest::newRow("export loads its page and arms")
        << Command::Export << "downloadCSV" << true << QStringList{kExportPage} << true;
    QTest::newRow("search without address loads nothing, arms nothing")
        << Command::Search << "jiraSearch" << false << QStringList() << false;
    QTest::newRow("export with empty address loads nothing, arms nothing")
        << Command::Export << "downloadCSV" << false << QStringList() << false;
}

void JiraSequenceTest::commands_loadTheirPageAndArm()
{
    QFETCH(Command, command);
    QFETCH(QString, siteKey);
    QFETCH(bool, addressPresent);
    QFETCH(QStringList, loads);
    QFETCH(bool, armed);

    // The dictionary is copied, one key set to an empty string and the whole copy set back,
    // leaving the other commands' addresses untouched.
    if (!addressPresent) {
        StringDictionary sites = *mModel->siteURLD();
        sites.insert(siteKey, QString());
        mModel->setSiteURLD(sites);
    }
    run(command);
    // A window is made even when there is no address to load, which the blank rows expect too.
    QCOMPARE(mWindows->created, 1);
    QCOMPARE(mWindows->record.loads, loads);

    // The same window serves the next command, and is not brought forward again.
    run(command);
    QCOMPARE(mWindows->created, 1);
    QCOMPARE(mWindows->record.shows.size(), 1);

    // Every page load is logged, whether or not a chain is armed.
    mWindows->current->finishLoading();
    QVERIFY(mLog->contains(QStringLiteral("Page finished loading")));
    if (armed) {
        // Only the first step is awaited: the set-text script proves that this load started a
        // chain.
        QVERIFY(waitForScripts(1));
        QCOMPARE(mWindows->record.scripts, QStringList{kSetText});
    } else {
        // Nothing signals a step that does not come, so only the elapsed time can show it.
        waitPastNextStep();
        QVERIFY(mWindows->record.scripts.isEmpty());
    }
}

void JiraSequenceTest::pageLoad_beforeAnySearch_onlyLogs()
{
    mModel->jiraLogin();
    mWindows->current->finishLoading();
    mWindows->current->finishLoading();
    waitPastNextStep();
    // Two loads after a login: two log lines, nothing else logged and no script run.
    QCOMPARE(mLog->lines(), QStringList(2, QStringLiteral("Page finished loading")));
    QVERIFY(mWindows->record.scripts.isEmpty());

    // Signing in after a search disarms: the login page and the page after it get no chain.
    mModel->jiraSearch();
    mModel->jiraLogin();
    mWindows->current->finishLoading();
    mWindows->current->finishLoading();
    waitPastNextStep();
    QVERIFY(mWindows->record.scripts.isEmpty());
    QCOMPARE(mBeeper.beeps, 0);

    // Once armed, every page load starts the chain.
    mModel->jiraSearch();
    mWindows->current->finishLoading();
    QVERIFY(waitForScripts(1));
    QCOMPARE(mWindows->record.scripts, QStringList{kSetText});
}

void JiraSequenceTest::search_optionOff_endsAfterSearch()
{
    mModel->jiraSearch();
    mWindows->current->finishLoading();
    // With skip-none-found off a search ends after typing and pressing Search; the pause shows
    // that no third step follows.
    QVERIFY(waitForScripts(2));
    waitPastNextStep();
    QCOMPARE(mWindows->record.scripts, (QStringList{kSetText, kSearch}));
    QVERIFY(mWindows->record.evaluated.isEmpty());
    QCOMPARE(mBeeper.beeps, 0);
}

void JiraSequenceTest::search_optionOn_goesOnToExport()
{
    // The option turns a search into the full four-step chain of an export.
    mModel->setSkipNoneFound(true);
    mModel->jiraSearch();
    mWindows->current->finishLoading();
    QVERIFY(waitForScripts(4));
    QCOMPARE(mWindows->record.scripts, (QStringList{kSetText, kSearch, kExportMenu, kCsvExport}));
}

void JiraSequenceTest::export_runsAllFourScriptsWithoutBlocking()
{
    mModel->downloadCSV();
    mWindows->current->finishLoading();
    QVERIFY(waitForScripts(4));
    QCOMPARE(mWindows->record.scripts, (QStringList{kSetText, kSearch, kExportMenu, kCsvExport}));
    // Of the four scripts, only the export-menu one also went through evaluateJavaScript.
    QCOMPARE(mWindows->record.evaluated, QStringList{kExportMenu});
    // The wait for the menu leaves the event loop running: the ticker went on meanwhile.
    const QList<int> &ticks = mWindows->record.scriptTicks;
    // Ticks 2 and 3 are those noted at the menu and CSV scripts; 10 ticks of 5 ms mean at least
    // about 50 ms of event loop between them, which a blocking wait would have left at zero.
    QVERIFY2(ticks[3] - ticks[2] >= 10, qPrintable(QString::number(ticks[3] - ticks[2])));
    QVERIFY(errorLines().isEmpty());
    QCOMPARE(mBeeper.beeps, 0);
}

void JiraSequenceTest::chain_failingStep_logsBothLinesAndBeepsOnce_data()
{
    QTest::addColumn<QStringList>("failingScripts");
    QTest::addColumn<QStringList>("scriptsRun");

    // A Jira page without a search box: no other form of it either.
    QTest::newRow("set-text fails")
        << QStringList{kSetText} << QStringList{kSetText, JiraScripts::recognisePage()};
    // Both search scripts fail, so the chain ends after the Data Center form without reaching the
    // export menu.
    QTest::newRow("search fails, in either form")
        << QStringList{kSearch, JiraScripts::pressDataCenterSearch()}
        << QStringList{kSetText, kSearch, JiraScripts::pressDataCenterSearch()};
    QTest::newRow("csv export fails")
        << QStringList{kCsvExport} << QStringList{kSetText, kSearch, kExportMenu, kCsvExport};
}

void JiraSequenceTest::chain_failingStep_logsBothLinesAndBeepsOnce()
{
    QFETCH(QStringList, failingScripts);
    QFETCH(QStringList, scriptsRun);

    // Every failing script gets the same error text, which is why one Error line is expected
    // whichever step failed.
    for (const QString &script : failingScripts)
        mWindows->record.failures.insert(script,
                                         failure(QStringLiteral("TypeError: element is null")));
    mWindows->record.results.insert(JiraScripts::recognisePage(), QStringLiteral("jira"));
    mModel->downloadCSV();
    mWindows->current->finishLoading();
    // The beep marks the chain's end; the pause then shows that nothing more runs.
    QVERIFY(waitForBeep());
    waitPastNextStep();
    // The failing step was tried again while it waited for the page, and no step came after it.
    const QStringList scripts = mWindows->record.scripts;
    // Retries repeat a script in the record, so only the distinct order is compared.
    QCOMPARE(distinctInOrder(scripts), scriptsRun);
    QCOMPARE(errorLines(), (QStringList{QStringLiteral("Error TypeError: element is null"),
                                        QStringLiteral("Result (null)")}));
    QCOMPARE(mBeeper.beeps, 1);

    // The command has ended: a page load now starts nothing.
    mWindows->record.failures.clear();
    mWindows->current->finishLoading();
    waitPastNextStep();
    QCOMPARE(mWindows->record.scripts, scripts);
}

void JiraSequenceTest::chain_failingExportMenu_loggedTwiceBeepsOnce()
{
    mWindows->record.failures.insert(kExportMenu, failure(QStringLiteral("no such menu")));
    mModel->downloadCSV();
    mWindows->current->finishLoading();
    QVERIFY(waitForBeep());
    waitPastNextStep();
    QCOMPARE(distinctInOrder(mWindows->record.scripts),
             (QStringList{kSetText, kSearch, kExportMenu}));
    // The menu script also went through evaluateJavaScript, and each of its two attempts logged
    // its own Error and Result pair, yet there was only one beep.
    QCOMPARE(mWindows->record.evaluated, QStringList{kExportMenu});
    const QStringList once{QStringLiteral("Error no such menu"), QStringLiteral("Result (null)")};
    QCOMPARE(errorLines(), once + once);
    QCOMPARE(mBeeper.beeps, 1);
}

void JiraSequenceTest::chain_windowClosedMidway_endsSilently()
{
    mModel->downloadCSV();
    mWindows->current->finishLoading();
    QVERIFY(waitForScripts(2));
    // Between the Search step and the export step.
    QPointer<FakeBrowserWindow> closing = mWindows->current;
    QSignalSpy destroyed(closing.get(), &QObject::destroyed);
    closing->close();
    // close() must not delete the window at once; it is destroyed later, from the event loop.
    QVERIFY2(closing, "the window must outlive its own close notice");
    QVERIFY(destroyed.wait(kTimeout));
    waitPastNextStep();
    // Closed after two scripts, the chain runs no third one and ends without log error lines or a
    // beep.
    QCOMPARE(mWindows->record.scripts.size(), 2);
    QVERIFY(mWindows->record.evaluated.isEmpty());
    QCOMPARE(mBeeper.beeps, 0);
    QVERIFY(errorLines().isEmpty());

    // The next command opens a new window.
    mModel->downloadCSV();
    // The record is shared by all windows the fake makes: six scripts are the two from the closed
    // window plus a full chain of four.
    QCOMPARE(mWindows->created, 2);
    mWindows->current->finishLoading();
    QVERIFY(waitForScripts(6));
    QCOMPARE(mWindows->record.scripts.size(), 6);
}

void JiraSequenceTest::chain_takesQueryTextOfTheLoadMoment()
{
    mModel->jiraSearch();
    mWindows->current->finishLoading();
    // Changed before the set-text step runs, after the page has loaded.
    mModel->setEngineeringQueryTextD(
        StringDictionary{{QStringLiteral("Other"), QStringLiteral("x")}});
    mModel->setEngineeringQueryName(QStringLiteral("Other"));
    QVERIFY(waitForScripts(2));
    QCOMPARE(mWindows->record.scripts.first(), kSetText);
}

void JiraSequenceTest::chain_noTemplateSelected_typesNoStaleQuery_data()
{
    QTest::addColumn<std::optional<QString>>("templateName");
    // A name no template has and an empty name both leave no query, and the box is set to an empty
    // string instead of any earlier text.
    QTest::newRow("a name no template has") << std::optional<QString>(QStringLiteral("Gone"));
    QTest::newRow("an empty name") << std::optional<QString>(QString());
}

void JiraSequenceTest::chain_noTemplateSelected_typesNoStaleQuery()
{
    QFETCH(std::optional<QString>, templateName);
    mModel->setEngineeringQueryName(templateName);
    mModel->jiraSearch();
    mWindows->current->finishLoading();
    QVERIFY(waitForScripts(1));
    QCOMPARE(mWindows->record.scripts.first(),
             QStringLiteral("document.getElementById('advanced-search').value = ''"));
}

void JiraSequenceTest::openWindow_optionFrame_data()
{
    QTest::addColumn<bool>("optionHeld");
    QTest::newRow("option held uses the option frame") << true;
    QTest::newRow("no option keeps the layout frame") << false;
}

void JiraSequenceTest::openWindow_optionFrame()
{
    QFETCH(bool, optionHeld);
    // show records the bool it is given, which here follows whether the option key was held when
    // the window was opened.
    mKeys.optionHeld = optionHeld;
    mModel->jiraLogin();
    QCOMPARE(mWindows->record.shows, QList<bool>{optionHeld});
    // An existing window is left where it is, whatever is held.
    mKeys.optionHeld = !optionHeld;
    mModel->downloadCSV();
    QCOMPARE(mWindows->record.shows, QList<bool>{optionHeld});
}

void JiraSequenceTest::setTextScript_assignsExactlyTheQuery_data()
{
    QTest::addColumn<std::optional<QString>>("query");
    QTest::addColumn<QString>("assigned");

    // Each row expects the box to receive exactly the query; only the last row, with no query,
    // expects an empty string.
    const auto row = [](const char *name, const QString &query) {
        QTest::newRow(name) << std::optional<QString>(query) << query;
    };
    row("plain jql", QStringLiteral("project = ABC ORDER BY created"));
    row("single-quoted literal", QStringLiteral("status = 'In Progress'"));
    row("double quotes", QStringLiteral("summary ~ \"login page\""));
    // Backslashes and quotes together, so that both escapes have to be right at once.
    row("backslashes", QStringLiteral("text ~ \"C:\\\\temp\\\\x\" AND a = '\\'"));
    row("line breaks", QStringLiteral("project = ABC\r\nAND status = Done\nORDER BY key\r"));
    row("unicode line separators", QStringLiteral("a = 1\u2028b = 2\u2029c = 3"));
    row("tab and other controls", QStringLiteral("a\tb") + QChar(0x01) + QChar(0x1f));
    // If the quoting let this text out of its string, the script would set globalThis.stolen,
    // which the last check looks for.
    row("script breaking out", QStringLiteral("'; globalThis.stolen = 1; '"));
    row("template literal and comment", QStringLiteral("`${x}` // not code */"));
    row("non-latin text", QStringLiteral("summary ~ \"Größe 日本\""));
    row("empty text", QString());
    QTest::newRow("no text leaves the box empty") << std::optional<QString>() << QString();
}

void JiraSequenceTest::setTextScript_assignsExactlyTheQuery()
{
    QFETCH(std::optional<QString>, query);
    QFETCH(QString, assigned);

    // A fresh engine per row, so neither globals nor earlier assignments carry over.
    QJSEngine engine;
    const QJSValue setUp = engine.evaluate(
        QStringLiteral("var assignments = [];"
                       "var document = { getElementById: function (id) {"
                       "  var element = {};"
                       "  Object.defineProperty(element, 'value', { set: function (v) {"
                       "    assignments.push({ id: id, value: v }); } });"
                       "  return element; } };"));
    QVERIFY(!setUp.isError());

    const QString script = JiraScripts::setSearchText(query);
    // The script must stay on one line: line breaks from the query have to appear as escapes.
    QVERIFY2(!script.contains(QLatin1Char('\n')) && !script.contains(QLatin1Char('\r')),
             qPrintable(script));
    const QJSValue outcome = engine.evaluate(script);
    QVERIFY2(!outcome.isError(), qPrintable(outcome.toString() + QStringLiteral(": ") + script));
    const QJSValue assignments = engine.globalObject().property(QStringLiteral("assignments"));
    // Exactly one assignment, so the script did not set the box twice or run extra statements.
    QCOMPARE(assignments.property(QStringLiteral("length")).toInt(), 1);
    QCOMPARE(assignments.property(0).property(QStringLiteral("id")).toString(),
             QStringLiteral("advanced-search"));
    QCOMPARE(assignments.property(0).property(QStringLiteral("value")).toString(), assigned);
    QVERIFY(!engine.globalObject().hasProperty(QStringLiteral("stolen")));
}

// Runs the tests with a non-GUI application object; the fake windows need no display.
QTEST_GUILESS_MAIN(JiraSequenceTest)
#include "tst_jirasequence.moc"

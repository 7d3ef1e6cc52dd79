// The Jira commands: each search or export is one JiraCommand, which the model starts, stops and
// hears the outcome of; signing in and showing an issue only load a page.
#include "Beeper.h"
#include "BrevantModel.h"
#include "BrowserWindow.h"
#include "ChangeKeys.h"
#include "IssueAddress.h"
#include "JiraCommand.h"
#include "JiraStatus.h"
#include "Log.h"
#include "ModifierKeys.h"
#include "SprintStepBack.h"

namespace {

// A page of the Jira the site file names: the search page, else the export or login page.
QUrl jiraAddress(const std::optional<StringDictionary> &sites)
{
    if (!sites)
        return {};
    for (const char *key : {"jiraSearch", "downloadCSV", "jiraLogin"}) {
        const QString address = sites->value(QString::fromLatin1(key));
        if (!address.isEmpty())
            return QUrl(address, QUrl::TolerantMode);
    }
    return {};
}

} // namespace

void BrevantModel::jiraLogin()
{
    // Signing in ends a running command; the login page is no place to type a query.
    stopJiraCommand();
    if (!mWebViewWC)
        webViewOpenWindow();
    const std::optional<StringDictionary> &sites = configuration().siteURL;
    const QString address = sites ? sites->value(QStringLiteral("jiraLogin")) : QString();
    if (mWebViewWC && !address.isEmpty())
        mWebViewWC->loadURL(address);
    postStatus(!address.isEmpty() ? JiraStatus::loginShown()
                                  : JiraStatus::noAddress(QStringLiteral("jiraLogin")));
}

QUrl BrevantModel::jiraSite() const
{
    return IssueAddress::site(jiraAddress(configuration().siteURL));
}

void BrevantModel::showIssue(const QString &key)
{
    if (refusedWhileBusy())
        return;
    const QUrl address = IssueAddress::forKey(jiraAddress(configuration().siteURL), key);
    if (address.isEmpty()) {
        logLine(QStringLiteral("No Jira address to show the issue %1 at").arg(key));
        postStatus(JiraStatus::noIssueAddress(key));
        return;
    }
    if (!mWebViewWC)
        webViewOpenWindow();
    if (!mWebViewWC)
        return;
    mWebViewWC->loadURL(address.toString(QUrl::FullyEncoded));
    mWebViewWC->show(false);
    postStatus(JiraStatus::showingIssue(key.trimmed()));
}

void BrevantModel::jiraSearch()
{
    if (!refusedWhileBusy())
        startJiraCommand(QStringLiteral("jiraSearch"), JiraCommand::Purpose::Search);
}

void BrevantModel::downloadCSV()
{
    if (!refusedWhileBusy())
        startJiraCommand(QStringLiteral("downloadCSV"), JiraCommand::Purpose::Export);
}

bool BrevantModel::refusedWhileBusy()
{
    if (mJiraBusy)
        postStatus(JiraStatus::alreadyRunning());
    return mJiraBusy;
}

void BrevantModel::startJiraCommand(const QString &siteKey, JiraCommand::Purpose purpose,
                                    bool steppingBack)
{
    if (!mWebViewWC)
        webViewOpenWindow();
    const std::optional<StringDictionary> &sites = configuration().siteURL;
    const QString address = sites ? sites->value(siteKey) : QString();
    if (!mWebViewWC || address.isEmpty()) {
        finishCommand(JiraStatus::noAddress(siteKey));
        return;
    }
    JiraCommand::Host host;
    host.queryText = [this] { return mQueryText; };
    host.exportsAfterSearch = [this] { return mChoices.skipNoneFound; };
    host.status = [this](const QString &text) { postStatus(text); };
    host.beep = [this] {
        if (mServices.beeper)
            mServices.beeper->beep();
    };
    host.ended = [this](const JiraCommand::Ending &ending) { commandEnded(ending); };
    mCommand = std::make_unique<JiraCommand>(
        *mWebViewWC, purpose, QUrl(address, QUrl::TolerantMode), std::move(host), mStepPatience);
    setJiraBusy(true);
    if (steppingBack)
        SprintStepBack::startRepeated(*mCommand);
    else
        mCommand->start();
}

void BrevantModel::commandEnded(const JiraCommand::Ending &ending)
{
    switch (ending.kind) {
    case JiraCommand::Ending::Kind::Searched:
        finishCommand(JiraStatus::searched(sprintStartText(), sprintEndText()));
        return;
    case JiraCommand::Ending::Kind::Failed:
        finishCommand(ending.status);
        return;
    case JiraCommand::Ending::Kind::Exported:
        // The command stays until its export has been handled, so that a stop meanwhile is
        // seen.
        downloadReceivedData(ending.data, ending.note);
        return;
    }
}

void BrevantModel::stopJiraCommand()
{
    if (!mCommand)
        return;
    mStepBack.reset();
    finishCommand(JiraStatus::stopped());
}

void BrevantModel::dropCommand()
{
    if (!mCommand)
        return;
    // Inert at once; destroyed once whatever called the model has returned.
    mCommand->abandon();
    mCommand.release()->deleteLater();
}

void BrevantModel::finishCommand(const QString &status)
{
    dropCommand();
    setJiraBusy(false);
    postStatus(status);
}

void BrevantModel::setJiraBusy(bool busy)
{
    if (mJiraBusy == busy)
        return;
    mJiraBusy = busy;
    updateParameter(ChangeKey::busy, busy);
}

void BrevantModel::postStatus(const QString &text)
{
    updateParameter(ChangeKey::status, text);
}

void BrevantModel::webViewOpenWindow()
{
    if (!mServices.browserWindows)
        return;
    // The previous window goes first, so that nothing it reports while going reaches the new one.
    dropCommand();
    mWebViewWC.reset();
    mWebViewWC = mServices.browserWindows->createBrowserWindow(*this);
    if (!mWebViewWC)
        return;
    const bool optionHeld = mServices.modifierKeys && mServices.modifierKeys->isOptionHeld();
    mWebViewWC->show(optionHeld);
}

void BrevantModel::webViewWindowWillClose()
{
    if (mCommand)
        finishCommand(JiraStatus::windowClosed());
    // The window calls this from inside its close notice, so it cannot be destroyed here; the
    // model keeps it until the notice has returned. The queued call owns nothing, so the program
    // may quit with it still pending.
    mClosedWebViewWC = std::move(mWebViewWC);
    QMetaObject::invokeMethod(
        this, [this] { mClosedWebViewWC.reset(); }, Qt::QueuedConnection);
}

void BrevantModel::releaseBrowserWindow()
{
    dropCommand();
    mClosedWebViewWC.reset();
    mWebViewWC.reset();
}

void BrevantModel::webViewPageDidLoad()
{
    logLine(QStringLiteral("Page finished loading"));
    // Only a running command acts on a page; afterwards the window is the user's to browse.
    if (mCommand)
        mCommand->pageLoaded();
}

bool BrevantModel::webViewClaimsExport(const QUrl &address, bool linkClicked)
{
    return mCommand && mCommand->claimExport(address, linkClicked);
}

void BrevantModel::webViewDownloaded(const QString &status)
{
    postStatus(status);
}

// The one shared model: the user's inputs, the configuration dictionaries, the derived query
// text and work-days line, and the state of the Jira automation.
//
// "None" is kept apart from an empty string with std::optional: std::nullopt is none, an engaged
// empty QString is an empty name. The same holds for the end date and the dictionaries.
#pragma once

#include "ConfigurationDictionaries.h"
#include "Dictionaries.h"
#include "ExportFile.h"
#include "ExportSaver.h"
#include "JiraCommand.h"
#include "ModelNotification.h"
#include "ModelServices.h"
#include "NotificationCenter.h"
#include "SprintStepBack.h"
#include "UserChoices.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class BrowserWindow;
class ConfigurationLoad;

class BrevantModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrevantModel)

public:
    explicit BrevantModel(const ModelServices &services = {}, QObject *parent = nullptr);
    ~BrevantModel() override;

    // The model the program uses, created on first call with the services given to
    // setSharedServices (call that first) and never destroyed.
    static BrevantModel *sharedInstance();
    static void setSharedServices(const ModelServices &services);

    // Inputs.
    std::optional<QDateTime> sprintEndDate() const { return mChoices.sprintEndDate; }
    void setSprintEndDate(const QDateTime &date);
    void setSprintStartDate(const QDateTime &date);
    qint64 sprintDurationDays() const { return mChoices.sprintDurationDays; }
    void setSprintDurationDays(qint64 days);
    bool skipNoneFound() const { return mChoices.skipNoneFound; }
    void setSkipNoneFound(bool skip);
    OptionalString queryTabIdentifier() const { return mChoices.queryTabIdentifier; }
    void setQueryTabIdentifier(const OptionalString &identifier);
    OptionalString engineeringQueryName() const { return mChoices.engineeringQueryName; }
    void setEngineeringQueryName(const OptionalString &name);
    OptionalString individualQueryName() const { return mChoices.individualQueryName; }
    void setIndividualQueryName(const OptionalString &name);
    OptionalString jiraUsername() const { return mChoices.jiraUsername; }
    void setJiraUsername(const OptionalString &name);

    // Configuration dictionaries (stored only), with the titles their pop-up menus list.
    std::optional<StringDictionary> engineeringQueryTextD() const
    {
        return configuration().engineeringQueryText;
    }
    void setEngineeringQueryTextD(const std::optional<StringDictionary> &dictionary);
    std::optional<StringDictionary> individualQueryTextD() const
    {
        return configuration().individualQueryText;
    }
    void setIndividualQueryTextD(const std::optional<StringDictionary> &dictionary);
    std::optional<JiraUsersDictionary> jiraUsersD() const { return configuration().jiraUsers; }
    void setJiraUsersD(const std::optional<JiraUsersDictionary> &dictionary);
    std::optional<StringDictionary> siteURLD() const { return configuration().siteURL; }
    void setSiteURLD(const std::optional<StringDictionary> &dictionary);
    std::shared_ptr<const MenuTitles> engineeringQueryTitles() const
    {
        return configuration().engineeringTitles;
    }
    std::shared_ptr<const MenuTitles> individualQueryTitles() const
    {
        return configuration().individualTitles;
    }
    std::shared_ptr<const MenuTitles> jiraUsersTitles() const
    {
        return configuration().jiraUsersTitles;
    }

    // Change notifications: synchronous, in posting order, one key and one value each.
    void addObserver(const void *observer, NotificationHandler handler);
    void removeObserver(const void *observer);
    void addObserver(const void *observer, NotificationHandler handler, const QString &name);
    void removeObserver(const void *observer, const QString &name);
    void postNotificationName(const OptionalString &name, const QVariantMap &userInfo);
    // An invalid QVariant stands for a none value.
    bool updateParameter(const OptionalString &key, const QVariant &value);

    bool writeToPasteBoard(const OptionalString &text);

    // The query as the user edited it in the window: Search and Export type it until the next
    // recomputation replaces it. Nothing is posted, so the editor keeps its cursor.
    void setQueryText(const QString &text);
    QString queryText() const { return mQueryText.value_or(QString()); }
    // The Jira the site file names, with the path it is served under: where its REST API is.
    QUrl jiraSite() const;

    // Sprint window and query text.
    void updateQueryParameters();
    void updateResponseDate();
    void previousSprint();
    void nextSprint();

    // The choices kept between launches: read at launch without notifying, saved at termination.
    // Reading returns the choices file when it was skipped, for the window to name.
    QStringList readPrefs();
    void writePrefs();

    // Configuration files and the pages they name. Loading begins reading the support folder's
    // files; the dictionaries are taken in when first asked for.
    void loadQueryTextD();
    // Reads the configuration files of folder again after they changed. A file that does not
    // parse, or is gone, leaves its settings as they were and says so in "BV_configurationStatus";
    // "BV_configuration" tells the windows when settings changed.
    void reloadConfiguration(const QString &folder);
    // The configuration files, as named in the support folder.
    static QStringList configurationFileNames();
    void openQueryPage();
    void openMetricsPage();
    void showTemplateFile();

    // Jira commands. A search or an export is one JiraCommand at a time; while it runs,
    // "BV_busy" is true and Search and Export only say so. Stop ends it: no step runs, no fetch
    // goes on, nothing is saved.
    void jiraLogin();
    void jiraSearch();
    void downloadCSV();
    bool isJiraBusy() const { return mJiraBusy; }
    void stopJiraCommand();
    // How long a step waits for a slow Jira to show what it needs; 15 s unless set.
    void setStepPatience(std::chrono::milliseconds patience) { mStepPatience = patience; }

    // The browser window, and what it reports.
    void webViewOpenWindow();
    void webViewWindowWillClose();
    // Lets go of the browser window at once, closed or not. The program quits through here, so
    // that the web pages go before the browser profile they were made from.
    void releaseBrowserWindow();
    void webViewPageDidLoad();
    // Whether a navigation or download of the browser window is the export that the running
    // command's own step started; the command then fetches it, and the window must not.
    bool webViewClaimsExport(const QUrl &address, bool linkClicked);
    // An ordinary download of the browser window ended, or was refused: said in the status line.
    void webViewDownloaded(const QString &status);

    // Shows one issue of an export in the browser window, on the Jira the site file names;
    // refused while a Jira command runs, as the page load would disturb it.
    void showIssue(const QString &key);

    // The sprint window as day texts, "yyyy-MM-dd"; empty without an end date.
    QString sprintStartText() const;
    QString sprintEndText() const;

    // Export handling of the running command's export, which has arrived whole; may be called
    // from any thread. The note is added to the status of a saved or found export. Data that
    // arrive with no command running are no export and are ignored.
    void downloadReceivedData(const QByteArray &data, const QString &note = {});
    // Writes the export file instead of the file system, for trying failures.
    void setExportWriter(ExportFile::Writer writer) { mExportWriter = std::move(writer); }

private:
    // While stepping back over empty sprints the command starts once the step back has been
    // handled, and its steps are not each said.
    void startJiraCommand(const QString &siteKey, JiraCommand::Purpose purpose,
                          bool steppingBack = false);
    bool refusedWhileBusy();
    void commandEnded(const JiraCommand::Ending &ending);
    // Lets the command go, inert at once.
    void dropCommand();
    void finishCommand(const QString &status);
    void setJiraBusy(bool busy);
    void postStatus(const QString &text);
    void handleExport(const QByteArray &data, const ExportSaver::Saved &saved, const QString &note,
                      bool stoppedMeanwhile);
    void reportExport(const QByteArray &data, const ExportSaver::Saved &saved, const QString &note,
                      bool stoppedMeanwhile);
    void handleEmptyExport();
    OptionalString chosenTemplate() const;

    // The dictionaries, once the files being read have been taken in.
    const ConfigurationDictionaries &configuration() const;
    ConfigurationDictionaries &configuration();

    UserChoices mChoices;
    // Taken in on first use, from whichever accessor comes first: hence mutable.
    mutable std::unique_ptr<ConfigurationLoad> mConfigurationLoad;
    mutable ConfigurationDictionaries mConfiguration;
    OptionalString mQueryText;
    QString mCellReference;
    std::unique_ptr<BrowserWindow> mWebViewWC;
    // A window that has closed, kept until its close notice has returned to the event loop.
    std::unique_ptr<BrowserWindow> mClosedWebViewWC;
    SprintStepBack mStepBack;
    std::unique_ptr<JiraCommand> mCommand;
    bool mJiraBusy = false;
    std::chrono::milliseconds mStepPatience = std::chrono::seconds(15);
    ExportFile::Writer mExportWriter;

    ModelServices mServices;
    NotificationCenter mNotifications;
};

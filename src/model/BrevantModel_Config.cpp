// Loading the configuration dictionaries, and the commands that open the pages they name and
// show the template file.
#include "BrevantModel.h"
#include "ChangeKeys.h"
#include "ConfigurationLoad.h"
#include "Log.h"
#include "PathOperations.h"
#include "PropertyListReader.h"
#include "SupportFolder.h"
#include "Workspace.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

// Opens the page that sites files under key. It does nothing when the dictionary is none, the key
// is missing or empty, or there is no workspace; an address that QUrl rejects is logged and not
// opened.
void openSitePage(const std::optional<StringDictionary> &sites, const QString &key,
                  Workspace *workspace)
{
    const QString address = sites ? sites->value(key) : QString();
    if (address.isEmpty() || !workspace)
        return;
    const QUrl url(address);
    if (!url.isValid()) {
        logLine(QStringLiteral("Not a web address: ") + address);
        return;
    }
    workspace->openURL(url);
}

// The file's dictionary when it reads and differs from current; an unreadable file is named in
// unreadable.
template<typename Dictionary>
std::optional<Dictionary> changedDictionary(const QString &folder, const QString &name,
                                            std::optional<Dictionary> (*read)(const QString &),
                                            const std::optional<Dictionary> &current,
                                            QStringList &unreadable)
{
    // A missing file and one that does not parse are treated alike: each is named in unreadable
    // with ".plist" added, and none is returned so the caller keeps its old settings. For example,
    // a missing JiraUsers file adds "JiraUsers.plist" to the list.
    const std::optional<QString> path = ConfigurationLoad::existingFile(folder, name);
    std::optional<Dictionary> dictionary = path ? read(*path) : std::nullopt;
    if (!dictionary) {
        unreadable.append(name + QStringLiteral(".plist"));
        return std::nullopt;
    }
    // An unchanged file also returns none, so the caller sets only the dictionaries that actually
    // differ.
    if (current == dictionary)
        return std::nullopt;
    return dictionary;
}

} // namespace

void BrevantModel::loadQueryTextD()
{
    // Replaces any earlier load; configuration() takes its dictionaries in later, when they are
    // first asked for.
    mConfigurationLoad = std::make_unique<ConfigurationLoad>(appSupportFolder());
}

QStringList BrevantModel::configurationFileNames()
{
    // These are the same names that reloadConfiguration and showTemplateFile use, with ".plist"
    // added.
    return {QStringLiteral("EngineeringQueryText.plist"),
            QStringLiteral("IndividualQueryText.plist"), QStringLiteral("JiraUsers.plist"),
            QStringLiteral("SiteURL.plist")};
}

void BrevantModel::reloadConfiguration(const QString &folder)
{
    QStringList unreadable;
    // All four files are read and compared with the settings from before this reload, before any
    // setter below runs.
    const ConfigurationDictionaries &current = configuration();
    const auto engineering =
        changedDictionary(folder, QStringLiteral("EngineeringQueryText"), readStringDictionary,
                          current.engineeringQueryText, unreadable);
    const auto individual =
        changedDictionary(folder, QStringLiteral("IndividualQueryText"), readStringDictionary,
                          current.individualQueryText, unreadable);
    const auto users = changedDictionary(folder, QStringLiteral("JiraUsers"),
                                         readJiraUsersDictionary, current.jiraUsers, unreadable);
    const auto sites = changedDictionary(folder, QStringLiteral("SiteURL"), readStringDictionary,
                                         current.siteURL, unreadable);
    if (engineering)
        setEngineeringQueryTextD(engineering);
    if (individual)
        setIndividualQueryTextD(individual);
    if (users)
        setJiraUsersD(users);
    if (sites)
        setSiteURLD(sites);
    // Only dictionaries that differ count as a change; an unreadable file never does.
    const bool changed = engineering || individual || users || sites;
    // This is posted even when other files did change, so one reload can post both the status and
    // the configuration key.
    if (!unreadable.isEmpty()) {
        const QString status =
            QCoreApplication::translate("BrevantModel",
                                        "Could not read %1; the settings from before stay in "
                                        "effect until the file is fixed (details in the log).")
                .arg(unreadable.join(QStringLiteral(", ")));
        logLine(status);
        updateParameter(ChangeKey::configurationStatus, status);
    }
    // With nothing changed there is no configuration notice and no recomputation of the query.
    if (!changed)
        return;
    logLine(QStringLiteral("Configuration files read again from ") + folder);
    updateParameter(ChangeKey::configuration, true);
    // A new template dictionary can change the query text, so the sprint window and query are
    // worked out again.
    updateQueryParameters();
}

void BrevantModel::openQueryPage()
{
    openSitePage(configuration().siteURL, QStringLiteral("queryPage"), mServices.workspace);
}

void BrevantModel::openMetricsPage()
{
    openSitePage(configuration().siteURL, QStringLiteral("metricsPage"), mServices.workspace);
}

void BrevantModel::showTemplateFile()
{
    const QString folder = appSupportFolder();
    QString templateFile;
    // An identifier that is none, or any tab other than these two, leaves templateFile empty, so
    // only the folder is shown.
    if (mChoices.queryTabIdentifier == QStringLiteral("Engineering"))
        templateFile = appendingPathComponent(folder, QStringLiteral("EngineeringQueryText.plist"));
    else if (mChoices.queryTabIdentifier == QStringLiteral("Individual"))
        templateFile = appendingPathComponent(folder, QStringLiteral("IndividualQueryText.plist"));
    if (!mServices.workspace)
        return;
    // The folder is opened first; the template is then selected in it only when one was chosen.
    mServices.workspace->openFile(folder);
    if (!templateFile.isEmpty())
        mServices.workspace->selectFile(templateFile, QString());
}

// Loading the configuration dictionaries, and the commands that open the pages they name and
// show the template file.
#include "BrevantModel.h"
#include "ChangeKeys.h"
#include "ConcurrentRead.h"
#include "Log.h"
#include "PathOperations.h"
#include "PropertyListReader.h"
#include "SupportFolder.h"
#include "Workspace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace {

// The file's path when it is there.
std::optional<QString> existingConfigurationFile(const QString &folder, const QString &name)
{
    const QString path = appendingPathComponent(folder, name) + QStringLiteral(".plist");
    if (QFileInfo::exists(path))
        return path;
    return std::nullopt;
}

// The dictionary read, for the setter; a missing file is reported in the dictionary's own words
// and leaves the field unchanged.
template<typename Dictionary, typename Setter>
void takeResult(ConcurrentRead<Dictionary> &reading, const QString &missingMessage, Setter set)
{
    if (std::optional<std::optional<Dictionary>> read = reading.result())
        set(std::move(*read));
    else
        logLine(missingMessage);
}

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

} // namespace

void BrevantModel::loadQueryTextD()
{
    const QString folder = appSupportFolder();
    // Read side by side, so that a large template file and a large user file cost the launch
    // little more than the larger of the two; taken, and reported, in this order.
    ConcurrentRead<StringDictionary> engineering(
        existingConfigurationFile(folder, QStringLiteral("EngineeringQueryText")),
        readStringDictionary);
    ConcurrentRead<StringDictionary> individual(
        existingConfigurationFile(folder, QStringLiteral("IndividualQueryText")),
        readStringDictionary);
    ConcurrentRead<JiraUsersDictionary> users(
        existingConfigurationFile(folder, QStringLiteral("JiraUsers")), readJiraUsersDictionary);
    ConcurrentRead<StringDictionary> sites(
        existingConfigurationFile(folder, QStringLiteral("SiteURL")), readStringDictionary);
    takeResult(engineering, QStringLiteral("EngineeringQueryText dictionary was not found."),
               [this](auto read) { setEngineeringQueryTextD(read); });
    takeResult(individual, QStringLiteral("IndividualQueryText dictionary was not found."),
               [this](auto read) { setIndividualQueryTextD(read); });
    takeResult(users, QStringLiteral("Jira Users dictionary was not found."),
               [this](auto read) { setJiraUsersD(read); });
    takeResult(sites, QStringLiteral("SiteURL dictionary was not found."),
               [this](auto read) { setSiteURLD(read); });
}

namespace {

// Takes the file's dictionary into current when it reads and differs; an unreadable file is
// named in unreadable and leaves current as it was.
template<typename Dictionary>
bool takeChanged(const QString &folder, const QString &name,
                 std::optional<Dictionary> (*read)(const QString &),
                 std::optional<Dictionary> &current, QStringList &unreadable)
{
    const std::optional<QString> path = existingConfigurationFile(folder, name);
    if (!path) {
        unreadable.append(name + QStringLiteral(".plist"));
        return false;
    }
    std::optional<Dictionary> dictionary = read(*path);
    if (!dictionary) {
        unreadable.append(name + QStringLiteral(".plist"));
        return false;
    }
    if (current == dictionary)
        return false;
    current = std::move(dictionary);
    return true;
}

} // namespace

QStringList BrevantModel::configurationFileNames()
{
    return {QStringLiteral("EngineeringQueryText.plist"),
            QStringLiteral("IndividualQueryText.plist"), QStringLiteral("JiraUsers.plist"),
            QStringLiteral("SiteURL.plist")};
}

void BrevantModel::reloadConfiguration(const QString &folder)
{
    QStringList unreadable;
    bool changed = false;
    changed |= takeChanged(folder, QStringLiteral("EngineeringQueryText"), readStringDictionary,
                           mEngineeringQueryTextD, unreadable);
    changed |= takeChanged(folder, QStringLiteral("IndividualQueryText"), readStringDictionary,
                           mIndividualQueryTextD, unreadable);
    changed |= takeChanged(folder, QStringLiteral("JiraUsers"), readJiraUsersDictionary,
                           mJiraUsersD, unreadable);
    changed |=
        takeChanged(folder, QStringLiteral("SiteURL"), readStringDictionary, mSiteURLD, unreadable);
    if (!unreadable.isEmpty()) {
        const QString status =
            QCoreApplication::translate("BrevantModel",
                                        "Could not read %1; the settings from before stay in "
                                        "effect until the file is fixed (details in the log).")
                .arg(unreadable.join(QStringLiteral(", ")));
        logLine(status);
        updateParameter(ChangeKey::configurationStatus, status);
    }
    if (!changed)
        return;
    logLine(QStringLiteral("Configuration files read again from ") + folder);
    updateParameter(ChangeKey::configuration, true);
    updateQueryParameters();
}

void BrevantModel::openQueryPage()
{
    openSitePage(mSiteURLD, QStringLiteral("queryPage"), mServices.workspace);
}

void BrevantModel::openMetricsPage()
{
    openSitePage(mSiteURLD, QStringLiteral("metricsPage"), mServices.workspace);
}

void BrevantModel::showTemplateFile()
{
    const QString folder = appSupportFolder();
    QString templateFile;
    if (mChoices.queryTabIdentifier == QStringLiteral("Engineering"))
        templateFile = appendingPathComponent(folder, QStringLiteral("EngineeringQueryText.plist"));
    else if (mChoices.queryTabIdentifier == QStringLiteral("Individual"))
        templateFile = appendingPathComponent(folder, QStringLiteral("IndividualQueryText.plist"));
    if (!mServices.workspace)
        return;
    mServices.workspace->openFile(folder);
    if (!templateFile.isEmpty())
        mServices.workspace->selectFile(templateFile, QString());
}

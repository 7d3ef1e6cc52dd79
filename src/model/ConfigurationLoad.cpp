/*
 * Starts a concurrent read of each of the four configuration files when constructed, and later
 * collects the results into the model's dictionaries. The three lists that have menus are read
 * through readTitled, which builds their menu titles on the reading thread, so the window's thread
 * only moves a shared pointer. The site list is read without titles. takeInto comes after
 * construction and takes each reading in turn. A file that was missing leaves only a log line. A
 * file that was there but did not read clears its dictionary and empties its menu.
 */
#include "ConfigurationLoad.h"

#include "Log.h"
#include "PathOperations.h"
#include "PropertyListReader.h"

#include <QFileInfo>

namespace {

template<typename Dictionary> using Titled = ConfigurationLoad::Titled<Dictionary>;

// Reads a dictionary and works out its menu's titles on the same thread.
template<typename Dictionary, std::optional<Dictionary> (*read)(const QString &),
         MenuTitles (*titlesOf)(const std::optional<Dictionary> &)>
std::optional<Titled<Dictionary>> readTitled(const QString &path)
{
    // A failed read returns before titlesOf, so no menu work is done for a file that did not read.
    std::optional<Dictionary> dictionary = read(path);
    if (!dictionary)
        return std::nullopt;
    // The titles are made shared here, on the reading thread, so handing them to the menus later
    // moves a pointer rather than a list.
    auto titles = std::make_shared<const MenuTitles>(titlesOf(dictionary));
    return Titled<Dictionary>{std::move(*dictionary), std::move(titles)};
}

// Binding the reader and the title maker as template arguments gives each instantiation a plain
// path-taking function, the same shape as readStringDictionary used for the sites.
constexpr auto readTemplates =
    readTitled<StringDictionary, readStringDictionary, MenuTitles::ofTemplates>;
constexpr auto readUsers =
    readTitled<JiraUsersDictionary, readJiraUsersDictionary, MenuTitles::ofUsers>;

// A file that was there but did not read leaves no dictionary and an empty menu.
template<typename Dictionary>
void takeTitled(ConcurrentRead<Titled<Dictionary>> &reading, const QString &missingMessage,
                std::optional<Dictionary> &dictionary, std::shared_ptr<const MenuTitles> &titles)
{
    // Outer empty: there was no file to read. Inner empty: the file was there but did not read.
    std::optional<std::optional<Titled<Dictionary>>> read = reading.result();
    if (!read) {
        logLine(missingMessage);
        return;
    }
    if (*read) {
        dictionary = std::move((*read)->dictionary);
        titles = std::move((*read)->titles);
    } else {
        // Reset rather than left alone, so nothing the dictionaries held before survives beside a
        // file that now fails.
        dictionary.reset();
        titles = std::make_shared<const MenuTitles>();
    }
}

} // namespace

std::optional<QString> ConfigurationLoad::existingFile(const QString &folder, const QString &name)
{
    // The name comes without its extension; ".plist" is added here, so "SiteURL" looks for
    // SiteURL.plist in the folder.
    const QString path = appendingPathComponent(folder, name) + QStringLiteral(".plist");
    if (QFileInfo::exists(path))
        return path;
    return std::nullopt;
}

ConfigurationLoad::ConfigurationLoad(const QString &folder)
    : mEngineering(existingFile(folder, QStringLiteral("EngineeringQueryText")), readTemplates)
    , mIndividual(existingFile(folder, QStringLiteral("IndividualQueryText")), readTemplates)
    , mUsers(existingFile(folder, QStringLiteral("JiraUsers")), readUsers)
    , mSites(existingFile(folder, QStringLiteral("SiteURL")), readStringDictionary)
{
}

void ConfigurationLoad::takeInto(ConfigurationDictionaries &dictionaries)
{
    takeTitled(mEngineering, QStringLiteral("EngineeringQueryText dictionary was not found."),
               dictionaries.engineeringQueryText, dictionaries.engineeringTitles);
    takeTitled(mIndividual, QStringLiteral("IndividualQueryText dictionary was not found."),
               dictionaries.individualQueryText, dictionaries.individualTitles);
    takeTitled(mUsers, QStringLiteral("Jira Users dictionary was not found."),
               dictionaries.jiraUsers, dictionaries.jiraUsersTitles);
    // The sites have no menu, so their result is taken whole: a file that did not read sets
    // siteURL to none.
    if (std::optional<std::optional<StringDictionary>> sites = mSites.result())
        dictionaries.siteURL = std::move(*sites);
    else
        logLine(QStringLiteral("SiteURL dictionary was not found."));
}

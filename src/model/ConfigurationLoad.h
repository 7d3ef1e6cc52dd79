// Reading the four configuration files of a folder at launch: each on a thread of its own, begun
// at once and waited for only when the dictionaries are first needed, so that the window is built
// while a large file is read. A list's menu titles are worked out on its reading thread.
#pragma once

#include "ConcurrentRead.h"
#include "ConfigurationDictionaries.h"

#include <QString>

class ConfigurationLoad
{
public:
    explicit ConfigurationLoad(const QString &folder);

    // Waits for the readings and takes them into dictionaries in the files' order, with their log
    // lines; a missing file is said and leaves its dictionary as it was.
    void takeInto(ConfigurationDictionaries &dictionaries);

    // The path of the folder's file of that name, when it is there.
    static std::optional<QString> existingFile(const QString &folder, const QString &name);

    // A dictionary with its menu titles, as read on one thread.
    template<typename Dictionary> struct Titled
    {
        Dictionary dictionary;
        std::shared_ptr<const MenuTitles> titles;
    };

private:
    ConcurrentRead<Titled<StringDictionary>> mEngineering;
    ConcurrentRead<Titled<StringDictionary>> mIndividual;
    ConcurrentRead<Titled<JiraUsersDictionary>> mUsers;
    ConcurrentRead<StringDictionary> mSites;
};

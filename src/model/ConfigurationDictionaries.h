// The configuration files' dictionaries as the model holds them, each with the titles the main
// window's pop-up menu lists for it. "None" is a file that was not there or did not read.
#pragma once

#include "Dictionaries.h"
#include "MenuTitles.h"

#include <memory>
#include <optional>

struct ConfigurationDictionaries
{
    std::optional<StringDictionary> engineeringQueryText;
    std::optional<StringDictionary> individualQueryText;
    std::optional<JiraUsersDictionary> jiraUsers;
    std::optional<StringDictionary> siteURL;
    // Shared with the menus that list them, which then need no copy of a long list.
    std::shared_ptr<const MenuTitles> engineeringTitles = std::make_shared<const MenuTitles>();
    std::shared_ptr<const MenuTitles> individualTitles = std::make_shared<const MenuTitles>();
    std::shared_ptr<const MenuTitles> jiraUsersTitles = std::make_shared<const MenuTitles>();
};

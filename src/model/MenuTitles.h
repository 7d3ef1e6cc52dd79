// The titles the main window's pop-up menus list for the configuration dictionaries, in the order
// they list them. Worked out where a file is read, so that a list of a hundred thousand names is
// sorted while its strings are still in that thread's cache, not on the window's thread.
#pragma once

#include "Dictionaries.h"

#include <QString>

#include <optional>
#include <vector>

struct MenuTitles
{
    // A title, or a separator where there is none.
    using Row = std::optional<QString>;
    using Rows = std::vector<Row>;

    Rows rows;
    // The length of the longest title, in UTF-16 code units.
    qsizetype longestTitle = 0;

    // Template names sorted case-insensitively in the user's locale, a separator wherever the
    // first four characters (letter case counting) change from one name to the next.
    static MenuTitles ofTemplates(const std::optional<StringDictionary> &templates);
    // Each group's display names sorted as above, a separator after every group; a name in more
    // than one group is listed in the last of them.
    static MenuTitles ofUsers(const std::optional<JiraUsersDictionary> &users);

    friend bool operator==(const MenuTitles &, const MenuTitles &) = default;
};

// The configuration files' entries as the settings window lists them, and what a file changed on
// disk while the window is open does to them. An entry the user left as the file had it takes the
// file's new value, or goes when the file lost it; an entry the user changed, added or removed
// stays as the user left it, so where both changed one entry the user's text wins; an entry new in
// the file is added. The window then holds the user's changes over the file as it is now, and
// writing it back loses neither.
#pragma once

#include "Dictionaries.h"

#include <QList>

namespace ConfigurationRows {

// One line of a list with its texts as shown: while the user is at it, a list may hold a name
// twice or a line with no name.
struct Row
{
    QString name;
    QString value;

    friend bool operator==(const Row &, const Row &) = default;
};
using Rows = QList<Row>;

struct Group
{
    QString name;
    Rows rows;

    friend bool operator==(const Group &, const Group &) = default;
};
using Groups = QList<Group>;

Rows rowsOf(const StringDictionary &dictionary);
Groups groupsOf(const JiraUsersDictionary &dictionary);
// Of rows with the same name, the last one counts.
StringDictionary dictionaryOf(const Rows &rows);
JiraUsersDictionary dictionaryOf(const Groups &groups);

// shown is the list in the window, taken the file as the window last took it, now the file as it
// is now. Rows keep their places; rows new in the file come last.
Rows refreshed(const Rows &shown, const StringDictionary &taken, const StringDictionary &now);
// The same within each group. A group the file lost goes with the rows the user left alone; it
// stays while it holds a row the user changed or added.
Groups refreshed(const Groups &shown, const JiraUsersDictionary &taken,
                 const JiraUsersDictionary &now);

} // namespace ConfigurationRows

// Merging the settings window's lists with a configuration file changed on disk.
#include "ConfigurationRows.h"

#include <QSet>

namespace ConfigurationRows {

// StringDictionary is a QMap, so the rows come out sorted by name.
Rows rowsOf(const StringDictionary &dictionary)
{
    Rows rows;
    for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry)
        rows.append({entry.key(), entry.value()});
    return rows;
}

Groups groupsOf(const JiraUsersDictionary &dictionary)
{
    Groups groups;
    for (auto group = dictionary.cbegin(); group != dictionary.cend(); ++group)
        groups.append({group.key(), rowsOf(group.value())});
    return groups;
}

StringDictionary dictionaryOf(const Rows &rows)
{
    StringDictionary dictionary;
    for (const Row &row : rows)
        dictionary.insert(row.name, row.value);
    return dictionary;
}

JiraUsersDictionary dictionaryOf(const Groups &groups)
{
    JiraUsersDictionary dictionary;
    for (const Group &group : groups)
        dictionary.insert(group.name, dictionaryOf(group.rows));
    return dictionary;
}

Rows refreshed(const Rows &shown, const StringDictionary &taken, const StringDictionary &now)
{
    Rows rows;
    QSet<QString> shownNames;
    for (const Row &row : shown) {
        shownNames.insert(row.name);
        const auto before = taken.constFind(row.name);
        // Left alone means the file had this name with exactly this value when it was taken. Any
        // other row, whether edited, added, or a repeat of a name with another value, is kept as
        // shown.
        const bool leftAlone = before != taken.cend() && *before == row.value;
        if (!leftAlone) {
            rows.append(row);
            continue;
        }
        // A left-alone row follows the file. For example, taken {a:1}, shown a=1 and now {a:2}
        // gives a=2, while a now without a drops the row.
        const auto after = now.constFind(row.name);
        if (after != now.cend())
            rows.append({row.name, *after});
    }
    // A name the file had and the window no longer shows was removed or renamed by the user.
    for (auto entry = now.cbegin(); entry != now.cend(); ++entry) {
        // With taken {a}, now {a, b} and nothing shown, only b comes back; a stays deleted.
        if (!taken.contains(entry.key()) && !shownNames.contains(entry.key()))
            rows.append({entry.key(), entry.value()});
    }
    return rows;
}

Groups refreshed(const Groups &shown, const JiraUsersDictionary &taken,
                 const JiraUsersDictionary &now)
{
    Groups groups;
    QSet<QString> shownNames;
    for (const Group &group : shown) {
        shownNames.insert(group.name);
        // QMap::value gives an empty dictionary for a group missing from taken or now, so every
        // row of a group the file never had counts as the user's own and stays.
        Rows rows = refreshed(group.rows, taken.value(group.name), now.value(group.name));
        const bool lostByTheFile = taken.contains(group.name) && !now.contains(group.name);
        // If the file dropped group G and the user had edited one of its rows, that row survives
        // and G stays with it alone.
        if (!lostByTheFile || !rows.isEmpty())
            groups.append({group.name, std::move(rows)});
    }
    for (auto group = now.cbegin(); group != now.cend(); ++group) {
        if (!taken.contains(group.key()) && !shownNames.contains(group.key()))
            groups.append({group.key(), rowsOf(group.value())});
    }
    return groups;
}

} // namespace ConfigurationRows

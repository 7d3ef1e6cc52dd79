#include "PropertyListReader.h"

#include "Log.h"
#include "PropertyListParser.h"
#include "RegularFileReader.h"

#include <map>

namespace {

using Failure = PropertyListParse::Failure;
using Kind = PropertyListValue::Kind;

void logUnread(const QString &path, const QString &reason)
{
    logLine(path + u' ' + reason + QStringLiteral(" and was not read."));
}

void logFailure(const QString &path, const PropertyListParse &parse)
{
    switch (parse.failure) {
    case Failure::TooDeep:
        logUnread(path, QStringLiteral("nests values more than %1 levels deep")
                            .arg(PropertyListLimits::maximumDepth));
        return;
    case Failure::TooManyValues:
        logUnread(
            path,
            QStringLiteral("holds more than %1 values").arg(PropertyListLimits::maximumValues));
        return;
    case Failure::KeyHoldsNul:
        logUnread(path, QStringLiteral("has a key holding the character U+0000"));
        return;
    case Failure::UnknownEncoding:
        logUnread(
            path,
            QStringLiteral("declares the encoding \"%1\", which is not known").arg(parse.encoding));
        return;
    case Failure::None:
    case Failure::NotAPropertyList:
        break;
    }
    logLine(path + QStringLiteral(" is not a property list with a dictionary at its root."));
}

bool isRootDictionary(QByteArrayView data, const QString &path, PropertyListValue &root,
                      const RootEntrySink &sink)
{
    PropertyListParse parse = parsePropertyList(data, &sink);
    if (parse.failure == Failure::None && parse.root.kind != Kind::Dictionary)
        parse.failure = Failure::NotAPropertyList;
    if (parse.failure != Failure::None) {
        logFailure(path, parse);
        return false;
    }
    root = std::move(parse.root);
    return true;
}

QString skippedLine(const QString &path, const QString &key, const QString &expected)
{
    return path + QStringLiteral(": the entry \"") + key + QStringLiteral("\" is not ") + expected +
           QStringLiteral(" and was skipped.");
}

// Files list their entries in order nearly always, so each goes in at the end without a search;
// a key given twice keeps its last value, as it always did.
void addText(std::map<QString, QString> &texts, PropertyListEntry &&entry, const QString &path,
             const QString &keyPrefix, QStringList &skipped)
{
    if (entry.value.kind == Kind::Text)
        texts.insert_or_assign(texts.end(), std::move(entry.key), std::move(entry.value.text));
    else
        skipped.append(skippedLine(path, keyPrefix + entry.key, QStringLiteral("a text")));
}

StringDictionary textEntries(std::vector<PropertyListEntry> &&entries, const QString &path,
                             const QString &keyPrefix, QStringList &skipped)
{
    std::map<QString, QString> texts;
    for (PropertyListEntry &entry : entries)
        addText(texts, std::move(entry), path, keyPrefix, skipped);
    // Given back at once, the parsed entries' room takes the next group's: memory a process has
    // not used before costs far more to touch than memory it is reusing.
    std::vector<PropertyListEntry>().swap(entries);
    return StringDictionary(std::move(texts));
}

// Reads the root dictionary's entries into add as the reader hands them over, or as the parse
// holds them; an entry skipped is said once the whole file has read, as a reader that gives up
// part way hands the entries over again. False, with the reason logged, for no root dictionary.
template<typename Add, typename Forget>
bool readRootEntries(QByteArrayView data, const QString &path, Add add, Forget forget)
{
    QStringList skipped;
    const RootEntrySink sink{[&add, &skipped](std::vector<PropertyListEntry> &entries) {
                                 for (PropertyListEntry &entry : entries)
                                     add(std::move(entry), skipped);
                             },
                             [&forget, &skipped] {
                                 forget();
                                 skipped.clear();
                             }};
    PropertyListValue root;
    if (!isRootDictionary(data, path, root, sink))
        return false;
    sink.take(root.entries);
    for (const QString &line : std::as_const(skipped))
        logLine(line);
    return true;
}

} // namespace

std::optional<StringDictionary> readStringDictionary(const QString &path)
{
    const std::optional<QByteArray> data = RegularFileReader::read(path);
    if (!data)
        return std::nullopt;
    return stringDictionaryFromData(*data, path);
}

std::optional<JiraUsersDictionary> readJiraUsersDictionary(const QString &path)
{
    const std::optional<QByteArray> data = RegularFileReader::read(path);
    if (!data)
        return std::nullopt;
    return jiraUsersDictionaryFromData(*data, path);
}

std::optional<StringDictionary> stringDictionaryFromData(QByteArrayView data, const QString &path)
{
    std::map<QString, QString> texts;
    const bool read = readRootEntries(
        data, path,
        [&texts, &path](PropertyListEntry &&entry, QStringList &skipped) {
            addText(texts, std::move(entry), path, QString(), skipped);
        },
        [&texts] { texts.clear(); });
    if (!read)
        return std::nullopt;
    return StringDictionary(std::move(texts));
}

std::optional<JiraUsersDictionary> jiraUsersDictionaryFromData(QByteArrayView data,
                                                               const QString &path)
{
    std::map<QString, StringDictionary> groups;
    const auto addGroup = [&groups, &path](PropertyListEntry &&entry, QStringList &skipped) {
        if (entry.value.kind != Kind::Dictionary) {
            skipped.append(skippedLine(path, entry.key, QStringLiteral("a dictionary of users")));
            return;
        }
        const QString prefix = entry.key + u'/';
        groups.insert_or_assign(groups.end(), std::move(entry.key),
                                textEntries(std::move(entry.value.entries), path, prefix, skipped));
    };
    if (!readRootEntries(data, path, addGroup, [&groups] { groups.clear(); }))
        return std::nullopt;
    return JiraUsersDictionary(std::move(groups));
}

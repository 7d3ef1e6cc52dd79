/*
 * Serves a fixed set of issues and their field-change histories in the JSON shapes of Jira's REST
 * API: issue objects with an optional changelog, pages of history entries, the status list, and
 * the keys a query finds. A query is first tried as a sprint query against each issue's latest
 * Sprint change; if it is not one, it is filtered by the creation range that StandinIssues reads
 * from it. Each history entry is built on demand from one Change. Its status names follow the
 * change's instant, and its id comes from the issue's table position and the change's index.
 * Instants are kept as UTC text and written with a fixed one-hour offset.
 */
#include "StandinHistories.h"

#include "StandinIssues.h"

#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

namespace {

// One change of one field. An empty from or to means no value and is written as JSON null, except
// the status names, which come out as empty strings. Sprint values are ids parted by ", "; status
// values are ids from kStatuses.
struct Change
{
    const char *at; // UTC, yyyy-MM-dd HH:mm
    const char *field;
    const char *from;
    const char *to;
};

// Changes are kept oldest first. historyEntries pages them in that order, changelog walks them
// backwards for newest first, and issue() takes the last one as the update time. status is the id
// of the current status.
struct Issue
{
    const char *key;
    const char *created; // UTC
    const char *status;
    QList<Change> changes;
};

struct Status
{
    const char *id;
    const char *name;
    const char *category;
};

// statuses() lists them in this order; the category is the statusCategory key each status object
// carries.
const Status kStatuses[] = {{"1", "To Do", "new"},
                            {"3", "In Progress", "indeterminate"},
                            {"10000", "In Review", "indeterminate"},
                            {"10001", "Done", "done"},
                            {"6", "Closed", "done"},
                            {"4", "Reopened", "new"}};

// Hand-worked in the tests: started, done, cycle days (done in UTC weeks).
const Issue kIssues[] = {
    // 2020-01-07 10:00 to 01-09 16:40: 2 d 6 h 40 min, 2 days; week 2020-W02.
    // In sprint 1 when it started and taken out; added to sprint 2 and taken out the next day.
    {"ABC-101",
     "2020-01-06 09:15",
     "10001",
     {{"2020-01-06 09:20", "Story Points", "", "3"},
      {"2020-01-07 10:00", "status", "1", "3"},
      {"2020-01-09 16:40", "status", "3", "10001"},
      {"2020-01-10 09:00", "Sprint", "", "1"},
      {"2020-01-20 09:00", "Sprint", "1", ""},
      {"2020-01-28 09:00", "Sprint", "", "2"},
      {"2020-01-29 09:00", "Sprint", "2", ""}}},
    // 01-15 09:00 to 01-27 10:00 through review: 12 d 1 h, 12 days; W05.
    {"ABC-102",
     "2020-01-14 11:02",
     "10001",
     {{"2020-01-14 11:05", "Sprint", "", "1"},
      {"2020-01-15 09:00", "status", "1", "3"},
      {"2020-01-20 12:00", "status", "3", "10000"},
      {"2020-01-24 17:00", "Sprint", "1", "1, 2"},
      {"2020-01-27 10:00", "status", "10000", "10001"}}},
    // Reopened: 01-30 12:00 to its final done 02-03 09:45: 3 d 21 h 45 min, 4 days; W06.
    // Estimated and added to sprint 2 right after it was made.
    {"ABC-103",
     "2020-01-29 14:30",
     "10001",
     {{"2020-01-29 14:30", "Story Points", "", "5"},
      {"2020-01-29 14:31", "Sprint", "", "2"},
      {"2020-01-30 12:00", "status", "1", "3"},
      {"2020-01-31 12:00", "status", "3", "10001"},
      {"2020-02-01 09:00", "status", "10001", "4"},
      {"2020-02-02 09:00", "status", "4", "3"},
      {"2020-02-03 09:45", "status", "3", "10001"}}},
    // Straight to done on 02-20: no cycle time, counted in W08.
    {"ABC-104", "2020-02-17 08:05", "10001", {{"2020-02-20 17:20", "status", "1", "10001"}}},
    // 02-24 00:00 to 02-26 12:00, exactly 2.5 days: 3; closed later, still done on 02-26; W09.
    {"ABC-105",
     "2020-02-21 13:45",
     "6",
     {{"2020-02-24 00:00", "status", "1", "3"},
      {"2020-02-26 12:00", "status", "3", "10001"},
      {"2020-03-02 12:10", "status", "10001", "6"}}},
    // Started 02-28 09:00, moved back, restarted: in progress since 02-28 09:00.
    {"ABC-106",
     "2020-02-27 23:50",
     "3",
     {{"2020-02-28 09:00", "status", "1", "3"},
      {"2020-02-29 09:00", "status", "3", "1"},
      {"2020-03-03 09:00", "status", "1", "3"}}},
    // 04-03 09:00 to 04-09 15:00: 6 d 6 h, 6 days; W15.
    {"ABC-107",
     "2020-04-02 10:30",
     "10001",
     {{"2020-04-03 09:00", "status", "1", "3"}, {"2020-04-09 15:00", "status", "3", "10001"}}},
    // Never started.
    {"ABC-108", "2020-04-08 16:20", "1", {}},
};

// fromString yields a local time; setTimeZone then relabels the same wall-clock fields as UTC
// instead of converting them, so "09:15" stays 09:15 UTC.
QDateTime utc(const char *text)
{
    QDateTime instant =
        QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    instant.setTimeZone(QTimeZone::utc());
    return instant;
}

// As Jira writes instants: local to the server (here one hour east of UTC), "+0100".
QString jiraInstant(const char *text)
{
    // For example, 10:00 UTC becomes 11:00 at offset 3600 and is written "...T11:00:00.000+0100";
    // the suffix is literal text and has to match that offset.
    return utc(text).toOffsetFromUtc(3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("+0100");
}

// Linear search of kIssues. An unknown key gives null, which the public functions turn into an
// empty object, an empty array, zero or false.
const Issue *find(const QString &key)
{
    for (const Issue &issue : kIssues) {
        if (key == QLatin1String(issue.key))
            return &issue;
    }
    return nullptr;
}

QString statusName(const QString &id, const char *at)
{
    // The name follows the instant of the change, not the present, so the same id reads
    // differently in older entries.
    if (id == QLatin1String("3") && utc(at) < utc("2020-02-01 00:00"))
        return QStringLiteral("Development");
    // An id not in kStatuses, including the empty one, gives an empty name.
    for (const Status &status : kStatuses) {
        if (id == QLatin1String(status.id))
            return QString::fromLatin1(status.name);
    }
    return {};
}

// For example, "1, 2" gives "ABC Sprint 1, ABC Sprint 2"; an empty list gives an empty string,
// which the caller turns into null.
QString sprintNames(const QString &ids)
{
    QStringList names;
    for (const QString &id : ids.split(QStringLiteral(", "), Qt::SkipEmptyParts))
        names.append(QStringLiteral("ABC Sprint ") + id);
    return names.join(QStringLiteral(", "));
}

QJsonValue valueOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

// Builds one history holding a single item for the change at index. Status changes are typed
// "jira"; the others are "custom" and carry their custom field id.
QJsonObject historyEntry(const Issue &issue, qsizetype index)
{
    const Change &change = issue.changes.at(index);
    const QString field = QString::fromLatin1(change.field);
    const QString from = QString::fromLatin1(change.from);
    const QString to = QString::fromLatin1(change.to);
    QJsonObject item{{QStringLiteral("field"), field},
                     {QStringLiteral("fieldtype"), field == QLatin1String("status")
                                                       ? QStringLiteral("jira")
                                                       : QStringLiteral("custom")},
                     {QStringLiteral("from"), valueOrNull(from)},
                     {QStringLiteral("to"), valueOrNull(to)}};
    if (field == QLatin1String("status")) {
        item.insert(QStringLiteral("fieldId"), QStringLiteral("status"));
        item.insert(QStringLiteral("fromString"), statusName(from, change.at));
        item.insert(QStringLiteral("toString"), statusName(to, change.at));
    } else if (field == QLatin1String("Sprint")) {
        item.insert(QStringLiteral("fieldId"), QStringLiteral("customfield_10020"));
        item.insert(QStringLiteral("fromString"), valueOrNull(sprintNames(from)));
        item.insert(QStringLiteral("toString"), valueOrNull(sprintNames(to)));
    } else {
        item.insert(QStringLiteral("fieldId"), QStringLiteral("customfield_10016"));
        item.insert(QStringLiteral("fromString"), valueOrNull(from));
        item.insert(QStringLiteral("toString"), valueOrNull(to));
    }
    // The id joins table position and change index. For ABC-103 (position 2), change 4 gets 20000
    // + 200 + 4 = 20204. Ids stay distinct while each issue has fewer than 100 changes.
    const int id = 20000 + 100 * static_cast<int>(&issue - kIssues) + static_cast<int>(index);
    return {{QStringLiteral("id"), QString::number(id)},
            {QStringLiteral("author"),
             QJsonObject{{QStringLiteral("name"), QStringLiteral("dev.ana")}}},
            {QStringLiteral("created"), jiraInstant(change.at)},
            {QStringLiteral("items"), QJsonArray{item}}};
}

QJsonObject statusObject(const QString &id)
{
    for (const Status &status : kStatuses) {
        if (id == QLatin1String(status.id))
            return {{QStringLiteral("id"), id},
                    {QStringLiteral("name"), QString::fromLatin1(status.name)},
                    {QStringLiteral("statusCategory"),
                     QJsonObject{{QStringLiteral("key"), QString::fromLatin1(status.category)}}}};
    }
    return {};
}

// total is always the full count and maxResults the number returned, so a reader can tell when the
// list was cut. ABC-103 has 7 changes: historyCap 3 gives changes 6, 5 and 4, with maxResults 3
// and total 7; historyCap 0 gives no entries.
QJsonObject changelog(const Issue &issue, int historyCap)
{
    QJsonArray histories;
    const qsizetype count = issue.changes.size();
    // A negative cap means the whole history, oldest first, paged the same way as historyEntries.
    if (historyCap < 0) {
        histories = StandinHistories::historyEntries(QString::fromLatin1(issue.key), 0, count);
    } else {
        for (qsizetype i = count - 1; i >= 0 && histories.size() < historyCap; --i)
            histories.append(historyEntry(issue, i));
    }
    return {{QStringLiteral("startAt"), 0},
            {QStringLiteral("maxResults"), histories.size()},
            {QStringLiteral("total"), count},
            {QStringLiteral("histories"), histories}};
}

// The sprints the issue is in now: those its last Sprint change names.
bool inSprintNow(const Issue &issue, const QString &sprintId)
{
    // ABC-102's last Sprint change names "1, 2", so it is in sprints 1 and 2; ABC-101's last one
    // names none. An issue without Sprint changes keeps the list empty and is in no sprint.
    QString sprints;
    for (const Change &change : issue.changes) {
        if (QLatin1String(change.field) == QLatin1String("Sprint"))
            sprints = QString::fromLatin1(change.to);
    }
    return sprints.split(QStringLiteral(", "), Qt::SkipEmptyParts).contains(sprintId);
}

// "sprint = 2", optionally "OR issuekey in (ABC-101, ABC-104)": the sprint's issues now and the
// keys named; none for a query of another form.
std::optional<QStringList> keysOfSprintQuery(const QString &jql)
{
    // Static, so it is compiled once. It is anchored at the start only, so text after the match is
    // ignored, and sprint ids are compared as digit text.
    static const QRegularExpression sprintQuery(
        QStringLiteral("^\\s*sprint\\s*=\\s*(\\d+)(?:\\s+OR\\s+issuekey\\s+in\\s*\\(([^)]*)\\))?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = sprintQuery.match(jql);
    if (!match.hasMatch())
        return std::nullopt;
    QStringList named;
    for (const QString &key : match.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
        named.append(key.trimmed());
    QStringList keys;
    // Keys come out in table order, not in the order named, and named keys that are not in kIssues
    // match nothing. "sprint = 2 OR issuekey in (ABC-101, ABC-104)" finds ABC-102 and ABC-103 by
    // sprint, plus the two named ones.
    for (const Issue &issue : kIssues) {
        const QString key = QString::fromLatin1(issue.key);
        if (inSprintNow(issue, match.captured(1)) || named.contains(key))
            keys.append(key);
    }
    return keys;
}

} // namespace

namespace StandinHistories {

// Each entry comes from statusObject, so it has the same shape as an issue's status field.
QJsonArray statuses()
{
    QJsonArray list;
    for (const Status &status : kStatuses)
        list.append(statusObject(QString::fromLatin1(status.id)));
    return list;
}

QStringList keysFound(const QString &jql)
{
    // A sprint query wins. Only otherwise is the creation range read, taking each creation day in
    // UTC; a query naming neither bound finds every issue.
    if (const auto sprintKeys = keysOfSprintQuery(jql))
        return *sprintKeys;
    const StandinIssues::CreatedRange range = StandinIssues::createdRange(jql);
    QStringList keys;
    for (const Issue &issue : kIssues) {
        const QDate day = utc(issue.created).date();
        if ((!range.first || day >= *range.first) && (!range.second || day <= *range.second))
            keys.append(QString::fromLatin1(issue.key));
    }
    return keys;
}

QJsonObject issue(const QString &key, bool withChangelog, int historyCap)
{
    const Issue *found = find(key);
    if (!found)
        return {};
    // The summary comes from StandinIssues' table; when that table lacks the key, the key itself
    // is used.
    const auto summary = StandinIssues::summaryAndStatus(key);
    // The update time is the newest change's instant, or the creation instant for an issue without
    // changes.
    const QString updated = found->changes.isEmpty() ? jiraInstant(found->created)
                                                     : jiraInstant(found->changes.last().at);
    QJsonObject fields{{QStringLiteral("summary"), summary ? summary->first : key},
                       {QStringLiteral("status"), statusObject(QString::fromLatin1(found->status))},
                       {QStringLiteral("created"), jiraInstant(found->created)},
                       {QStringLiteral("updated"), updated}};
    // 10100 plus the table position matches the "Issue id" in StandinIssues' export, whose table
    // lists the same keys in the same order.
    QJsonObject object{{QStringLiteral("id"), QString::number(10100 + (found - kIssues))},
                       {QStringLiteral("key"), key},
                       {QStringLiteral("fields"), fields}};
    if (withChangelog)
        object.insert(QStringLiteral("changelog"), changelog(*found, historyCap));
    return object;
}

QJsonArray historyEntries(const QString &key, qsizetype startAt, qsizetype maxResults)
{
    QJsonArray entries;
    const Issue *found = find(key);
    if (!found)
        return entries;
    // A negative maxResults counts as zero, and the end never passes the history's size. With 7
    // changes, startAt 5 and maxResults 10 give end 7 and entries 5 and 6; a start past the end
    // gives none.
    const qsizetype end =
        std::min(found->changes.size(), startAt + std::max<qsizetype>(maxResults, 0));
    for (qsizetype i = std::max<qsizetype>(startAt, 0); i < end; ++i)
        entries.append(historyEntry(*found, i));
    return entries;
}

qsizetype historyCount(const QString &key)
{
    const Issue *found = find(key);
    // Zero for an unknown key, the same as for a known issue without changes.
    return found ? found->changes.size() : 0;
}

bool knows(const QString &key)
{
    return find(key) != nullptr;
}

} // namespace StandinHistories

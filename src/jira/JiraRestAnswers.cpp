/*
 * Turns Jira's REST JSON answers into records: search pages with their issues, changelog pages,
 * the status list and error messages. Only changes to status, Sprint and story-point fields are
 * kept, and every time is converted to milliseconds since the epoch. Each parser gives up on its
 * first malformed element, with a short English reason in error, so a single bad issue or entry
 * fails its whole page. Missing paging fields get defaults that end paging instead of continuing
 * it.
 */
#include "JiraRestAnswers.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

std::optional<QJsonObject> objectOf(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("not JSON (%1)").arg(parseError.errorString());
        return std::nullopt;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return document.object();
}

bool isKeptField(const QString &field)
{
    // Matching is case-insensitive, and any field whose name contains "story point" is kept, such
    // as "Story Points" and "Story point estimate".
    return field.compare(QLatin1String("status"), Qt::CaseInsensitive) == 0 ||
           field.compare(QLatin1String("Sprint"), Qt::CaseInsensitive) == 0 ||
           field.contains(QLatin1String("story point"), Qt::CaseInsensitive);
}

// A value Jira sends as a string, a number or null.
QString text(const QJsonValue &value)
{
    // Ids arrive either as strings or as numbers, so a number like 10001 becomes "10001". Null,
    // and any value that is neither a string nor a number, gives an empty string.
    if (value.isDouble())
        return QString::number(value.toInteger());
    return value.toString();
}

// One history entry's kept changes; false for an entry of another form.
bool appendHistory(const QJsonObject &history, QList<JiraFieldChange> &changes)
{
    const auto at = JiraRestAnswers::instant(history.value(QLatin1String("created")).toString());
    // A date is required because sortChanges orders everything by it.
    if (!at)
        return false;
    const QString id = text(history.value(QLatin1String("id")));
    const QJsonArray items = history.value(QLatin1String("items")).toArray();
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        const QString field = item.value(QLatin1String("field")).toString();
        if (!isKeptField(field))
            continue;
        // All kept items of one entry share the entry's time and id, so sortChanges keeps them
        // together.
        changes.append(
            {*at, id, field, item.value(QLatin1String("fieldId")).toString(),
             text(item.value(QLatin1String("from"))), text(item.value(QLatin1String("fromString"))),
             text(item.value(QLatin1String("to"))), text(item.value(QLatin1String("toString")))});
    }
    return true;
}

bool appendHistories(const QJsonArray &histories, QList<JiraFieldChange> &changes)
{
    for (const QJsonValue &history : histories) {
        if (!appendHistory(history.toObject(), changes))
            return false;
    }
    return true;
}

// One issue of a search; none for an issue without key, status or dates.
std::optional<JiraIssueRecord> issueOf(const QJsonObject &issue, bool *cut, QString *error)
{
    JiraIssueRecord record;
    record.key = issue.value(QLatin1String("key")).toString();
    const QJsonObject fields = issue.value(QLatin1String("fields")).toObject();
    const QJsonObject status = fields.value(QLatin1String("status")).toObject();
    record.summary = fields.value(QLatin1String("summary")).toString();
    record.statusId = text(status.value(QLatin1String("id")));
    record.statusName = status.value(QLatin1String("name")).toString();
    const auto created =
        JiraRestAnswers::instant(fields.value(QLatin1String("created")).toString());
    const auto updated =
        JiraRestAnswers::instant(fields.value(QLatin1String("updated")).toString());
    if (record.key.isEmpty() || record.statusId.isEmpty() || !created) {
        *error = QStringLiteral("an issue without key, status or creation date (%1)")
                     .arg(record.key.isEmpty() ? QStringLiteral("no key") : record.key);
        return std::nullopt;
    }
    record.createdMsecs = *created;
    // A missing or unreadable update time falls back to the creation time.
    record.updatedMsecs = updated.value_or(*created);
    const QJsonObject changelog = issue.value(QLatin1String("changelog")).toObject();
    const QJsonArray histories = changelog.value(QLatin1String("histories")).toArray();
    if (!appendHistories(histories, record.changes)) {
        *error = QStringLiteral("a history entry without its date in %1").arg(record.key);
        return std::nullopt;
    }
    JiraRestAnswers::sortChanges(record.changes);
    // A search embeds only part of a long changelog. For example, total 150 with 100 histories
    // present marks the issue as cut, and JiraHistoryFetch then reads it whole. A missing total
    // counts as complete.
    const qint64 total = changelog.value(QLatin1String("total")).toInteger(histories.size());
    *cut = total > histories.size();
    return record;
}

} // namespace

namespace JiraRestAnswers {

std::optional<JiraSearchPage> searchPage(const QByteArray &json, QString *error)
{
    const auto object = objectOf(json, error);
    if (!object)
        return std::nullopt;
    if (!object->value(QLatin1String("issues")).isArray()) {
        *error = QStringLiteral("no list of issues");
        return std::nullopt;
    }
    JiraSearchPage page;
    const QJsonArray issues = object->value(QLatin1String("issues")).toArray();
    for (const QJsonValue &value : issues) {
        bool cut = false;
        auto issue = issueOf(value.toObject(), &cut, error);
        if (!issue)
            return std::nullopt;
        if (cut)
            page.cutChangelogs.append(issue->key);
        page.issues.append(std::move(*issue));
    }
    page.startAt = object->value(QLatin1String("startAt")).toInteger(0);
    // The total is -1 when absent, which is the case for Cloud's token search.
    page.total = object->value(QLatin1String("total")).toInteger(-1);
    page.nextPageToken = object->value(QLatin1String("nextPageToken")).toString();
    // Without isLast, a page that hands out no token is taken as the last.
    page.isLast = object->value(QLatin1String("isLast")).toBool(page.nextPageToken.isEmpty());
    return page;
}

std::optional<JiraChangelogPage> changelogPage(const QByteArray &json, QString *error)
{
    const auto object = objectOf(json, error);
    if (!object)
        return std::nullopt;
    if (!object->value(QLatin1String("values")).isArray()) {
        *error = QStringLiteral("no list of changelog entries");
        return std::nullopt;
    }
    JiraChangelogPage page;
    const QJsonArray values = object->value(QLatin1String("values")).toArray();
    if (!appendHistories(values, page.changes)) {
        *error = QStringLiteral("a changelog entry without its date");
        return std::nullopt;
    }
    page.entryCount = values.size();
    page.startAt = object->value(QLatin1String("startAt")).toInteger(0);
    // Without total or isLast, the page is assumed to reach the end, so paging stops rather than
    // asking again.
    page.total = object->value(QLatin1String("total")).toInteger(page.startAt + page.entryCount);
    page.isLast =
        object->value(QLatin1String("isLast")).toBool(page.startAt + page.entryCount >= page.total);
    return page;
}

std::optional<QList<JiraStatusInfo>> statuses(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        *error = QStringLiteral("not a JSON list of statuses");
        return std::nullopt;
    }
    QList<JiraStatusInfo> list;
    const QJsonArray array = document.array();
    for (const QJsonValue &value : array) {
        const QJsonObject status = value.toObject();
        const QJsonObject category = status.value(QLatin1String("statusCategory")).toObject();
        // The category key comes from the nested statusCategory object and is empty when that
        // object is missing.
        JiraStatusInfo info{text(status.value(QLatin1String("id"))),
                            status.value(QLatin1String("name")).toString(),
                            category.value(QLatin1String("key")).toString()};
        if (info.id.isEmpty()) {
            *error = QStringLiteral("a status without id");
            return std::nullopt;
        }
        list.append(info);
    }
    return list;
}

std::optional<qint64> instant(const QString &text)
{
    // Qt reads "+01:00" and "Z"; Jira writes "+0100".
    static const QRegularExpression compactOffset(QStringLiteral("([+-]\\d\\d)(\\d\\d)$"));
    QString iso = text;
    // Only date-time strings longer than "yyyy-MM-ddTHH:mm:ss" are rewritten, and only a trailing
    // sign followed by four digits, so "+0100" becomes "+01:00" and "Z" stays as it is.
    if (iso.size() > 19 && iso.at(10) == QLatin1Char('T'))
        iso.replace(compactOffset, QStringLiteral("\\1:\\2"));
    const QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
    // A time without any offset would be read as local time, so it is rejected along with
    // unparsable or empty text.
    if (!parsed.isValid() || parsed.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    return parsed.toMSecsSinceEpoch();
}

QString errorMessages(const QByteArray &json)
{
    // A body that is not a JSON object gives an empty object here, and so an empty message.
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    QStringList messages;
    const QJsonArray list = object.value(QLatin1String("errorMessages")).toArray();
    for (const QJsonValue &message : list)
        messages.append(message.toString());
    const QJsonObject errors = object.value(QLatin1String("errors")).toObject();
    // Field errors read as "field: message", following the general messages, and all of them are
    // joined by spaces.
    for (auto it = errors.constBegin(); it != errors.constEnd(); ++it)
        messages.append(it.key() + QStringLiteral(": ") + it.value().toString());
    messages.removeAll(QString());
    return messages.join(QLatin1Char(' '));
}

void sortChanges(QList<JiraFieldChange> &changes)
{
    std::stable_sort(changes.begin(), changes.end(),
                     [](const JiraFieldChange &a, const JiraFieldChange &b) {
                         if (a.atMsecs != b.atMsecs)
                             return a.atMsecs < b.atMsecs;
                         // An id that is not a number reads as 0. Because the sort is stable,
                         // changes of the same entry keep the order Jira listed them in.
                         return a.historyId.toLongLong() < b.historyId.toLongLong();
                     });
}

} // namespace JiraRestAnswers

/*
 * Keeps a fixed table of issues and turns it into Jira's CSV export, page by page, and into the
 * rows of the search page. Both are filtered by the creation range read from the query text, and a
 * query that StandinBulkIssues claims is handed to that module instead. exportedIssues turns each
 * issue in range into an ordered list of titles and values. exportCsv cuts a page from that list,
 * counts how many columns each title needs on that page, and writes the header and every line with
 * those same counts, so each line is as wide as its header. Dates are written the way Jira's user
 * interface shows them.
 */
#include "StandinIssues.h"

#include "StandinBulkIssues.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// created and resolved use the form jiraDate reads; an empty resolved fails to parse and leaves
// the Resolved cell empty. The defaulted lists let table entries leave them out.
struct Issue
{
    const char *key;
    const char *summary;
    const char *type;
    const char *status;
    const char *assignee;
    const char *created; // yyyy-MM-dd HH:mm
    const char *resolved;
    // As many as an issue has; Jira gives each its own column.
    QList<const char *> sprints;
    QList<const char *> labels;
    // Written only where an issue has one, so that some pages have such columns and some not.
    QList<const char *> blocks = {};
    QList<const char *> comments = {};
};

// Creation days leave the four weeks before 2020-03-28 empty, so a search there finds nothing
// and stepping back two sprints of 14 days reaches issues again.
const Issue kIssues[] = {
    {"ABC-101",
     "Login page rejects valid passwords",
     "Bug",
     "Done",
     "teamlead7",
     "2020-01-06 09:15",
     "2020-01-09 16:40",
     {"ABC Sprint 1"},
     {"metrics", "login", "security"}},
    {"ABC-102",
     "Add CSV export of the burndown",
     "Story",
     "Done",
     "dev.ana",
     "2020-01-14 11:02",
     "2020-01-27 10:00",
     {"ABC Sprint 1", "ABC Sprint 2"},
     {"metrics"}},
    {"ABC-103",
     "Crash when the sprint, has no end date",
     "Bug",
     "Done",
     "dev.ben",
     "2020-01-29 14:30",
     "2020-02-03 09:45",
     {"ABC Sprint 2"},
     {"metrics", "crash"},
     {"ABC-105"}},
    {"ABC-104",
     "Document the \"skip\" option",
     "Task",
     "Done",
     "teamlead7",
     "2020-02-17 08:05",
     "2020-02-20 17:20",
     {"ABC Sprint 3"},
     {"docs"},
     {},
     {"17/Feb/20 9:00 AM;teamlead7;Mention the default.", "18/Feb/20 2:30 PM;dev.ana;Done."}},
    {"ABC-105",
     "Speed up the issue search",
     "Story",
     "Done",
     "dev.ana",
     "2020-02-21 13:45",
     "2020-03-02 12:10",
     {"ABC Sprint 3", "ABC Sprint 4"},
     {"metrics"}},
    {"ABC-106",
     "Time zone shifts the created day",
     "Bug",
     "In Progress",
     "dev.ben",
     "2020-02-27 23:50",
     "",
     {"ABC Sprint 3", "ABC Sprint 4", "ABC Sprint 5"},
     {"metrics", "timezone"},
     {},
     {"28/Feb/20 8:10 AM;dev.ben;Only west of UTC."}},
    {"ABC-107",
     "Remember the last template",
     "Story",
     "Done",
     "dev.ana",
     "2020-04-02 10:30",
     "2020-04-09 15:00",
     {"ABC Sprint 6"},
     {}},
    {"ABC-108",
     "Keyboard shortcut for the export",
     "Task",
     "To Do",
     "teamlead7",
     "2020-04-08 16:20",
     "",
     {"ABC Sprint 6"},
     {}},
};

QByteArray csvField(const QString &text, char delimiter)
{
    // A field is quoted only when it holds the delimiter, a quote or a line break, and inner
    // quotes are doubled: Document the "skip" option becomes "Document the ""skip"" option". With
    // ';' as the delimiter, a summary holding a comma stays unquoted.
    const bool plain = std::none_of(text.cbegin(), text.cend(), [delimiter](QChar c) {
        return c == QLatin1Char(delimiter) || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
               c == QLatin1Char('\n');
    });
    if (plain)
        return text.toUtf8();
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return "\"" + quoted.toUtf8() + "\"";
}

// Jira writes its dates the way its user interface shows them, e.g. "06/Jan/20 9:15 AM".
QString jiraDate(const char *text)
{
    // An empty or malformed text gives an empty cell rather than a date.
    const QDateTime instant =
        QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!instant.isValid())
        return {};
    // The C locale keeps month names and AM/PM in English whatever the system's locale. The h
    // format drops the leading zero, so 16:40 is written "4:40 PM".
    return QLocale::c().toString(instant, QStringLiteral("dd/MMM/yy h:mm AP"));
}

QStringList texts(const QList<const char *> &values)
{
    QStringList list;
    for (const char *value : values)
        list.append(QString::fromLatin1(value));
    return list;
}

// index is the position in kIssues, not among the issues found, so Issue id and Story Points stay
// the same whatever the query: position 6 gets 6 % 5 + 1 = 2 points. The order of titles here is
// the order of the columns, and Updated repeats Created.
StandinIssues::ExportedIssue exportedIssue(const Issue &issue, int index)
{
    const QString created = jiraDate(issue.created);
    const auto one = [](const QString &value) { return QStringList{value}; };
    return {{"Summary", one(QString::fromUtf8(issue.summary))},
            {"Issue key", one(QString::fromLatin1(issue.key))},
            {"Issue id", one(QString::number(10100 + index))},
            {"Issue Type", one(QString::fromLatin1(issue.type))},
            {"Status", one(QString::fromLatin1(issue.status))},
            {"Project key", one(QStringLiteral("ABC"))},
            {"Project name", one(QStringLiteral("Alpha Board"))},
            {"Priority", one(QStringLiteral("Medium"))},
            {"Assignee", one(QString::fromLatin1(issue.assignee))},
            {"Reporter", one(QStringLiteral("teamlead7"))},
            {"Created", one(created)},
            {"Resolved", one(jiraDate(issue.resolved))},
            {"Updated", one(created)},
            {"Due Date", one(QString())},
            {"Labels", texts(issue.labels)},
            {"Sprint", texts(issue.sprints)},
            {"Custom field (Story Points)", one(QString::number(index % 5 + 1))},
            {"Description", one(QStringLiteral("Reported in the weekly review, see the board."))},
            {"Outward issue link (Blocks)", texts(issue.blocks)},
            {"Comment", texts(issue.comments)}};
}

// Jira's own export builds each page's header from that page's issues: a field of many values
// stands as often as the issue of the page with the most values needs, and not at all when no
// issue of the page has one; a field of one value always stands once.
bool holdsManyValues(const QByteArray &title)
{
    return title == "Labels" || title == "Sprint" || title == "Comment" ||
           title.startsWith("Outward issue link") || title.startsWith("Inward issue link");
}

QList<qsizetype> columnCounts(const QList<StandinIssues::ExportedIssue> &issues)
{
    QList<qsizetype> counts;
    // Titles come from the first issue, so the page must not be empty, and every issue must list
    // the same titles in the same order, as exportedIssue builds them. One-value titles start at
    // 1, so an empty Due Date still has its column; many-value titles start at 0.
    for (const auto &[title, values] : issues.constFirst())
        counts.append(holdsManyValues(title) ? 0 : 1);
    // A page holding only ABC-107 has no labels, links or comments, so those columns vanish.
    // ABC-103 together with ABC-104 gives Labels 2, Blocks 1 and Comment 2.
    for (const StandinIssues::ExportedIssue &issue : issues) {
        for (qsizetype i = 0; i < issue.size(); ++i)
            counts[i] = std::max(counts[i], issue[i].second.size());
    }
    return counts;
}

QByteArray csvHeader(const StandinIssues::ExportedIssue &issue, const QList<qsizetype> &counts,
                     char delimiter)
{
    QByteArrayList titles;
    for (qsizetype i = 0; i < issue.size(); ++i) {
        for (qsizetype n = 0; n < counts[i]; ++n)
            titles.append(csvField(QString::fromUtf8(issue[i].first), delimiter));
    }
    return titles.join(delimiter) + "\r\n";
}

QByteArray csvLine(const StandinIssues::ExportedIssue &issue, const QList<qsizetype> &counts,
                   char delimiter)
{
    QByteArrayList fields;
    for (qsizetype i = 0; i < issue.size(); ++i) {
        for (qsizetype n = 0; n < counts[i]; ++n)
            fields.append(csvField(issue[i].second.value(n), delimiter));
    }
    return fields.join(delimiter) + "\r\n";
}

std::optional<QDate> boundAfter(const QString &query, const QString &comparison)
{
    // The comparison goes into the pattern as it is, and ">=" and "<=" hold no regex syntax.
    // Dashes or slashes and an optional quote are accepted, and only the first match counts. A
    // date such as month 13 is invalid and leaves that end of the range open.
    const QRegularExpression pattern(
        QStringLiteral("\\bcreated\\s*%1\\s*[\"']?(\\d{4})[-/](\\d{2})[-/](\\d{2})")
            .arg(comparison),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(query);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(),
                    match.captured(3).toInt());
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

bool withinRange(const Issue &issue, const StandinIssues::CreatedRange &range)
{
    // Only the first ten characters, the date, are compared, so the stored day counts whatever the
    // time.
    const QDate day = QDate::fromString(QString::fromLatin1(issue.created).left(10), Qt::ISODate);
    return (!range.first || day >= *range.first) && (!range.second || day <= *range.second);
}

} // namespace

namespace StandinIssues {

CreatedRange createdRange(const QString &query)
{
    return {boundAfter(query, QStringLiteral(">=")), boundAfter(query, QStringLiteral("<="))};
}

QList<ExportedIssue> exportedIssues(const QString &query)
{
    if (StandinBulkIssues::isAskedFor(query))
        return StandinBulkIssues::exportedIssues();
    const CreatedRange range = createdRange(query);
    QList<ExportedIssue> issues;
    // index also counts the skipped issues, so it stays the table position that exportedIssue
    // needs.
    int index = 0;
    for (const Issue &issue : kIssues) {
        if (withinRange(issue, range))
            issues.append(exportedIssue(issue, index));
        ++index;
    }
    return issues;
}

QByteArray exportCsv(const QString &query, qsizetype start, qsizetype maxIssues, char delimiter)
{
    // mid gives fewer issues near the end and none past it: with 8 issues, start 5 and maxIssues 5
    // give 3. A negative maxIssues counts as zero.
    const QList<ExportedIssue> page =
        exportedIssues(query).mid(start, std::max<qsizetype>(maxIssues, 0));
    // An empty page yields no header either; this return also keeps it away from columnCounts.
    if (page.isEmpty())
        return {};
    const QList<qsizetype> counts = columnCounts(page);
    QByteArray csv = csvHeader(page.constFirst(), counts, delimiter);
    for (const ExportedIssue &issue : page)
        csv += csvLine(issue, counts, delimiter);
    return csv;
}

} // namespace StandinIssues

QJsonArray StandinIssues::searchResults(const QString &query)
{
    if (StandinBulkIssues::isAskedFor(query))
        return StandinBulkIssues::searchResults();
    // Filters the same way as exportedIssues, so the search page and the export list the same
    // built-in issues.
    const CreatedRange range = createdRange(query);
    QJsonArray results;
    for (const Issue &issue : kIssues) {
        if (!withinRange(issue, range))
            continue;
        results.append(QJsonObject{{QStringLiteral("key"), QString::fromLatin1(issue.key)},
                                   {QStringLiteral("summary"), QString::fromUtf8(issue.summary)},
                                   {QStringLiteral("status"), QString::fromLatin1(issue.status)},
                                   {QStringLiteral("created"), jiraDate(issue.created)}});
    }
    return results;
}

QByteArray StandinIssues::searchResultsJson(const QString &query)
{
    // Compact form, with no line breaks or indentation.
    return QJsonDocument(searchResults(query)).toJson(QJsonDocument::Compact);
}

std::optional<std::pair<QString, QString>> StandinIssues::summaryAndStatus(const QString &key)
{
    // StandinHistories uses this for the summary of the issues it serves.
    for (const Issue &issue : kIssues) {
        if (key == QLatin1String(issue.key))
            return std::pair(QString::fromUtf8(issue.summary), QString::fromLatin1(issue.status));
    }
    return std::nullopt;
}

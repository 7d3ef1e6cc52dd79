/*
 * Generates the BULK project of kIssueCount issues from each issue's number alone, so the export
 * rows and the search rows agree without any stored state. basicsOf gives the fields both share.
 * The helpers decide by number which issues carry sprints, labels, comments or a link, so
 * multi-valued columns vary in width from one export page to the next. isAskedFor tells whether a
 * query is for this project.
 */
#include "StandinBulkIssues.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

struct BulkIssue
{
    QString key;
    QString summary;
    QString status;
    QString created;
};

// Created is 2019-01-01 09:00 UTC plus number hours: 1 gives "01/Jan/19 10:00 AM", and 24 gives
// "02/Jan/19 9:00 AM". Every fourth issue is In Progress; the rest are Done.
BulkIssue basicsOf(int number)
{
    const QDateTime created =
        QDateTime(QDate(2019, 1, 1), QTime(9, 0), QTimeZone::utc()).addSecs(qint64(number) * 3600);
    return {QStringLiteral("BULK-%1").arg(number), QStringLiteral("Generated issue %1").arg(number),
            number % 4 == 0 ? QStringLiteral("In Progress") : QStringLiteral("Done"),
            QLocale::c().toString(created, QStringLiteral("dd/MMM/yy h:mm AP"))};
}

// Only issues up to 2000 have sprints, in hundreds: 150 is in Sprint 2. Multiples of 7 also get
// the next sprint, so 700 is in Sprints 8 and 9.
QStringList sprintsOf(int number)
{
    if (number > 2000)
        return {};
    const QString sprint = QStringLiteral("BULK Sprint %1").arg(number / 100 + 1);
    return number % 7 == 0
               ? QStringList{sprint, QStringLiteral("BULK Sprint %1").arg(number / 100 + 2)}
               : QStringList{sprint};
}

// Only issues above 1000 that are multiples of 5 get labels: 1005 gets "bulk", and 1010 gets
// "bulk" and "tens".
QStringList labelsOf(int number)
{
    if (number <= 1000 || number % 5 != 0)
        return {};
    return number % 10 == 0 ? QStringList{QStringLiteral("bulk"), QStringLiteral("tens")}
                            : QStringList{QStringLiteral("bulk")};
}

// Multiples of 11 from 1001 to 2000 get three comments in "date;author;text" form, one with quotes
// and one with a CRLF inside.
QStringList commentsOf(int number)
{
    if (number <= 1000 || number > 2000 || number % 11 != 0)
        return {};
    return {QStringLiteral("02/Jan/19 9:00 AM;dev.ana;First look."),
            QStringLiteral("03/Jan/19 10:00 AM;dev.ben;Second look, \"quoted\"."),
            QStringLiteral("04/Jan/19 11:00 AM;teamlead7;Lines\r\nof text.")};
}

StandinIssues::ExportedIssue exportedIssue(int number)
{
    const BulkIssue issue = basicsOf(number);
    const auto one = [](const QString &value) { return QStringList{value}; };
    // Above 1000 only 1500 ends in 500 within 2345 issues, so BULK-1500 alone blocks BULK-1.
    const QStringList blocks = number > 1000 && number % 1000 == 500
                                   ? QStringList{QStringLiteral("BULK-1")}
                                   : QStringList{};
    return {{"Summary", one(issue.summary)},
            {"Issue key", one(issue.key)},
            {"Issue id", one(QString::number(20000 + number))},
            {"Issue Type", one(QStringLiteral("Task"))},
            {"Status", one(issue.status)},
            {"Created", one(issue.created)},
            {"Resolved", one(number % 4 == 0 ? QString() : issue.created)},
            {"Labels", labelsOf(number)},
            {"Sprint", sprintsOf(number)},
            {"Outward issue link (Blocks)", blocks},
            {"Comment", commentsOf(number)}};
}

} // namespace

namespace StandinBulkIssues {

bool isAskedFor(const QString &query)
{
    // Matches "project = BULK", optionally quoted and in any case, as in project="bulk". The
    // closing word boundary rejects BULKY.
    static const QRegularExpression project(QStringLiteral("\\bproject\\s*=\\s*\"?BULK\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return project.match(query).hasMatch();
}

QList<StandinIssues::ExportedIssue> exportedIssues()
{
    QList<StandinIssues::ExportedIssue> issues;
    issues.reserve(kIssueCount);
    for (int number = 1; number <= kIssueCount; ++number)
        issues.append(exportedIssue(number));
    return issues;
}

QJsonArray searchResults()
{
    QJsonArray results;
    for (int number = 1; number <= kIssueCount; ++number) {
        const BulkIssue issue = basicsOf(number);
        results.append(QJsonObject{{QStringLiteral("key"), issue.key},
                                   {QStringLiteral("summary"), issue.summary},
                                   {QStringLiteral("status"), issue.status},
                                   {QStringLiteral("created"), issue.created}});
    }
    return results;
}

} // namespace StandinBulkIssues

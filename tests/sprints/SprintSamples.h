// Sprint histories written as text for the tests' tables: "instant field from>to", with the
// fields "sprint" (sprint ids, separated by commas), "status" (status ids) and "points".
#pragma once

#include "JiraIssueRecord.h"
#include "JiraStatusInfo.h"
#include "SprintHistory.h"
#include "StatusRoles.h"

#include <QDateTime>
#include <QStringList>

namespace SprintSamples {

inline qint64 instant(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODate).toMSecsSinceEpoch();
}

// 1 To Do, 3 In Progress, 5 Done, 6 Closed, 7 Reopened.
inline StatusRoles roles()
{
    return StatusRoles::byCategory(
        {{QStringLiteral("1"), QStringLiteral("To Do"), QStringLiteral("new")},
         {QStringLiteral("3"), QStringLiteral("In Progress"), QStringLiteral("indeterminate")},
         {QStringLiteral("5"), QStringLiteral("Done"), QStringLiteral("done")},
         {QStringLiteral("6"), QStringLiteral("Closed"), QStringLiteral("done")},
         {QStringLiteral("7"), QStringLiteral("Reopened"), QStringLiteral("new")}});
}

// Two weeks each: 10 from 6 to 17 January 2020, 11 from 20 to 31 January, 12 from 3 to 14
// February; each starts at 10:00 on a Monday and is completed at 16:00 on a Friday (UTC).
inline SprintSpan sprint(qint64 id)
{
    const QDate monday = QDate(2020, 1, 6).addDays((id - 10) * 14);
    return {id, QStringLiteral("Sprint %1").arg(id),
            QDateTime(monday, QTime(10, 0), QTimeZone::utc()).toMSecsSinceEpoch(),
            QDateTime(monday.addDays(11), QTime(16, 0), QTimeZone::utc()).toMSecsSinceEpoch()};
}

inline JiraIssueRecord issue(const QString &key, const QString &created, const QString &status,
                             const QStringList &history)
{
    JiraIssueRecord record{
        key, QStringLiteral("Issue ") + key, status, QString(), instant(created), instant(created),
        {}};
    for (const QString &entry : history) {
        const QStringList parts = entry.split(QLatin1Char(' '));
        const QStringList values = parts.value(2).split(QLatin1Char('>'));
        const QString field = parts.value(1) == QLatin1String("sprint") ? QStringLiteral("Sprint")
                              : parts.value(1) == QLatin1String("points")
                                  ? QStringLiteral("Story Points")
                                  : QStringLiteral("status");
        const QString from = QString(values.value(0)).replace(QLatin1Char('+'), QLatin1Char(' '));
        const QString to = QString(values.value(1)).replace(QLatin1Char('+'), QLatin1Char(' '));
        record.changes.append({instant(parts.value(0)), QString::number(record.changes.size() + 1),
                               field, QString(), from, from, to, to});
        record.updatedMsecs = record.changes.constLast().atMsecs;
    }
    return record;
}

} // namespace SprintSamples

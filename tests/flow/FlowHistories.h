// Status histories written as text for the tests' tables: "instant>statusId", instants in ISO
// form with their offset, as Jira writes them.
#pragma once

#include "JiraIssueRecord.h"
#include "JiraStatusInfo.h"

#include <QDateTime>
#include <QStringList>

namespace FlowHistories {

inline qint64 instant(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODate).toMSecsSinceEpoch();
}

// The site's statuses: 1 To Do, 3 In Progress (once named "Development"), 4 In Review,
// 5 Done, 6 Closed, 7 Reopened.
inline QList<JiraStatusInfo> statuses()
{
    return {{QStringLiteral("1"), QStringLiteral("To Do"), QStringLiteral("new")},
            {QStringLiteral("3"), QStringLiteral("In Progress"), QStringLiteral("indeterminate")},
            {QStringLiteral("4"), QStringLiteral("In Review"), QStringLiteral("indeterminate")},
            {QStringLiteral("5"), QStringLiteral("Done"), QStringLiteral("done")},
            {QStringLiteral("6"), QStringLiteral("Closed"), QStringLiteral("done")},
            {QStringLiteral("7"), QStringLiteral("Reopened"), QStringLiteral("new")}};
}

// "sprint@instant>Sprint 2" adds a change of the Sprint field instead.
inline JiraIssueRecord issue(const QString &key, const QString &created, const QString &status,
                             const QStringList &history)
{
    JiraIssueRecord record;
    record.key = key;
    record.summary = QStringLiteral("Issue ") + key;
    record.statusId = status;
    record.createdMsecs = instant(created);
    record.updatedMsecs = record.createdMsecs;
    QString previous = QStringLiteral("1");
    for (const QString &entry : history) {
        JiraFieldChange change;
        const bool sprint = entry.startsWith(QLatin1String("sprint@"));
        const QStringList parts = entry.mid(sprint ? 7 : 0).split(QLatin1Char('>'));
        change.atMsecs = instant(parts.value(0));
        change.field = sprint ? QStringLiteral("Sprint") : QStringLiteral("status");
        change.from = sprint ? QString() : previous;
        change.to = parts.value(1);
        // The name a status had then; only the id is to be trusted.
        change.toText = change.to == QLatin1String("3") ? QStringLiteral("Development") : change.to;
        if (!sprint)
            previous = change.to;
        record.changes.append(change);
        record.updatedMsecs = change.atMsecs;
    }
    return record;
}

} // namespace FlowHistories

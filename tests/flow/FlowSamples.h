// Made-up refreshes for the store's tests, its benchmark and the writer that is killed midway.
#pragma once

#include "FlowStore.h"

namespace FlowSamples {

// count issues "S-1"… made on 2020-01-01, each with changes status changes cycling through
// To Do, In Progress and Done an hour apart, the third of each also a Sprint change.
inline JiraHistoryDownload download(int count, int changes)
{
    JiraHistoryDownload download;
    download.statuses = {
        {QStringLiteral("1"), QStringLiteral("To Do"), QStringLiteral("new")},
        {QStringLiteral("3"), QStringLiteral("In Progress"), QStringLiteral("indeterminate")},
        {QStringLiteral("5"), QStringLiteral("Done"), QStringLiteral("done")}};
    const QString cycle[] = {QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("1")};
    constexpr qint64 kMade = 1577836800000; // 2020-01-01T00:00:00Z
    constexpr qint64 kHour = 3600 * 1000;
    for (int n = 1; n <= count; ++n) {
        JiraIssueRecord issue;
        issue.key = QStringLiteral("S-%1").arg(n);
        issue.summary = QStringLiteral("Sample issue %1").arg(n);
        issue.createdMsecs = kMade + n * kHour;
        QString status = QStringLiteral("1");
        for (int c = 0; c < changes; ++c) {
            const bool sprint = c % 3 == 2;
            const QString to = sprint ? QString::number(c) : cycle[c % 3];
            issue.changes.append(
                {issue.createdMsecs + (c + 1) * kHour, QString::number(c),
                 sprint ? QStringLiteral("Sprint") : QStringLiteral("status"),
                 sprint ? QStringLiteral("customfield_10020") : QStringLiteral("status"),
                 sprint ? QString() : status, QString(), to, to});
            if (!sprint)
                status = to;
        }
        issue.statusId = status;
        issue.updatedMsecs = issue.createdMsecs + changes * kHour;
        download.memberKeys.append(issue.key);
        download.issues.append(std::move(issue));
    }
    return download;
}

inline FlowStore::Refresh refresh(int count, int changes, qint64 mark)
{
    return {QStringLiteral("https://jira.example.com"), QStringLiteral("project = S"), mark,
            download(count, changes)};
}

} // namespace FlowSamples

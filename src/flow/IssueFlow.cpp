/*
 * Reads the issue's history in order, keeping only status moves, to find when work first started
 * and when its last unbroken run in finishing statuses began; the issue's current status then
 * decides whether it counts as done or in progress.
 */
#include "IssueFlow.h"

#include "DaySpans.h"

bool isStatusField(const JiraFieldChange &change)
{
    return change.field.compare(QLatin1String("status"), Qt::CaseInsensitive) == 0;
}

std::optional<qint64> IssueFlow::cycleDays() const
{
    if (!startedMsecs || !doneMsecs)
        return std::nullopt;
    return roundedDays(*doneMsecs - *startedMsecs);
}

std::optional<qint64> IssueFlow::ageMsecs(qint64 nowMsecs) const
{
    if (!inProgress || !startedMsecs)
        return std::nullopt;
    return nowMsecs - *startedMsecs;
}

IssueFlow IssueFlow::of(const JiraIssueRecord &issue, const StatusRoles &roles)
{
    IssueFlow flow;
    std::optional<qint64> doneSince;
    QString lastStatus;
    for (const JiraFieldChange &change : issue.changes) {
        if (!isStatusField(change))
            continue;
        lastStatus = change.to;
        const WorkRole role = roles.roleOf(change.to);
        if (role == WorkRole::InProgress && !flow.startedMsecs)
            flow.startedMsecs = change.atMsecs;
        // Any move into a status that does not finish work breaks the run, so an issue reopened
        // and closed again counts as done from the later close.
        if (role != WorkRole::Done)
            doneSince.reset();
        else if (!doneSince)
            doneSince = change.atMsecs;
    }
    // The issue's status now decides; the history only says since when.
    const QString current = issue.statusId.isEmpty() ? lastStatus : issue.statusId;
    const WorkRole now = roles.roleOf(current);
    if (now == WorkRole::Done)
        flow.doneMsecs = doneSince.value_or(issue.createdMsecs);
    flow.inProgress = now == WorkRole::InProgress;
    if (flow.inProgress && !flow.startedMsecs)
        flow.startedMsecs = issue.createdMsecs;
    return flow;
}

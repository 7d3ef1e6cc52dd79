// When one issue's work started and was done, read from its status history.
#pragma once

#include "JiraIssueRecord.h"
#include "StatusRoles.h"

#include <optional>

struct IssueFlow
{
    // The first move into a status that starts work; an issue made in such a status started
    // when it was made.
    std::optional<qint64> startedMsecs;
    // The start of the issue's final, unbroken stay in statuses that finish work; none while the
    // issue is not done now. An issue made in such a status was done when it was made.
    std::optional<qint64> doneMsecs;
    // In a status that starts work now.
    bool inProgress = false;

    // done − started in days, halves away from zero; none unless both are known.
    std::optional<qint64> cycleDays() const;
    // now − started in milliseconds, for work in progress; none otherwise.
    std::optional<qint64> ageMsecs(qint64 nowMsecs) const;

    static IssueFlow of(const JiraIssueRecord &issue, const StatusRoles &roles);
};

// Whether a history entry's field is the status; Jira names it "status" in every shape.
bool isStatusField(const JiraFieldChange &change);

// One issue's sprints, status and story points at any instant, read back from its history: the
// value after the last change at or before the instant, else the value before the first change
// after it, else the value the issue has now.
#pragma once

#include "JiraIssueRecord.h"

#include <QList>
#include <QString>

#include <optional>

class IssueTimeline final
{
public:
    // inSprintNow: the sprint is among the issue's sprints now (Jira found it by "sprint = ID");
    // pointsNow: its estimate now, where known.
    IssueTimeline(const JiraIssueRecord &issue, qint64 sprintId, bool inSprintNow,
                  std::optional<double> pointsNow);

    bool existsAt(qint64 msecs) const { return msecs >= mIssue.createdMsecs; }
    bool inSprintAt(qint64 msecs) const;
    QString statusAt(qint64 msecs) const;
    std::optional<double> pointsAt(qint64 msecs) const;
    // The instants in (from, to] at which the issue may have entered or left the sprint.
    QList<qint64> sprintMoments(qint64 fromMsecs, qint64 toMsecs) const;

    // Jira names the sprints of a Sprint change by id, separated by commas.
    static bool namesSprint(const QString &ids, qint64 sprintId);
    static bool isSprintField(const JiraFieldChange &change);
    static bool isPointsField(const JiraFieldChange &change);

private:
    using Field = bool (*)(const JiraFieldChange &);
    // The change that decides the value at the instant and whether its "to" side does; none when
    // the field never changed.
    std::optional<std::pair<const JiraFieldChange *, bool>> deciding(Field field,
                                                                     qint64 msecs) const;

    const JiraIssueRecord &mIssue;
    qint64 mSprintId;
    bool mInSprintNow;
    std::optional<double> mPointsNow;
};

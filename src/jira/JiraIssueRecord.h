// One issue as Jira's REST search gives it, with the changes of its history that the flow
// figures and the sprint history need: status, Sprint and story points.
#pragma once

#include <QList>
#include <QString>

struct JiraFieldChange
{
    qint64 atMsecs = 0;
    // The history entry the change belongs to; several fields may change in one entry.
    QString historyId;
    // Jira's field name ("status", "Sprint", "Story Points") and, where given, its id.
    QString field;
    QString fieldId;
    // For a status the ids; for a sprint the sprint ids, separated by commas; else the value.
    QString from;
    QString fromText;
    QString to;
    QString toText;
};

struct JiraIssueRecord
{
    QString key;
    QString summary;
    // The status the issue is in now, by id; its name is as Jira calls it now.
    QString statusId;
    QString statusName;
    qint64 createdMsecs = 0;
    qint64 updatedMsecs = 0;
    // Oldest first, whole.
    QList<JiraFieldChange> changes;
};

// Which statuses of a site start and finish work: by their category, unless the user says
// otherwise for a status.
#pragma once

#include "JiraStatusInfo.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

enum class WorkRole
{
    ToDo,
    InProgress,
    Done
};

class StatusRoles final
{
public:
    // Each status in the role of its category: "indeterminate" starts work, "done" finishes it,
    // "new" and any other category wait.
    static StatusRoles byCategory(const QList<JiraStatusInfo> &statuses);
    // The role Jira's category key stands for.
    static WorkRole roleOfCategory(const QString &categoryKey);
    // None for a word that names no role.
    static std::optional<WorkRole> roleNamed(const QString &name);
    static QString nameOf(WorkRole role);

    void setRole(const QString &statusId, WorkRole role) { mRoles.insert(statusId, role); }
    // A status the site no longer lists (deleted since) waits, as a to-do status does.
    WorkRole roleOf(const QString &statusId) const
    {
        return mRoles.value(statusId, WorkRole::ToDo);
    }
    bool knows(const QString &statusId) const { return mRoles.contains(statusId); }

private:
    QHash<QString, WorkRole> mRoles;
};

/*
 * Maps status ids to work roles from Jira's category keys, and turns roles into their lowercase
 * names and back; roleNamed tries each role's nameOf text, so the two always agree.
 */
#include "StatusRoles.h"

StatusRoles StatusRoles::byCategory(const QList<JiraStatusInfo> &statuses)
{
    StatusRoles roles;
    for (const JiraStatusInfo &status : statuses)
        roles.setRole(status.id, roleOfCategory(status.categoryKey));
    return roles;
}

WorkRole StatusRoles::roleOfCategory(const QString &categoryKey)
{
    if (categoryKey == QLatin1String("indeterminate"))
        return WorkRole::InProgress;
    if (categoryKey == QLatin1String("done"))
        return WorkRole::Done;
    return WorkRole::ToDo;
}

std::optional<WorkRole> StatusRoles::roleNamed(const QString &name)
{
    for (const WorkRole role : {WorkRole::ToDo, WorkRole::InProgress, WorkRole::Done}) {
        if (name == nameOf(role))
            return role;
    }
    return std::nullopt;
}

QString StatusRoles::nameOf(WorkRole role)
{
    switch (role) {
    case WorkRole::InProgress:
        return QStringLiteral("in progress");
    case WorkRole::Done:
        return QStringLiteral("done");
    case WorkRole::ToDo:
        break;
    }
    return QStringLiteral("to do");
}

// One status of a Jira site: its id, its name now and the key of its category.
#pragma once

#include <QString>

struct JiraStatusInfo
{
    QString id;
    QString name;
    // "new", "indeterminate" or "done"; Jira's own category keys.
    QString categoryKey;
};

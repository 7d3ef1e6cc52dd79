// What the user chose in the main window and keeps between launches.
//
// "None" is kept apart from an empty string with std::optional: std::nullopt is none, an engaged
// empty QString is an empty name. The same holds for the end date.
#pragma once

#include "Dictionaries.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct UserChoices
{
    std::optional<QDateTime> sprintEndDate;
    qint64 sprintDurationDays = 14;
    bool skipNoneFound = false;
    OptionalString queryTabIdentifier = QStringLiteral("Engineering");
    OptionalString engineeringQueryName;
    OptionalString individualQueryName;
    OptionalString jiraUsername;
};

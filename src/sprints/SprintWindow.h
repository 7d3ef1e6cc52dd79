// The main window's sprint, end day and length, for a sprint of a board: its last day is the day
// it ended (completed when closed, else planned to end) in the user's time zone, and its length
// makes the window's first day the sprint's first day.
#pragma once

#include "AgileBoard.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

struct SprintWindow
{
    // Noon in UTC of the last day: the program writes days in UTC, and noon keeps the day.
    QDateTime endInstant;
    qint64 lengthDays = 0;

    // None for a sprint that has not started or names no end.
    static std::optional<SprintWindow> of(const AgileSprint &sprint, const QTimeZone &userZone);
};

/*
 * Converts a sprint's start and finish instants into calendar days in the user's zone. Those days
 * give the window's UTC end instant and its inclusive day count.
 */
#include "SprintWindow.h"

std::optional<SprintWindow> SprintWindow::of(const AgileSprint &sprint, const QTimeZone &userZone)
{
    const auto finish = sprint.finishMsecs();
    if (!sprint.startMsecs || !finish)
        return std::nullopt;
    const QDate first = QDateTime::fromMSecsSinceEpoch(*sprint.startMsecs, userZone).date();
    const QDate last = QDateTime::fromMSecsSinceEpoch(*finish, userZone).date();
    // A sprint completed on its first day still covers that day.
    const qint64 length = std::max<qint64>(1, first.daysTo(last) + 1);
    // A finish dated before the start falls back to the first day, which matches the length
    // clamped to 1. For example, start on the 3rd and finish on the 14th gives 11 + 1 = 12 days.
    return SprintWindow{QDateTime(std::max(first, last), QTime(12, 0), QTimeZone::utc()), length};
}

/*
 * Keeps the weekly done counts whose Monday-to-Monday span, cut at local midnights, fits inside
 * the period. Also turns a span of days into whole weeks.
 */
#include "WeeklyThroughput.h"

#include <QDateTime>

#include <algorithm>

namespace {

constexpr int kDaysPerWeek = 7;

} // namespace

QList<qint64> WeeklyThroughput::wholeWeeks(const QList<WeekThroughput> &weeks,
                                           const FlowPeriod &period, const QTimeZone &zone)
{
    QList<qint64> counts;
    for (const WeekThroughput &week : weeks) {
        const qint64 start = QDateTime(week.monday, QTime(0, 0), zone).toMSecsSinceEpoch();
        const qint64 end =
            QDateTime(week.monday.addDays(kDaysPerWeek), QTime(0, 0), zone).toMSecsSinceEpoch();
        // Both bounds are inclusive, so a week whose next Monday midnight equals period.toMsecs
        // still counts.
        if (start >= period.fromMsecs && end <= period.toMsecs)
            counts.append(week.doneCount);
    }
    return counts;
}

qint64 WeeklyThroughput::weeksBetween(QDate from, QDate to)
{
    // Division truncates: 13 days gives 1 week. A negative span gives 0 or a negative quotient,
    // and both are clamped to 0.
    return std::max<qint64>(0, from.daysTo(to) / kDaysPerWeek);
}

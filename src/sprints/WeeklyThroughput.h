// What a board without sprints forecasts from: the done issues of each whole ISO week of the
// cycle-time figures' period. A week the period only partly covers would count too few issues
// and make every forecast look worse than the team is, so it is left out.
#pragma once

#include "FlowFigures.h"

#include <QList>
#include <QTimeZone>

class WeeklyThroughput final
{
public:
    // The done count of each week from Monday to Sunday that lies wholly within the period, in
    // the order of the weeks; the empty weeks count as 0.
    static QList<qint64> wholeWeeks(const QList<WeekThroughput> &weeks, const FlowPeriod &period,
                                    const QTimeZone &zone);
    // The whole weeks from one day to another, 0 when the second is not later.
    static qint64 weeksBetween(QDate from, QDate to);
};

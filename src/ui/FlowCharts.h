// The Flow window's three charts: cycle time against done day with the percentiles as lines,
// the age of the work in progress by status against the same percentiles, and the issues done
// per ISO week.
#pragma once

#include "FlowFigures.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

class QChart;
class QScatterSeries;

namespace FlowCharts {

// The chart and its issues' series, whose points the window maps back to issues.
struct IssueChart
{
    QChart *chart = nullptr;
    QScatterSeries *issues = nullptr;
};

// x: the done instant in milliseconds; y: cycle days. Issues without a cycle time are left out.
IssueChart cycleTimes(const FlowFigures &figures, const FlowPeriod &period);

// x: the index of the status in statusNames; y: age in days (fractions kept, so that the
// points stand where they are against the lines).
IssueChart aging(const FlowFigures &figures, const QStringList &statusIds,
                 const QStringList &statusNames);

QChart *throughput(const FlowFigures &figures);

// The point where an issue of the figures stands in the charts above.
QPointF cycleTimePoint(const DoneWork &work);
QPointF agingPoint(const AgingWork &work, const QStringList &statusIds);

} // namespace FlowCharts

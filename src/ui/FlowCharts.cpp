/*
 * Builds the Flow window's charts from computed FlowFigures. The cycle time chart scatters done
 * issues over the period's dates, the aging chart scatters work in progress by status, and both
 * draw the median and percentile lines across their width; a bar chart shows issues done per week.
 * The point functions are the ones the charts use, so a caller can recompute an issue's point and
 * match it against a hovered or clicked one. Series and axes pass to their chart, which is
 * returned without a parent, so the caller owns it.
 */
#include "FlowCharts.h"

#include "FlowText.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

// Milliseconds in a day, which turns an age in milliseconds into fractional days.
constexpr double kDay = 24.0 * 60 * 60 * 1000;
// More week labels than this do not fit upright under the bars.
constexpr qsizetype kUprightLabels = 12;

// Uses the translation context "FlowCharts", so these strings are translated apart from the
// window's.
QString tr(const char *text)
{
    return QCoreApplication::translate("FlowCharts", text);
}

// The series first, then its axes: a series takes only axes of its chart.
void addWithAxes(QChart &chart, QAbstractSeries *series, QAbstractAxis *x, QAbstractAxis *y)
{
    chart.addSeries(series);
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

struct Line
{
    const char *name;
    std::optional<double> days;
};

// The median, 85th and 95th percentile as horizontal lines from left to right.
void addPercentileLines(QChart &chart, const FlowFigures &figures, double left, double right,
                        QAbstractAxis *x, QAbstractAxis *y)
{
    // A percentile the figures lack is skipped, so an empty period draws no lines rather than
    // lines at zero.
    const Line lines[] = {{"Median", figures.median},
                          {"85th percentile", figures.percentile85},
                          {"95th percentile", figures.percentile95}};
    for (const Line &line : lines) {
        if (!line.days)
            continue;
        auto *series = new QLineSeries;
        series->setName(tr(line.name) + QStringLiteral(": ") + FlowText::days(line.days) +
                        tr(" d"));
        series->append(left, *line.days);
        series->append(right, *line.days);
        // These lines reuse axes that addWithAxes already put on the chart, so only the series is
        // added here.
        chart.addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
}

QValueAxis *daysAxis(double highest)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(tr("Days"));
    // Leaves 10% headroom above the highest value, with a floor of 1. A highest value of 20 gives
    // 0–22 before nice numbers widen the range, and no values at all give 0–1.
    axis->setRange(0, std::max(1.0, highest * 1.1));
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->applyNiceNumbers();
    return axis;
}

double highestPercentile(const FlowFigures &figures)
{
    // An absent percentile counts as 0, which never raises the axis.
    return std::max({figures.median.value_or(0), figures.percentile85.value_or(0),
                     figures.percentile95.value_or(0)});
}

} // namespace

namespace FlowCharts {

QPointF cycleTimePoint(const DoneWork &work)
{
    // An issue without a cycle time would sit at 0 days, so cycleTimes leaves such issues out.
    return {static_cast<double>(work.doneMsecs), static_cast<double>(work.cycleDays.value_or(0))};
}

QPointF agingPoint(const AgingWork &work, const QStringList &statusIds)
{
    // A status missing from statusIds yields x = −1.
    return {static_cast<double>(statusIds.indexOf(work.statusId)),
            static_cast<double>(work.ageMsecs) / kDay};
}

IssueChart cycleTimes(const FlowFigures &figures, const FlowPeriod &period)
{
    auto *chart = new QChart;
    chart->setTitle(tr("Cycle time"));
    auto *issues = new QScatterSeries;
    issues->setName(tr("Done issues"));
    issues->setMarkerSize(9);
    double highest = highestPercentile(figures);
    for (const DoneWork &work : figures.done) {
        if (!work.cycleDays)
            continue;
        issues->append(cycleTimePoint(work));
        highest = std::max(highest, static_cast<double>(*work.cycleDays));
    }
    auto *x = new QDateTimeAxis;
    x->setTitleText(tr("Done"));
    x->setFormat(QStringLiteral("yyyy-MM-dd"));
    x->setRange(QDateTime::fromMSecsSinceEpoch(period.fromMsecs),
                QDateTime::fromMSecsSinceEpoch(period.toMsecs));
    QValueAxis *y = daysAxis(highest);
    addWithAxes(*chart, issues, x, y);
    addPercentileLines(*chart, figures, static_cast<double>(period.fromMsecs),
                       static_cast<double>(period.toMsecs), x, y);
    return {chart, issues};
}

IssueChart aging(const FlowFigures &figures, const QStringList &statusIds,
                 const QStringList &statusNames)
{
    auto *chart = new QChart;
    chart->setTitle(tr("Age of the work in progress"));
    auto *issues = new QScatterSeries;
    issues->setName(tr("Issues in progress"));
    issues->setMarkerSize(9);
    double highest = highestPercentile(figures);
    for (const AgingWork &work : figures.aging) {
        const QPointF point = agingPoint(work, statusIds);
        issues->append(point);
        highest = std::max(highest, point.y());
    }
    auto *x = new QCategoryAxis;
    x->setTitleText(tr("Status"));
    // Category boundaries at −0.5, 0.5, 1.5, … center status i on x = i, which is where agingPoint
    // puts its issues.
    x->setStartValue(-0.5);
    for (qsizetype i = 0; i < statusNames.size(); ++i)
        x->append(statusNames.at(i), static_cast<double>(i) + 0.5);
    // With no statuses the range is still −0.5 to 0.5 rather than empty.
    x->setRange(-0.5, std::max<double>(0.5, static_cast<double>(statusNames.size()) - 0.5));
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    QValueAxis *y = daysAxis(highest);
    addWithAxes(*chart, issues, x, y);
    addPercentileLines(*chart, figures, -0.5, static_cast<double>(statusNames.size()) - 0.5, x, y);
    return {chart, issues};
}

QChart *throughput(const FlowFigures &figures)
{
    auto *chart = new QChart;
    chart->setTitle(tr("Throughput"));
    auto *done = new QBarSet(tr("Done per week"));
    QStringList labels;
    qint64 most = 0;
    for (const WeekThroughput &week : figures.throughput) {
        done->append(static_cast<double>(week.doneCount));
        labels.append(week.label());
        most = std::max(most, week.doneCount);
    }
    auto *series = new QBarSeries;
    series->append(done);
    auto *x = new QBarCategoryAxis;
    x->append(labels);
    x->setTitleText(tr("ISO week"));
    // More than 12 labels are turned to read upward.
    if (labels.size() > kUprightLabels)
        x->setLabelsAngle(-90);
    auto *y = new QValueAxis;
    y->setTitleText(tr("Issues done"));
    // The maximum is at least 1, so a period with nothing done still has a range.
    y->setRange(0, static_cast<double>(std::max<qint64>(most, 1)));
    y->setLabelFormat(QStringLiteral("%.0f"));
    // Gives one tick per whole issue up to 10 steps. A most of 4 gives ticks 0 to 4; a most of 30
    // gives 11 ticks, 3 apart.
    y->setTickCount(static_cast<int>(std::min<qint64>(std::max<qint64>(most, 1), 10)) + 1);
    addWithAxes(*chart, series, x, y);
    return chart;
}

} // namespace FlowCharts

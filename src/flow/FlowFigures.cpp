/*
 * Turns issue records into flow figures. Each issue's IssueFlow gives a done instant with cycle
 * days, and a start with an age. Work done inside the period and aging work are collected and
 * sorted. The period's ISO weeks, each starting on a Monday in the given zone, are built first,
 * and the done work is counted into them. Cycle days of the done work feed the percentiles.
 */
#include "FlowFigures.h"

#include "DaySpans.h"
#include "IssueFlow.h"

#include <QDateTime>

#include <algorithm>

namespace {

QDate mondayOf(QDate day)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday (3) moves back 2 days.
    return day.addDays(1 - day.dayOfWeek());
}

QList<WeekThroughput> emptyWeeks(const FlowPeriod &period, const QTimeZone &zone)
{
    QList<WeekThroughput> weeks;
    // An empty or reversed period gives no weeks, and countWeeks then returns at once.
    if (period.toMsecs <= period.fromMsecs)
        return weeks;
    const QDate first = mondayOf(QDateTime::fromMSecsSinceEpoch(period.fromMsecs, zone).date());
    // The end is excluded, so the millisecond before it picks the last day. A period ending at
    // midnight adds no week for the day that starts there.
    const QDate last = QDateTime::fromMSecsSinceEpoch(period.toMsecs - 1, zone).date();
    for (QDate monday = first; monday <= last; monday = monday.addDays(7)) {
        WeekThroughput week;
        week.monday = monday;
        week.isoWeek = monday.weekNumber(&week.isoYear);
        weeks.append(week);
    }
    return weeks;
}

void countWeeks(QList<WeekThroughput> &weeks, const QList<DoneWork> &done, const QTimeZone &zone)
{
    if (weeks.isEmpty())
        return;
    const QDate first = weeks.constFirst().monday;
    for (const DoneWork &work : done) {
        const QDate day = QDateTime::fromMSecsSinceEpoch(work.doneMsecs, zone).date();
        // The number of whole weeks from the first Monday. A done instant outside the range of the
        // list is not counted.
        const qint64 index = first.daysTo(mondayOf(day)) / 7;
        if (index >= 0 && index < weeks.size())
            ++weeks[index].doneCount;
    }
}

void addPercentiles(FlowFigures &figures)
{
    QList<qint64> days;
    for (const DoneWork &work : std::as_const(figures.done)) {
        // Done work with no cycle days still counts as done but stays out of the percentiles.
        // cycleTimeCount counts only the work that has a value.
        if (work.cycleDays)
            days.append(*work.cycleDays);
    }
    figures.cycleTimeCount = days.size();
    if (days.isEmpty())
        return;
    // The days are passed to percentileInclusive already sorted, smallest first.
    std::sort(days.begin(), days.end());
    figures.median = percentileInclusive(days, 50);
    figures.percentile85 = percentileInclusive(days, 85);
    figures.percentile95 = percentileInclusive(days, 95);
}

} // namespace

FlowPeriod FlowPeriod::ofDays(QDate first, QDate last, const QTimeZone &zone)
{
    // From midnight of first to midnight after last, so both days are whole. A day with a
    // daylight-saving change is 23 or 25 hours long.
    return {QDateTime(first, QTime(0, 0), zone).toMSecsSinceEpoch(),
            QDateTime(last.addDays(1), QTime(0, 0), zone).toMSecsSinceEpoch()};
}

QString WeekThroughput::label() const
{
    // isoYear comes from weekNumber, so a Monday late in December can carry the next year's week
    // 1. The week number is padded to two digits.
    return QStringLiteral("%1-W%2").arg(isoYear).arg(isoWeek, 2, 10, QLatin1Char('0'));
}

FlowFigures FlowFigures::of(const QList<JiraIssueRecord> &issues, const StatusRoles &roles,
                            const FlowPeriod &period, qint64 nowMsecs, const QTimeZone &zone)
{
    FlowFigures figures;
    figures.issueCount = issues.size();
    for (const JiraIssueRecord &issue : issues) {
        const IssueFlow flow = IssueFlow::of(issue, roles);
        // Done counts only when the done instant lies in [fromMsecs, toMsecs).
        if (flow.doneMsecs && *flow.doneMsecs >= period.fromMsecs &&
            *flow.doneMsecs < period.toMsecs)
            figures.done.append({issue.key, issue.summary, *flow.doneMsecs, flow.cycleDays()});
        // Aging work is any issue whose flow gives an age at nowMsecs. Its start instant is read
        // together with that age.
        if (const auto age = flow.ageMsecs(nowMsecs))
            figures.aging.append({issue.key, issue.summary, issue.statusId, *flow.startedMsecs,
                                  *age, roundedDays(*age)});
    }
    // Stable sorts keep the input order of issues that share an instant or an age.
    std::stable_sort(
        figures.done.begin(), figures.done.end(),
        [](const DoneWork &a, const DoneWork &b) { return a.doneMsecs < b.doneMsecs; });
    std::stable_sort(
        figures.aging.begin(), figures.aging.end(),
        [](const AgingWork &a, const AgingWork &b) { return a.ageMsecs > b.ageMsecs; });
    figures.throughput = emptyWeeks(period, zone);
    countWeeks(figures.throughput, figures.done, zone);
    addPercentiles(figures);
    return figures;
}

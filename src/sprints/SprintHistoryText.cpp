/*
 * Turns sprint records and forecast answers into text. The table is tab-separated, with a header
 * line from titles and one row per record. The file also gives figures drawn from the records.
 * titles and row must get the same withPoints so that their columns line up, and table decides it
 * once for all rows.
 */
#include "SprintHistoryText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SprintHistoryText", text);
}

QString dayOf(qint64 msecs, const QTimeZone &zone)
{
    // The calendar day, as YYYY-MM-DD, on which the instant falls in zone.
    return QDateTime::fromMSecsSinceEpoch(msecs, zone).date().toString(Qt::ISODate);
}

// With a point, never a comma, so a spreadsheet in any language reads the copy the same.
QString pointsText(double points)
{
    return QLocale::c().toString(points, 'g', 12);
}

QString answerText(const ForecastAnswer &answer, const QString &unit)
{
    // worst is empty when some past period completed nothing, and then shows as "no worst".
    const QString bounds = answer.worst
                               ? tr("best %1, worst %2").arg(answer.best).arg(*answer.worst)
                               : tr("best %1, no worst").arg(answer.best);
    return tr("50 %: %1 %2 · 85 %: %3 · 95 %: %4 (%5)")
        .arg(answer.at50)
        .arg(unit)
        .arg(answer.at85)
        .arg(answer.at95)
        .arg(bounds);
}

} // namespace

namespace SprintHistoryText {

QStringList titles(bool withPoints)
{
    QStringList list{tr("Sprint"),    tr("Started"),      tr("Completed on"),
                     tr("Committed"), tr("Added"),        tr("Removed"),
                     tr("Completed"), tr("Carried over"), tr("Completion")};
    if (withPoints)
        list << tr("Points committed") << tr("Points added") << tr("Points removed")
             << tr("Points completed") << tr("Points carried over");
    list << tr("Differences from Jira's sprint report");
    return list;
}

QStringList row(const SprintRecord &record, bool withPoints, const QTimeZone &zone)
{
    const SprintHistory &history = record.history;
    const SprintTally &counts = history.counts;
    const auto ratio = history.completionRatio();
    QStringList cells{history.sprint.name,
                      dayOf(history.sprint.startMsecs, zone),
                      dayOf(history.sprint.completeMsecs, zone),
                      QString::number(counts.committed),
                      QString::number(counts.added),
                      QString::number(counts.removed),
                      QString::number(counts.completed),
                      QString::number(counts.carried),
                      ratio ? QString::number(std::lround(*ratio * 100)) + QStringLiteral(" %")
                            : QString()};
    if (withPoints) {
        const SprintPoints &points = history.points;
        cells << pointsText(points.committed) << pointsText(points.added)
              << pointsText(points.removed) << pointsText(points.completed)
              << pointsText(points.carried);
    }
    QStringList differences;
    for (const SprintDifference &difference : record.differences)
        differences.append(tr("%1: here %2, Jira %3")
                               .arg(difference.key, difference.fromHistory, difference.fromJira));
    // All of a sprint's differences share one cell, so every row keeps the same number of columns.
    cells << differences.join(QStringLiteral("; "));
    return cells;
}

bool anyPoints(const QList<SprintRecord> &records)
{
    return std::any_of(records.cbegin(), records.cend(),
                       [](const SprintRecord &record) { return record.history.hasPoints; });
}

QString table(const QList<SprintRecord> &records, const QTimeZone &zone)
{
    // If any record has an estimate, every row gets the points columns; otherwise none does.
    const bool withPoints = anyPoints(records);
    QStringList lines{titles(withPoints).join(QLatin1Char('\t'))};
    for (const SprintRecord &record : records)
        lines.append(row(record, withPoints, zone).join(QLatin1Char('\t')));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

std::optional<double> ratioTrend(const QList<SprintRecord> &records)
{
    QList<std::pair<double, double>> points;
    // Sprints with nothing committed are skipped but keep their index, so gaps still space the
    // other points.
    for (qsizetype index = 0; index < records.size(); ++index) {
        if (const auto ratio = records.at(index).history.completionRatio())
            points.append({static_cast<double>(index), *ratio * 100});
    }
    if (points.size() < 2)
        return std::nullopt;
    double meanX = 0;
    double meanY = 0;
    for (const auto &[x, y] : std::as_const(points)) {
        meanX += x;
        meanY += y;
    }
    meanX /= static_cast<double>(points.size());
    meanY /= static_cast<double>(points.size());
    double covariance = 0;
    double variance = 0;
    for (const auto &[x, y] : std::as_const(points)) {
        covariance += (x - meanX) * (y - meanY);
        variance += (x - meanX) * (x - meanX);
    }
    // The least-squares slope, in percentage points per sprint. 60 % then 80 % gives means 0.5 and
    // 70, covariance 10 and variance 0.5, so the slope is 20. With two or more distinct indices
    // the variance is above zero.
    return covariance / variance;
}

qint64 typicalSprintDays(const QList<SprintRecord> &records)
{
    constexpr qint64 kDefaultDays = 14;
    constexpr qint64 kDay = 24 * 60 * 60 * 1000;
    QList<qint64> days;
    for (const SprintRecord &record : records) {
        const SprintSpan &sprint = record.history.sprint;
        days.append(
            std::max<qint64>(1, (sprint.completeMsecs - sprint.startMsecs + kDay / 2) / kDay));
    }
    if (days.isEmpty())
        return kDefaultDays;
    std::sort(days.begin(), days.end());
    // The median, taking the upper middle for an even count: of 10, 12, 14 and 15 it returns 14.
    return days.at(days.size() / 2);
}

qint64 sprintsBetween(QDate from, QDate to, qint64 sprintDays)
{
    // Counts whole sprints only and is never negative: 30 days at 14 per sprint gives 2, and a to
    // before from gives 0.
    return std::max<qint64>(0, from.daysTo(to) / std::max<qint64>(1, sprintDays));
}

QString periodsAnswer(const ForecastAnswer &answer, const QString &unit)
{
    return answerText(answer, unit);
}

QString itemsAnswer(const ForecastAnswer &answer)
{
    return answerText(answer, tr("items"));
}

} // namespace SprintHistoryText

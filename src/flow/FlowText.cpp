/*
 * Writes flow figures as tab-separated text for a spreadsheet. figures() gives a heading row and
 * one row of totals. table() gives three tables, done work, aging work and weekly throughput, each
 * with its own headings and separated by blank lines. Every row is its fields joined by tabs and
 * ended by a newline. Summaries and status names pass through field() first.
 */
#include "FlowText.h"

#include <QDateTime>
#include <QStringList>

namespace {

QString field(QString text)
{
    // A tab or line break inside a summary would shift the spreadsheet's columns.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

QString day(qint64 msecs, const QTimeZone &zone)
{
    // Only the date, in the given zone, as yyyy-MM-dd.
    return QDateTime::fromMSecsSinceEpoch(msecs, zone).date().toString(Qt::ISODate);
}

QString line(const QStringList &fields)
{
    return fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

} // namespace

namespace FlowText {

QString days(const std::optional<double> &value)
{
    if (!value)
        return {};
    // Two decimals, then trailing zeros and a bare point are cut: 3.50 gives "3.5" and 4.00 gives
    // "4". No value gives an empty cell.
    QString text = QString::number(*value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString figures(const FlowFigures &figures)
{
    // The count of done work and the count with a cycle time can differ, since done work without
    // cycle days is still done.
    return line({QStringLiteral("Issues"), QStringLiteral("Done"),
                 QStringLiteral("With cycle time"), QStringLiteral("Median days"),
                 QStringLiteral("85th percentile days"), QStringLiteral("95th percentile days")}) +
           line({QString::number(figures.issueCount), QString::number(figures.done.size()),
                 QString::number(figures.cycleTimeCount), days(figures.median),
                 days(figures.percentile85), days(figures.percentile95)});
}

QString table(const FlowFigures &figures, const QHash<QString, QString> &statusNames,
              const QTimeZone &zone)
{
    QString text = line({QStringLiteral("Key"), QStringLiteral("Summary"), QStringLiteral("Done"),
                         QStringLiteral("Cycle days")});
    for (const DoneWork &work : figures.done)
        text += line({work.key, field(work.summary), day(work.doneMsecs, zone),
                      work.cycleDays ? QString::number(*work.cycleDays) : QString()});
    text += QLatin1Char('\n') +
            line({QStringLiteral("Key"), QStringLiteral("Summary"), QStringLiteral("Status"),
                  QStringLiteral("Started"), QStringLiteral("Age days")});
    for (const AgingWork &work : figures.aging)
        text += line({work.key, field(work.summary),
                      field(statusNames.value(work.statusId, work.statusId)),
                      day(work.startedMsecs, zone), QString::number(work.ageDays)});
    text += QLatin1Char('\n') +
            line({QStringLiteral("Week"), QStringLiteral("Monday"), QStringLiteral("Done")});
    for (const WeekThroughput &week : figures.throughput)
        text += line(
            {week.label(), week.monday.toString(Qt::ISODate), QString::number(week.doneCount)});
    return text;
}

} // namespace FlowText

// Jira's own sprint report, as its board's chart reads it
// (/rest/greenhopper/1.0/rapid/charts/sprintreport): which issues Jira counts completed, not
// completed and removed ("punted"), which it marks as added during the sprint, and the sprint's
// dates. Not this program's SprintReport of an export.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

struct JiraSprintChart
{
    qint64 sprintId = 0;
    QString name;
    QString state;
    std::optional<qint64> startMsecs;
    std::optional<qint64> endMsecs;
    std::optional<qint64> completeMsecs;
    QStringList completed;
    QStringList notCompleted;
    QStringList punted;
    // Done before the sprint or in another one, yet in this sprint at its completion.
    QStringList completedElsewhere;
    QSet<QString> addedDuringSprint;
    // Each listed issue's estimate now, where it has one.
    QHash<QString, double> pointsNow;

    // Every issue the report names, each once.
    QStringList keys() const;

    // displayZone: the zone Jira shows dates in, for a report without ISO dates. None, with the
    // reason, for an answer of another form.
    static std::optional<JiraSprintChart> read(const QByteArray &json, const QTimeZone &displayZone,
                                               QString *error);
};

// The flow figures of a query's issues over a period: cycle times of the work done in it with
// their percentiles, throughput per ISO week, and the age of the work in progress now.
#pragma once

#include "JiraIssueRecord.h"
#include "StatusRoles.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

struct FlowPeriod
{
    // Instants in milliseconds, the end excluded.
    qint64 fromMsecs = 0;
    qint64 toMsecs = 0;

    // The days first to last, both whole, in the time zone.
    static FlowPeriod ofDays(QDate first, QDate last, const QTimeZone &zone);
};

struct DoneWork
{
    QString key;
    QString summary;
    qint64 doneMsecs = 0;
    // None for an issue that never started or went straight to done.
    std::optional<qint64> cycleDays;
};

struct AgingWork
{
    QString key;
    QString summary;
    QString statusId;
    qint64 startedMsecs = 0;
    qint64 ageMsecs = 0;
    qint64 ageDays = 0;
};

struct WeekThroughput
{
    // The ISO week's Monday, in the time zone.
    QDate monday;
    int isoYear = 0;
    int isoWeek = 0;
    qint64 doneCount = 0;

    // "2020-W02".
    QString label() const;
};

struct FlowFigures
{
    qsizetype issueCount = 0;
    // Done within the period, by done instant.
    QList<DoneWork> done;
    // In progress now, oldest first.
    QList<AgingWork> aging;
    // Each ISO week the period touches, empty ones too.
    QList<WeekThroughput> throughput;
    qsizetype cycleTimeCount = 0;
    std::optional<double> median;
    std::optional<double> percentile85;
    std::optional<double> percentile95;

    static FlowFigures of(const QList<JiraIssueRecord> &issues, const StatusRoles &roles,
                          const FlowPeriod &period, qint64 nowMsecs, const QTimeZone &zone);
};

// What happened in one closed sprint, read from its issues' histories: what was committed when it
// started, added after, removed before it was completed, and completed or carried over at its
// completion; as counts and, where the issues carry estimates, as story points. For every sprint
// committed + added − removed = completed + carried, in counts.
#pragma once

#include "JiraIssueRecord.h"
#include "StatusRoles.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct SprintSpan
{
    qint64 id = 0;
    QString name;
    qint64 startMsecs = 0;
    qint64 completeMsecs = 0;
};

struct SprintIssueFate
{
    QString key;
    bool committed = false;
    bool added = false;
    bool removed = false;
    bool completed = false;
    bool carried = false;
    // The estimate where each category counts it: at the start (committed), when it came in
    // (added), when it was last in the sprint (removed), at completion (completed, carried).
    std::optional<double> pointsAtStart;
    std::optional<double> pointsWhenAdded;
    std::optional<double> pointsWhenLastIn;
    std::optional<double> pointsAtCompletion;
};

// One figure per category, as counts or as story points.
template<typename Number> struct SprintCategories
{
    Number committed = 0;
    Number added = 0;
    Number removed = 0;
    Number completed = 0;
    Number carried = 0;

    bool operator==(const SprintCategories &) const = default;
};
using SprintTally = SprintCategories<qint64>;
using SprintPoints = SprintCategories<double>;

struct SprintHistoryInput
{
    SprintSpan sprint;
    // The issues that were ever in the sprint, or may have been.
    QList<JiraIssueRecord> issues;
    // The issues Jira finds by "sprint = ID" now.
    QSet<QString> inSprintNow;
    // Each issue's estimate now, where known (the sprint report gives it).
    QHash<QString, double> pointsNow;
};

struct SprintHistory
{
    SprintSpan sprint;
    // The issues that were in the sprint at some time between its start and its completion.
    QList<SprintIssueFate> issues;
    SprintTally counts;
    SprintPoints points;
    // Some issue carried an estimate.
    bool hasPoints = false;

    // Completed of committed, none when nothing was committed.
    std::optional<double> completionRatio() const;

    static SprintHistory of(const SprintHistoryInput &input, const StatusRoles &roles);
};

/*
 * Answers questions about one issue's past by scanning its list of field changes. deciding()
 * finds, for a field and an instant, the change whose to or from side holds the value at that
 * instant. inSprintAt(), statusAt() and pointsAt() read that side, or fall back to the value now.
 * The timeline keeps a reference to the issue record, which must outlive it.
 */
#include "IssueTimeline.h"

#include "IssueFlow.h"

IssueTimeline::IssueTimeline(const JiraIssueRecord &issue, qint64 sprintId, bool inSprintNow,
                             std::optional<double> pointsNow)
    : mIssue(issue)
    , mSprintId(sprintId)
    , mInSprintNow(inSprintNow)
    , mPointsNow(pointsNow)
{
}

bool IssueTimeline::namesSprint(const QString &ids, qint64 sprintId)
{
    const QStringList parts = ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        bool valid = false;
        // For "12, 34" and sprint 34 the parts are "12" and " 34"; trimming the second gives 34, a
        // match.
        if (part.trimmed().toLongLong(&valid) == sprintId && valid)
            return true;
    }
    return false;
}

bool IssueTimeline::isSprintField(const JiraFieldChange &change)
{
    return change.field.compare(QLatin1String("Sprint"), Qt::CaseInsensitive) == 0;
}

bool IssueTimeline::isPointsField(const JiraFieldChange &change)
{
    return change.field.contains(QLatin1String("story point"), Qt::CaseInsensitive);
}

std::optional<std::pair<const JiraFieldChange *, bool>> IssueTimeline::deciding(Field field,
                                                                                qint64 msecs) const
{
    const JiraFieldChange *before = nullptr;
    for (const JiraFieldChange &change : mIssue.changes) {
        if (!field(change))
            continue;
        // This stops at the first matching change later than the instant, so the changes must be
        // in time order. Take changes at 10 (A to B) and at 20 (B to C). Instant 15 gives the
        // change at 10 with its to side, B. Instant 5 gives the change at 10 with its from side,
        // A. Instant 25 ends the loop and gives C.
        if (change.atMsecs > msecs)
            return before ? std::pair{before, true} : std::pair{&change, false};
        before = &change;
    }
    if (before)
        return std::pair{before, true};
    return std::nullopt;
}

bool IssueTimeline::inSprintAt(qint64 msecs) const
{
    if (!existsAt(msecs))
        return false;
    const auto change = deciding(isSprintField, msecs);
    if (!change)
        return mInSprintNow;
    const auto [which, after] = *change;
    return namesSprint(after ? which->to : which->from, mSprintId);
}

QString IssueTimeline::statusAt(qint64 msecs) const
{
    const auto change = deciding(isStatusField, msecs);
    if (!change)
        return mIssue.statusId;
    const auto [which, after] = *change;
    return after ? which->to : which->from;
}

std::optional<double> IssueTimeline::pointsAt(qint64 msecs) const
{
    const auto change = deciding(isPointsField, msecs);
    if (!change)
        return mPointsNow;
    const auto [which, after] = *change;
    bool valid = false;
    const double points = (after ? which->toText : which->fromText).trimmed().toDouble(&valid);
    // An estimate text that is not a number, such as an empty one, gives none rather than the
    // value now.
    return valid ? std::optional<double>(points) : std::nullopt;
}

QList<qint64> IssueTimeline::sprintMoments(qint64 fromMsecs, qint64 toMsecs) const
{
    QList<qint64> moments;
    if (mIssue.createdMsecs > fromMsecs && mIssue.createdMsecs <= toMsecs)
        moments.append(mIssue.createdMsecs);
    for (const JiraFieldChange &change : mIssue.changes) {
        if (isSprintField(change) && change.atMsecs > fromMsecs && change.atMsecs <= toMsecs)
            moments.append(change.atMsecs);
    }
    return moments;
}

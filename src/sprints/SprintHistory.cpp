/*
 * Works out each issue's fate in one closed sprint from its timeline, then adds it to the sprint's
 * counts and points. An issue counts as in the sprint if its timeline places it there at the
 * start, or at any moment sprintMoments gives up to completion. Issues never in are left out. Each
 * issue is either committed or added, and either removed, completed or carried, which is why
 * committed + added − removed = completed + carried.
 */
#include "SprintHistory.h"

#include "IssueTimeline.h"

namespace {

struct Membership
{
    bool atStart = false;
    bool atCompletion = false;
    std::optional<qint64> firstIn;
    std::optional<qint64> lastIn;
};

Membership membershipOf(const IssueTimeline &timeline, const SprintSpan &sprint)
{
    Membership membership;
    // The start and completion instants decide the categories. The moments in between only decide
    // whether and when the issue was in.
    membership.atStart = timeline.inSprintAt(sprint.startMsecs);
    membership.atCompletion = timeline.inSprintAt(sprint.completeMsecs);
    if (membership.atStart)
        membership.firstIn = membership.lastIn = sprint.startMsecs;
    const QList<qint64> moments = timeline.sprintMoments(sprint.startMsecs, sprint.completeMsecs);
    for (const qint64 moment : moments) {
        if (!timeline.inSprintAt(moment))
            continue;
        // For an issue in at the start, the start stays firstIn. lastIn takes the last moment seen
        // in the sprint.
        if (!membership.firstIn)
            membership.firstIn = moment;
        membership.lastIn = moment;
    }
    return membership;
}

std::optional<double> pointsNowOf(const SprintHistoryInput &input, const QString &key)
{
    const auto found = input.pointsNow.constFind(key);
    return found == input.pointsNow.cend() ? std::nullopt : std::optional<double>(*found);
}

// None for an issue that was not in the sprint while it ran.
std::optional<SprintIssueFate> fateOf(const JiraIssueRecord &issue, const SprintHistoryInput &input,
                                      const StatusRoles &roles)
{
    const SprintSpan &sprint = input.sprint;
    const IssueTimeline timeline(issue, sprint.id, input.inSprintNow.contains(issue.key),
                                 pointsNowOf(input, issue.key));
    const Membership membership = membershipOf(timeline, sprint);
    if (!membership.firstIn)
        return std::nullopt;
    // Done-ness is the role of the status at completion. A done issue that is out of the sprint by
    // then still counts as removed, not completed.
    const bool done = roles.roleOf(timeline.statusAt(sprint.completeMsecs)) == WorkRole::Done;
    SprintIssueFate fate;
    fate.key = issue.key;
    fate.committed = membership.atStart;
    fate.added = !membership.atStart;
    // Only the completion instant decides removal, so an issue that left and came back before
    // completion is not removed.
    fate.removed = !membership.atCompletion;
    fate.completed = membership.atCompletion && done;
    fate.carried = membership.atCompletion && !done;
    fate.pointsAtStart = timeline.pointsAt(sprint.startMsecs);
    fate.pointsWhenAdded = timeline.pointsAt(*membership.firstIn);
    fate.pointsWhenLastIn = timeline.pointsAt(*membership.lastIn);
    fate.pointsAtCompletion = timeline.pointsAt(sprint.completeMsecs);
    return fate;
}

void count(SprintHistory &history, const SprintIssueFate &fate)
{
    const auto add = [&history](bool counts, qint64 &tally, double &points,
                                const std::optional<double> &estimate) {
        if (!counts)
            return;
        ++tally;
        // A missing estimate adds 0 points but still counts the issue, so points can fall short of
        // counts.
        points += estimate.value_or(0);
        history.hasPoints = history.hasPoints || estimate.has_value();
    };
    add(fate.committed, history.counts.committed, history.points.committed, fate.pointsAtStart);
    add(fate.added, history.counts.added, history.points.added, fate.pointsWhenAdded);
    add(fate.removed, history.counts.removed, history.points.removed, fate.pointsWhenLastIn);
    add(fate.completed, history.counts.completed, history.points.completed,
        fate.pointsAtCompletion);
    add(fate.carried, history.counts.carried, history.points.carried, fate.pointsAtCompletion);
}

} // namespace

std::optional<double> SprintHistory::completionRatio() const
{
    if (counts.committed == 0)
        return std::nullopt;
    // Completed includes issues added after the start, so the ratio can pass 1: 12 completed of 10
    // committed gives 1.2.
    return static_cast<double>(counts.completed) / static_cast<double>(counts.committed);
}

SprintHistory SprintHistory::of(const SprintHistoryInput &input, const StatusRoles &roles)
{
    SprintHistory history;
    history.sprint = input.sprint;
    for (const JiraIssueRecord &issue : input.issues) {
        const auto fate = fateOf(issue, input, roles);
        if (!fate)
            continue;
        history.issues.append(*fate);
        count(history, *fate);
    }
    return history;
}

/*
 * Compares, issue by issue, the fate the sprint's history gives an issue with the fate Jira's
 * sprint report gives it. Both sides are put into the same translated words, so two strings can be
 * compared directly. Every key named by either side is checked, and only keys whose words differ
 * are kept.
 */
#include "SprintCheck.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SprintCheck", text);
}

QString withAdded(QString verdict, bool added)
{
    return added ? verdict + tr(", added") : verdict;
}

// A key missing from the history's issues was never in the sprint while it ran. Completed and
// carried both need the issue to be in at completion, so an issue that is neither was removed.
QString historyVerdict(const SprintHistory &history, const QString &key)
{
    const auto fate = std::find_if(history.issues.cbegin(), history.issues.cend(),
                                   [&key](const SprintIssueFate &f) { return f.key == key; });
    if (fate == history.issues.cend())
        return tr("not in the sprint");
    const QString verdict = fate->completed ? tr("completed")
                            : fate->carried ? tr("carried over")
                                            : tr("removed");
    return withAdded(verdict, fate->added);
}

QString jiraVerdict(const JiraSprintChart &chart, const QString &key)
{
    QString verdict;
    // Issues Jira reports as completed outside this sprint count as completed here, so that alone
    // raises no difference.
    if (chart.completed.contains(key) || chart.completedElsewhere.contains(key))
        verdict = tr("completed");
    else if (chart.notCompleted.contains(key))
        verdict = tr("carried over");
    else if (chart.punted.contains(key))
        verdict = tr("removed");
    else
        return tr("not in the sprint");
    return withAdded(verdict, chart.addedDuringSprint.contains(key));
}

} // namespace

namespace SprintCheck {

QList<SprintDifference> differences(const SprintHistory &history, const JiraSprintChart &chart)
{
    QStringList keys = chart.keys();
    for (const SprintIssueFate &fate : history.issues)
        keys.append(fate.key);
    keys.removeDuplicates();
    // Shorter keys come first, then keys sort by text, so "AB-9" comes before "AB-10" because its
    // size, 4, is below 5.
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    QList<SprintDifference> differences;
    for (const QString &key : std::as_const(keys)) {
        SprintDifference difference{key, historyVerdict(history, key), jiraVerdict(chart, key)};
        if (difference.fromHistory != difference.fromJira)
            differences.append(difference);
    }
    return differences;
}

} // namespace SprintCheck

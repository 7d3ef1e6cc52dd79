// Where the sprint's history read from the issues' changes and Jira's own sprint report disagree,
// issue by issue: shown to the user, never settled quietly.
#pragma once

#include "JiraSprintChart.h"
#include "SprintHistory.h"

#include <QList>
#include <QString>

struct SprintDifference
{
    QString key;
    // In words: "completed", "carried over", "removed", "not in the sprint", with ", added" for
    // an issue that came in after the start.
    QString fromHistory;
    QString fromJira;

    bool operator==(const SprintDifference &) const = default;
};

namespace SprintCheck {

// By key, in the order of the keys.
QList<SprintDifference> differences(const SprintHistory &history, const JiraSprintChart &chart);

} // namespace SprintCheck

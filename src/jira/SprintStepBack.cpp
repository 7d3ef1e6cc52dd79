/*
 * Counts empty results in a row to decide whether to step back a sprint, and restarts the command
 * quietly.
 */
#include "SprintStepBack.h"

#include "JiraCommand.h"
#include "JiraStatus.h"

SprintStepBack::Decision SprintStepBack::emptyResult(bool skipNoneFound, const QString &start,
                                                     const QString &end)
{
    if (!skipNoneFound)
        return {false, JiraStatus::noIssues(start, end)};
    // The count rises before the check, so the 50th empty result in a row gives up and resets the
    // count.
    if (++mEmptyInARow > kRetryBound) {
        reset();
        return {false, JiraStatus::gaveUp(start, end, kRetryBound)};
    }
    return {true, JiraStatus::steppingBack(start, end, mEmptyInARow, kRetryBound)};
}

void SprintStepBack::startRepeated(JiraCommand &command)
{
    command.setQuiet(true);
    QMetaObject::invokeMethod(&command, &JiraCommand::start, Qt::QueuedConnection);
}

// Stepping back over sprints in which a command found nothing, when the user asked for it: each
// empty result moves the window one sprint back and repeats the command quietly, up to 49 times
// in a row. A result, a stop, or one empty result too many ends the chain.
#pragma once

#include <QString>

class JiraCommand;

class SprintStepBack final
{
public:
    static constexpr qint32 kRetryBound = 49;

    struct Decision
    {
        // True to step back one sprint and repeat the command; false to end it.
        bool stepsBack = false;
        // What the status line says: the step back, or why the command ends.
        QString status;
    };

    // What follows an empty result for the sprint from start to end (day texts).
    Decision emptyResult(bool skipNoneFound, const QString &start, const QString &end);
    // The next empty result is the first of a new chain.
    void reset() { mEmptyInARow = 0; }

    // Starts the repeated command once the step back has been handled, without saying each of
    // its steps: the step back is the news. Dropped with the command when a stop comes first.
    static void startRepeated(JiraCommand &command);

private:
    qint32 mEmptyInARow = 0;
};

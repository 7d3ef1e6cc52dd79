// The sprint window and its texts, worked out by the query composer, posted as they change.
#include "BrevantModel.h"
#include "ChangeKeys.h"
#include "QueryComposer.h"
#include "SprintDates.h"

using SprintDates::addDaysWithinSpan;
using SprintDates::dayText;

void BrevantModel::updateQueryParameters()
{
    // The days field and the duration pop-up are always posted; the end date and the query names
    // are posted only when they are set.
    const qint64 d = mChoices.sprintDurationDays;
    if (mChoices.sprintEndDate)
        updateParameter(ChangeKey::sprintEndDate, *mChoices.sprintEndDate);
    updateParameter(ChangeKey::daysField, QString::number(d));
    updateParameter(ChangeKey::sprintDurationPopUp, QueryComposer::durationPopUpValue(d));
    if (mChoices.engineeringQueryName)
        updateParameter(ChangeKey::engineeringQueryName, *mChoices.engineeringQueryName);
    if (mChoices.individualQueryName)
        updateParameter(ChangeKey::individualQueryName, *mChoices.individualQueryName);

    // Without an end date there is no sprint window: no dates, no query text, no work-days line.
    if (!mChoices.sprintEndDate) {
        // This also drops any query text the user edited, so queryText() returns an empty string.
        mQueryText.reset();
        return;
    }
    // The composer derives the window's start from the end date and the duration d.
    const QueryComposer composer(*mChoices.sprintEndDate, d);
    updateParameter(ChangeKey::sprintStartDate, composer.start());
    const OptionalString text = composer.queryText(chosenTemplate(), mChoices.jiraUsername);
    // When the composer gives no text, nothing is posted, but mQueryText still becomes none and
    // replaces the user's edit.
    if (text)
        updateParameter(ChangeKey::queryText, *text);
    mQueryText = text;
    // Uses the cell reference taken from the last export header that was read.
    updateResponseDate();
}

OptionalString BrevantModel::chosenTemplate() const
{
    // Reads configuration(), so this call can be the one that takes the dictionaries in.
    return QueryComposer::templateFor(mChoices.queryTabIdentifier, mChoices.engineeringQueryName,
                                      configuration().engineeringQueryText,
                                      mChoices.individualQueryName,
                                      configuration().individualQueryText);
}

void BrevantModel::updateResponseDate()
{
    // Without an end date nothing is posted.
    if (mChoices.sprintEndDate)
        updateParameter(ChangeKey::workDays,
                        QueryComposer(*mChoices.sprintEndDate, mChoices.sprintDurationDays)
                            .workDaysLine(mCellReference));
}

void BrevantModel::previousSprint()
{
    // Moves the end date back by one whole duration; for example, a duration of 14 moves it 14
    // days earlier. Saturating negation keeps the most negative duration from overflowing. With no
    // end date, this only posts again.
    if (mChoices.sprintEndDate)
        mChoices.sprintEndDate = addDaysWithinSpan(
            *mChoices.sprintEndDate, SprintDates::saturatingNegation(mChoices.sprintDurationDays));
    updateQueryParameters();
}

void BrevantModel::nextSprint()
{
    // Moves the end date forward by one whole duration, the mirror of previousSprint.
    if (mChoices.sprintEndDate)
        mChoices.sprintEndDate =
            addDaysWithinSpan(*mChoices.sprintEndDate, mChoices.sprintDurationDays);
    updateQueryParameters();
}

void BrevantModel::setSprintStartDate(const QDateTime &date)
{
    // With no end date or no valid start there is no interval to take a length from.
    if (!mChoices.sprintEndDate || !date.isValid())
        return;
    // Both ends of the window count: a start on the end date's own day gives 0 whole days plus 1,
    // so the duration is 1.
    mChoices.sprintDurationDays =
        SprintDates::saturatingAdd(SprintDates::wholeDaysBetween(date, *mChoices.sprintEndDate), 1);
    updateQueryParameters();
}

void BrevantModel::setQueryText(const QString &text)
{
    // Nothing is posted; the next updateQueryParameters replaces this text.
    mQueryText = text;
}

QString BrevantModel::sprintStartText() const
{
    if (!mChoices.sprintEndDate)
        return {};
    // The start comes from the same composer that updateQueryParameters uses, so this text matches
    // the posted start date.
    return dayText(QueryComposer(*mChoices.sprintEndDate, mChoices.sprintDurationDays).start());
}

QString BrevantModel::sprintEndText() const
{
    return mChoices.sprintEndDate ? dayText(*mChoices.sprintEndDate) : QString();
}

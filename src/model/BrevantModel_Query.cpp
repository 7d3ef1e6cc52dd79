// The sprint window and its texts, worked out by the query composer, posted as they change.
#include "BrevantModel.h"
#include "ChangeKeys.h"
#include "QueryComposer.h"
#include "SprintDates.h"

using SprintDates::addDaysWithinSpan;
using SprintDates::dayText;

void BrevantModel::updateQueryParameters()
{
    const qint64 d = mSprintDurationDays;
    if (mSprintEndDate)
        updateParameter(ChangeKey::sprintEndDate, *mSprintEndDate);
    updateParameter(ChangeKey::daysField, QString::number(d));
    updateParameter(ChangeKey::sprintDurationPopUp, QueryComposer::durationPopUpValue(d));
    if (mEngineeringQueryName)
        updateParameter(ChangeKey::engineeringQueryName, *mEngineeringQueryName);
    if (mIndividualQueryName)
        updateParameter(ChangeKey::individualQueryName, *mIndividualQueryName);

    // Without an end date there is no sprint window: no dates, no query text, no work-days line.
    if (!mSprintEndDate) {
        mQueryText.reset();
        return;
    }
    const QueryComposer composer(*mSprintEndDate, d);
    updateParameter(ChangeKey::sprintStartDate, composer.start());
    const OptionalString text = composer.queryText(chosenTemplate(), mJiraUsername);
    if (text)
        updateParameter(ChangeKey::queryText, *text);
    mQueryText = text;
    updateResponseDate();
}

OptionalString BrevantModel::chosenTemplate() const
{
    return QueryComposer::templateFor(mQueryTabIdentifier, mEngineeringQueryName,
                                      mEngineeringQueryTextD, mIndividualQueryName,
                                      mIndividualQueryTextD);
}

void BrevantModel::updateResponseDate()
{
    if (mSprintEndDate)
        updateParameter(
            ChangeKey::workDays,
            QueryComposer(*mSprintEndDate, mSprintDurationDays).workDaysLine(mCellReference));
}

void BrevantModel::previousSprint()
{
    if (mSprintEndDate)
        mSprintEndDate = addDaysWithinSpan(*mSprintEndDate,
                                           SprintDates::saturatingNegation(mSprintDurationDays));
    updateQueryParameters();
}

void BrevantModel::nextSprint()
{
    if (mSprintEndDate)
        mSprintEndDate = addDaysWithinSpan(*mSprintEndDate, mSprintDurationDays);
    updateQueryParameters();
}

void BrevantModel::setSprintStartDate(const QDateTime &date)
{
    // With no end date or no valid start there is no interval to take a length from.
    if (!mSprintEndDate || !date.isValid())
        return;
    mSprintDurationDays =
        SprintDates::saturatingAdd(SprintDates::wholeDaysBetween(date, *mSprintEndDate), 1);
    updateQueryParameters();
}

void BrevantModel::setQueryText(const QString &text)
{
    mQueryText = text;
}

QString BrevantModel::sprintStartText() const
{
    if (!mSprintEndDate)
        return {};
    return dayText(QueryComposer(*mSprintEndDate, mSprintDurationDays).start());
}

QString BrevantModel::sprintEndText() const
{
    return mSprintEndDate ? dayText(*mSprintEndDate) : QString();
}

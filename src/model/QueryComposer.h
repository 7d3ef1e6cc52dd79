// The sprint window of one end date and length, and what is derived from it: the query text from
// the user's template and the work-days line for the spreadsheet.
#pragma once

#include "Dictionaries.h"

#include <QDateTime>

class QueryComposer final
{
public:
    QueryComposer(const QDateTime &end, qint64 durationDays);

    QDateTime start() const;
    // The template with the sprint's dates and, when there is one, the Jira user name put in;
    // none without a template.
    OptionalString queryText(OptionalString templateText, const OptionalString &jiraUsername) const;
    // The sprint's middle day with the spreadsheet formula after it.
    QString workDaysLine(const QString &cellReference) const;

    // The length as the pop-up shows it: the named lengths (a day, whole weeks) as themselves,
    // any other as "0".
    static QString durationPopUpValue(qint64 days);
    // The template the tab's chosen name picks from its dictionary, or none.
    static OptionalString templateFor(const OptionalString &tab,
                                      const OptionalString &engineeringName,
                                      const std::optional<StringDictionary> &engineeringTexts,
                                      const OptionalString &individualName,
                                      const std::optional<StringDictionary> &individualTexts);

private:
    QDateTime mEnd;
    qint64 mDurationDays;
};

/*
 * Derives a sprint's first day from its end and length, and fills a query template's placeholders
 * with the sprint's dates. templateFor picks the template from the dictionary of the chosen tab,
 * and queryText fills in a copy of it, giving none for none. The placeholders are replaced as
 * text, ignoring case, in a fixed order, and the Jira user name goes in last.
 */
#include "QueryComposer.h"

#include "SprintDates.h"

using SprintDates::addDaysWithinSpan;
using SprintDates::dayText;

namespace {

// Every occurrence, ignoring case; the inserted text is not searched again by the same step.
void replacePlaceholder(OptionalString &text, const QString &placeholder, const QString &value)
{
    if (text)
        text->replace(placeholder, value, Qt::CaseInsensitive);
}

OptionalString templateText(const OptionalString &name,
                            const std::optional<StringDictionary> &dictionary)
{
    if (!name || !dictionary)
        return std::nullopt;
    const auto entry = dictionary->constFind(*name);
    if (entry == dictionary->cend())
        return std::nullopt;
    return *entry;
}

} // namespace

QueryComposer::QueryComposer(const QDateTime &end, qint64 durationDays)
    : mEnd(end)
    , mDurationDays(durationDays)
{
}

QDateTime QueryComposer::start() const
{
    // A sprint of n days starts n−1 days before its end. For example, an end of March 10 with 14
    // days gives a start of February 25.
    return addDaysWithinSpan(mEnd, SprintDates::saturatingSub(1, mDurationDays));
}

OptionalString QueryComposer::queryText(OptionalString text,
                                        const OptionalString &jiraUsername) const
{
    const QDateTime first = start();
    const QString s = dayText(first);
    const QString e = dayText(mEnd);
    const QString b = dayText(addDaysWithinSpan(first, -1));
    // The order is fixed: later steps search the text inserted by earlier ones, and the user
    // name goes in last.
    replacePlaceholder(text, QStringLiteral("{created}"),
                       QStringLiteral("created >= %1 AND created <= %2").arg(s, e));
    // For a one-day sprint the range starts the day before. With start and end both on the 10th,
    // this gives (9th, 10th).
    const QString duringStart = first == mEnd ? b : s;
    replacePlaceholder(text, QStringLiteral("{during}"),
                       QStringLiteral("(%1, %2)").arg(duringStart, e));
    replacePlaceholder(text, QStringLiteral("{startDate}"), s);
    replacePlaceholder(text, QStringLiteral("{endDate}"), e);
    // An absent or empty user name leaves currentUser() in the query.
    if (jiraUsername && !jiraUsername->isEmpty())
        replacePlaceholder(text, QStringLiteral("currentUser()"), *jiraUsername);
    return text;
}

QString QueryComposer::workDaysLine(const QString &cellReference) const
{
    // The length is halved in whole days. With 14 days the middle is 7 days before the end and the
    // time is 11:59 PM; with 5 days it is 2 days before, and the odd length gives 11:59 AM.
    const QDateTime middle = addDaysWithinSpan(mEnd, -(mDurationDays / 2));
    const bool odd = (mDurationDays & 1) != 0;
    return dayText(middle) % (odd ? QStringLiteral(" 11:59 AM") : QStringLiteral(" 11:59 PM")) %
           cellReference;
}

QString QueryComposer::durationPopUpValue(qint64 days)
{
    // For example, 1, 7 and 14 show as themselves, while 10 shows as "0".
    const bool namedLength = days == 1 || days % 7 == 0;
    return namedLength ? QString::number(days) : QStringLiteral("0");
}

OptionalString QueryComposer::templateFor(const OptionalString &tab,
                                          const OptionalString &engineeringName,
                                          const std::optional<StringDictionary> &engineeringTexts,
                                          const OptionalString &individualName,
                                          const std::optional<StringDictionary> &individualTexts)
{
    // Comparing an empty optional with a string gives false, so an absent tab falls through to
    // none.
    if (tab == QStringLiteral("Engineering"))
        return templateText(engineeringName, engineeringTexts);
    if (tab == QStringLiteral("Individual"))
        return templateText(individualName, individualTexts);
    return std::nullopt;
}

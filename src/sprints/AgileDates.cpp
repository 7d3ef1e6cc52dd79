#include "AgileDates.h"

#include "JiraRestAnswers.h"

#include <QDateTime>
#include <QLocale>

namespace AgileDates {

std::optional<qint64> instant(const QString &text)
{
    return JiraRestAnswers::instant(text.trimmed());
}

std::optional<qint64> sprintReportInstant(const QString &isoText, const QString &displayText,
                                          const QTimeZone &displayZone)
{
    if (const auto iso = instant(isoText))
        return iso;
    // Jira writes its display dates with English month names whatever the user's language.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QDateTime shown =
        english.toDateTime(displayText.trimmed(), QStringLiteral("dd/MMM/yy h:mm AP"));
    if (!shown.isValid())
        return std::nullopt;
    // Two-digit years are this century's, as Jira means them.
    if (shown.date().year() < 2000)
        shown = shown.addYears(100);
    shown.setTimeZone(displayZone);
    return shown.toMSecsSinceEpoch();
}

} // namespace AgileDates

// The instants of Jira's agile answers: "2020-01-06T10:00:00.000+01:00" from a Server,
// "2020-01-06T09:00:00.000Z" from Cloud, and the sprint report's "06/Jan/20 10:00 AM", which
// names no zone and comes with its ISO form beside it.
#pragma once

#include <QString>
#include <QTimeZone>

#include <optional>

namespace AgileDates {

// An ISO instant with its offset ("+01:00", "+0100" or "Z"), with or without milliseconds; none
// for any other text, a time without offset among them.
std::optional<qint64> instant(const QString &text);

// A date of the sprint report: its ISO form when there is one, else the display text read in the
// zone the user's Jira profile shows dates in; none when neither reads.
std::optional<qint64> sprintReportInstant(const QString &isoText, const QString &displayText,
                                          const QTimeZone &displayZone);

} // namespace AgileDates

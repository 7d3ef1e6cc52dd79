// The keys of the model's change reports, one constant each, so that a sender and its listeners
// cannot drift apart by a typo. The texts are also the keys of the saved choices, so they stay.
#pragma once

#include <QString>

namespace ChangeKey {

inline const QString sprintEndDate = QStringLiteral("BV_sprintEndDate");
inline const QString sprintStartDate = QStringLiteral("BV_sprintStartDate");
inline const QString sprintDurationPopUp = QStringLiteral("BV_sprintDurationPopUp");
inline const QString daysField = QStringLiteral("BV_daysField");
inline const QString skipNoneFound = QStringLiteral("BV_skipNoneFound");
inline const QString queryTabIdentifier = QStringLiteral("BV_queryTabIdentifier");
inline const QString engineeringQueryName = QStringLiteral("BV_engineeringQueryName");
inline const QString individualQueryName = QStringLiteral("BV_individualQueryName");
inline const QString jiraUsername = QStringLiteral("BV_jiraUsername");
inline const QString queryText = QStringLiteral("BV_queryText");
inline const QString workDays = QStringLiteral("BV_workDays");
inline const QString status = QStringLiteral("BV_status");
inline const QString busy = QStringLiteral("BV_busy");
inline const QString exportSaved = QStringLiteral("BV_exportSaved");
inline const QString configuration = QStringLiteral("BV_configuration");
inline const QString configurationStatus = QStringLiteral("BV_configurationStatus");

} // namespace ChangeKey

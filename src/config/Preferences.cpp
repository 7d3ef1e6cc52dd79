// The user's choices saved between launches in the desktop's settings store.
//
// Values are checked for their type when read: a value of another type (a text where a date
// belongs, a list where a name belongs) is taken as absent. The text form of the settings file
// stores numbers and flags as text, so those are also accepted in their written form.
#include "Preferences.h"

#include "HomeFolder.h"
#include "Log.h"
#include "SettingsStore.h"
#include "SprintDates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>

namespace {

// The names in users' settings files, the same texts as the change keys of these choices; they
// never change, or stored choices would be lost.
const QString sprintEndDateKey = QStringLiteral("BV_sprintEndDate");
const QString durationDaysKey = QStringLiteral("BV_daysField");
const QString skipNoneFoundKey = QStringLiteral("BV_skipNoneFound");
const QString queryTabKey = QStringLiteral("BV_queryTabIdentifier");
const QString engineeringQueryKey = QStringLiteral("BV_engineeringQueryName");
const QString individualQueryKey = QStringLiteral("BV_individualQueryName");
const QString jiraUsernameKey = QStringLiteral("BV_jiraUsername");

// How long to wait for another instance's save to finish before leaving its files alone.
constexpr int kSaveLockWaitMs = 1000;

QString failureReason(const SettingsStore &defaults)
{
    const QString file = defaults.fileName();
    if (defaults.status() == QSettings::FormatError)
        return QStringLiteral("the settings file ") + file + QStringLiteral(" is malformed");
    return QStringLiteral("the settings file ") + file + QStringLiteral(" could not be accessed");
}

std::optional<QDateTime> storedDate(const SettingsStore &defaults, const QString &key)
{
    const QVariant value = defaults.value(key);
    if (value.typeId() != QMetaType::QDateTime)
        return std::nullopt;
    // A date the window cannot show, or that no sprint arithmetic can start from, is absent.
    const QDateTime date = value.toDateTime().toUTC();
    if (!date.isValid() || date < SprintDates::earliestInstant() ||
        date > SprintDates::latestInstant())
        return std::nullopt;
    return date;
}

qint64 storedInteger(const SettingsStore &defaults, const QString &key)
{
    const QVariant value = defaults.value(key);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::QString: {
        bool isNumber = false;
        const qint64 number = value.toString().trimmed().toLongLong(&isNumber);
        return isNumber ? number : 0;
    }
    default:
        return 0;
    }
}

bool storedFlag(const SettingsStore &defaults, const QString &key)
{
    const QVariant value = defaults.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString text = value.toString().trimmed();
    return text.compare(u"true", Qt::CaseInsensitive) == 0 || text == u"1";
}

OptionalString storedText(const SettingsStore &defaults, const QString &key)
{
    const QVariant value = defaults.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void storeText(SettingsStore &defaults, const QString &key, const OptionalString &text)
{
    // A null QString would not survive as an empty one; the name is present, so store "".
    if (text)
        defaults.setValue(key, text->isNull() ? QStringLiteral("") : *text);
}

void keepDamagedFile(const QString &file)
{
    const QString kept = file + QStringLiteral(".damaged");
    QFile::remove(kept);
    if (QFile::copy(file, kept))
        logLine(QStringLiteral("The damaged settings file was kept as ") + kept);
}

// Every section is parsed when it is first read; reading all keys makes damage anywhere in the
// file show in the status now rather than in the status of a later save.
QSettings::Status statusOfWholeFile(SettingsStore &defaults)
{
    defaults.allKeys();
    return defaults.status();
}

// A save writes "<file>.XXXXXX" and renames it over the file; a program killed at that rename
// leaves it behind. Removed under the lock that saves hold, so no save in progress loses it.
void removeUnfinishedSaves(const QString &file)
{
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!lock.tryLock(kSaveLockWaitMs))
        return;
    const QFileInfo info(file);
    const QRegularExpression temporaryName(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(info.fileName()) + QStringLiteral(R"(\.[A-Za-z0-9]{6})")));
    QDir folder = info.dir();
    for (const QString &name :
         folder.entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
        if (temporaryName.match(name).hasMatch() && folder.remove(name))
            logLine(QStringLiteral("Removed an unfinished save of the settings: ") +
                    folder.filePath(name));
    }
}

// The entries of a store damaged since it was read, with the damaged file kept aside and out of
// the way: saving into it would report the earlier damage as the save's own failure.
std::optional<QVariantMap> salvageDamagedStore()
{
    SettingsStore damaged;
    if (statusOfWholeFile(damaged) != QSettings::FormatError)
        return std::nullopt;
    QVariantMap entries;
    for (const QString &key : damaged.allKeys())
        entries.insert(key, damaged.value(key));
    keepDamagedFile(damaged.fileName());
    QFile::remove(damaged.fileName());
    return entries;
}

void storeEntries(SettingsStore &defaults, const QVariantMap &entries)
{
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry)
        defaults.setValue(entry.key(), entry.value());
}

} // namespace

QStringList Preferences::read(UserChoices &choices)
{
    SettingsStore defaults;
    if (defaults.isSkipped())
        logLine(defaults.skippedLine());
    else
        removeUnfinishedSaves(defaults.fileName());
    const QSettings::Status status = statusOfWholeFile(defaults);
    if (status != QSettings::NoError || defaults.isSkipped()) {
        logLine(QStringLiteral("\nUnexpected exception during readPrefs settings."));
        // Quitting rewrites a damaged file from what could be parsed, so keep it aside.
        if (status == QSettings::FormatError)
            keepDamagedFile(defaults.fileName());
    }
    // With an end date the window shows a query text and a work-days line from the start.
    choices.sprintEndDate =
        storedDate(defaults, sprintEndDateKey).value_or(QDateTime::currentDateTimeUtc());
    choices.sprintDurationDays = storedInteger(defaults, durationDaysKey);
    if (choices.sprintDurationDays == 0)
        choices.sprintDurationDays = 14;
    choices.skipNoneFound = storedFlag(defaults, skipNoneFoundKey);
    if (const OptionalString tab = storedText(defaults, queryTabKey))
        choices.queryTabIdentifier = tab;
    choices.engineeringQueryName = storedText(defaults, engineeringQueryKey);
    choices.individualQueryName = storedText(defaults, individualQueryKey);
    choices.jiraUsername = storedText(defaults, jiraUsernameKey);
    if (!choices.jiraUsername)
        choices.jiraUsername = QStringLiteral("currentUser()");
    return defaults.isSkipped() ? QStringList{defaults.fileName()} : QStringList();
}

void Preferences::write(const UserChoices &choices)
{
    const std::optional<QVariantMap> salvaged = salvageDamagedStore();
    SettingsStore defaults;
    // Saving makes the settings file's folders, and would make a missing home with them.
    if (wouldCreateMissingHome(QFileInfo(defaults.fileName()).path()))
        return;
    if (defaults.isSkipped()) {
        logLine(QStringLiteral("Unexpected exception during writePrefs: the settings file ") +
                defaults.fileName() + u' ' + defaults.skippedReason() +
                QStringLiteral("; the choices of this session were not saved"));
        return;
    }
    if (defaults.status() == QSettings::AccessError) {
        logLine(QStringLiteral("Unexpected exception during writePrefs: ") +
                failureReason(defaults));
        return;
    }
    // A damaged file is written over (a copy of it was kept): refusing would lose every later
    // choice, launch after launch.
    if (salvaged)
        storeEntries(defaults, *salvaged);
    if (choices.sprintEndDate)
        defaults.setValue(sprintEndDateKey, *choices.sprintEndDate);
    if (choices.sprintDurationDays != 0)
        defaults.setValue(durationDaysKey, static_cast<qlonglong>(choices.sprintDurationDays));
    defaults.setValue(skipNoneFoundKey, choices.skipNoneFound);
    storeText(defaults, queryTabKey, choices.queryTabIdentifier);
    storeText(defaults, engineeringQueryKey, choices.engineeringQueryName);
    storeText(defaults, individualQueryKey, choices.individualQueryName);
    storeText(defaults, jiraUsernameKey, choices.jiraUsername);
    // The store is written when it goes away; syncing here is only to learn whether it worked.
    defaults.sync();
    if (defaults.status() != QSettings::NoError)
        logLine(QStringLiteral("Unexpected exception during writePrefs: ") +
                failureReason(defaults));
}

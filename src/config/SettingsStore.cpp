/*
 * Hands the settings file to QSettings only when RegularFileReader finds a regular file or none at
 * all. Otherwise it keeps the refusal's reason and log line and serves values from an in-memory
 * map. Every accessor checks mSettings first, so a skipped store starts empty, reports no error
 * and never syncs.
 */
#include "SettingsStore.h"

#include "RegularFileReader.h"

#include <QDir>
#include <QStandardPaths>

SettingsStore::SettingsStore()
    : mPath(filePath())
{
    const RegularFileReader file(mPath);
    const RegularFileReader::Refusal refusal = file.refusal();
    // A missing file still gets QSettings, so the first save creates it.
    if (refusal == RegularFileReader::Refusal::None ||
        refusal == RegularFileReader::Refusal::Missing) {
        mSettings = std::make_unique<QSettings>(mPath, QSettings::IniFormat);
        return;
    }
    mSkippedReason = file.reason();
    mSkippedLine = file.refusalLine();
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::filePath()
{
    // Where QSettings itself puts the organisation's files on this desktop.
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           u'/' + organisationName() + u'/' + applicationName() +
                           QStringLiteral(".conf"));
}

QString SettingsStore::organisationName()
{
    // Users' stored choices are found by these names; changing them loses every one.
    return QStringLiteral("quillfen");
}

QString SettingsStore::applicationName()
{
    return QStringLiteral("brevant");
}

QVariant SettingsStore::value(const QString &key) const
{
    // The in-memory map starts empty, so a skipped store returns only what this session set.
    return mSettings ? mSettings->value(key) : mKeptInMemory.value(key);
}

void SettingsStore::setValue(const QString &key, const QVariant &value)
{
    if (mSettings)
        mSettings->setValue(key, value);
    else
        mKeptInMemory.insert(key, value);
}

QStringList SettingsStore::allKeys() const
{
    return mSettings ? mSettings->allKeys() : mKeptInMemory.keys();
}

QSettings::Status SettingsStore::status() const
{
    // A skipped store reports NoError; callers learn of the refusal from isSkipped instead.
    return mSettings ? mSettings->status() : QSettings::NoError;
}

void SettingsStore::sync()
{
    if (mSettings)
        mSettings->sync();
}

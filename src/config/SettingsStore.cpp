#include "SettingsStore.h"

SettingsStore::SettingsStore()
    : QSettings(organisationName(), applicationName())
{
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

// The program's settings store: every choice kept between launches lives in this one file of the
// desktop's settings, found by the two names below. Tests move it with QSettings::setPath.
#pragma once

#include <QSettings>
#include <QString>

class SettingsStore final : public QSettings
{
public:
    SettingsStore();

    // The names the store is found by; the launch also gives them to the application, so that
    // Qt's own lookups agree with them.
    static QString organisationName();
    static QString applicationName();
};

// The program's settings store: every choice kept between launches lives in one file,
// brevant.conf in the organisation's folder of the desktop's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config). Tests move it with XDG_CONFIG_HOME.
//
// Only a regular file within the size limit, or no file yet, is handed to QSettings, which opens
// the file waiting (a named pipe in its place would hold the launch for ever) and saves by
// renaming a new file over whatever stands there. Anything else is left alone: the store reads
// nothing, and what is set in it stays in memory for as long as the store lives.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class SettingsStore final
{
public:
    SettingsStore();
    ~SettingsStore();
    Q_DISABLE_COPY_MOVE(SettingsStore)

    static QString filePath();
    // The names the store is found by; the launch also gives them to the application, so that
    // Qt's own lookups agree with them.
    static QString organisationName();
    static QString applicationName();

    // Whether the file was left alone; the reason in a few words ("is not a regular file"), and
    // the log line naming the file with it.
    bool isSkipped() const { return !mSettings; }
    const QString &skippedReason() const { return mSkippedReason; }
    const QString &skippedLine() const { return mSkippedLine; }

    QString fileName() const { return mPath; }
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    QStringList allKeys() const;
    QSettings::Status status() const;
    // Writes what was set, and learns whether that worked; nothing for a skipped file.
    void sync();

private:
    QString mPath;
    QString mSkippedReason;
    QString mSkippedLine;
    std::unique_ptr<QSettings> mSettings;
    QVariantMap mKeptInMemory;
};

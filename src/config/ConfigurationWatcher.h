// Tells when the configuration files change on disk, by hand or by the settings window, so
// that the program takes them without a restart. Editors that save by writing a new file and
// renaming it over the old one are seen too: the folder is watched as well as the files.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

class ConfigurationWatcher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfigurationWatcher)

public:
    ConfigurationWatcher(const QString &folder, const QStringList &fileNames,
                         QObject *parent = nullptr);

    QString folder() const { return mFolder; }

Q_SIGNALS:
    // Once a burst of changes has settled, so that a file is read after its editor is done.
    void changed();

private:
    void watchFiles();
    void noticeChange();
    void settle();
    // File number, size and modification time of each file, empty for a missing one: the folder
    // also changes for files that are none of these (an editor's swap file), which need no reading.
    QStringList snapshot() const;

    QString mFolder;
    QStringList mFileNames;
    QFileSystemWatcher mWatcher;
    QTimer mSettling;
    QStringList mLastSnapshot;
};

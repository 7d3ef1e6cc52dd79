/*
 * Watches a folder and a list of file names in it, and emits changed once its events have been
 * quiet for 250 ms. Each file or folder event first puts any listed file that now exists but is
 * unwatched under watch, then restarts the single-shot timer.
 */
#include "ConfigurationWatcher.h"

#include "PathOperations.h"

#include <QFileInfo>

namespace {

constexpr int kSettlingMs = 250;

} // namespace

ConfigurationWatcher::ConfigurationWatcher(const QString &folder, const QStringList &fileNames,
                                           QObject *parent)
    : QObject(parent)
    , mFolder(folder)
    , mFileNames(fileNames)
{
    mSettling.setSingleShot(true);
    mSettling.setInterval(kSettlingMs);
    connect(&mSettling, &QTimer::timeout, this, &ConfigurationWatcher::changed);
    connect(&mWatcher, &QFileSystemWatcher::fileChanged, this, &ConfigurationWatcher::noticeChange);
    connect(&mWatcher, &QFileSystemWatcher::directoryChanged, this,
            &ConfigurationWatcher::noticeChange);
    // A folder that does not exist is not watched, but its files are still tried.
    if (QFileInfo(folder).isDir())
        mWatcher.addPath(folder);
    watchFiles();
}

// A file renamed over the watched one ends its watch; the new file is watched from here on.
void ConfigurationWatcher::watchFiles()
{
    for (const QString &name : mFileNames) {
        const QString path = appendingPathComponent(mFolder, name);
        if (QFileInfo(path).isFile() && !mWatcher.files().contains(path))
            mWatcher.addPath(path);
    }
}

void ConfigurationWatcher::noticeChange()
{
    watchFiles();
    mSettling.start();
}

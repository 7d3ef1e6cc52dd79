/*
 * Watches a folder and a fixed list of file names in it, and emits changed only after file-system
 * notices have stopped for 250 ms and the files' stat stamps differ from the last ones seen. Each
 * notice first re-adds any file that dropped out of the watch, then restarts the single-shot
 * timer. The snapshot taken at construction is the baseline that later snapshots are compared
 * with.
 */
#include "ConfigurationWatcher.h"

#include "PathOperations.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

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
    connect(&mSettling, &QTimer::timeout, this, &ConfigurationWatcher::settle);
    connect(&mWatcher, &QFileSystemWatcher::fileChanged, this, &ConfigurationWatcher::noticeChange);
    connect(&mWatcher, &QFileSystemWatcher::directoryChanged, this,
            &ConfigurationWatcher::noticeChange);
    if (QFileInfo(folder).isDir())
        mWatcher.addPath(folder);
    watchFiles();
    // Taken after the watches are set up, so files already present at start never count as a
    // change.
    mLastSnapshot = snapshot();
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
    // Restarting a running single-shot timer pushes its timeout back: notices at 0, 100 and 200 ms
    // give one settle at 450 ms.
    mSettling.start();
}

void ConfigurationWatcher::settle()
{
    QStringList now = snapshot();
    // A folder notice for a file outside the list, such as a swap file, leaves every stamp equal,
    // so nothing is emitted.
    if (now == mLastSnapshot)
        return;
    mLastSnapshot = std::move(now);
    Q_EMIT changed();
}

QStringList ConfigurationWatcher::snapshot() const
{
    QStringList stamps;
    for (const QString &name : mFileNames) {
        struct stat status
        {
        };
        const QByteArray path = QFile::encodeName(appendingPathComponent(mFolder, name));
        // The inode is part of the stamp so that a file renamed over with the same size and time
        // still differs. A file that cannot be stat'ed gives an empty stamp, so its removal or
        // arrival changes the list.
        stamps.append(::stat(path.constData(), &status) != 0
                          ? QString()
                          : QStringLiteral("%1 %2 %3.%4")
                                .arg(qint64(status.st_ino))
                                .arg(qint64(status.st_size))
                                .arg(qint64(status.st_mtim.tv_sec))
                                .arg(qint64(status.st_mtim.tv_nsec)));
    }
    return stamps;
}

#include "ExportFile.h"

#include "HomeFolder.h"
#include "Log.h"
#include "PathResolution.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The previous export goes whatever its permissions, as the user asked for a new one: made
// writable when it is the user's own, removed otherwise (the folder is the user's).
void makeReplaceable(const QString &path)
{
    const QFileInfo previous(path);
    if (!previous.exists() || previous.isWritable())
        return;
    if (!QFile::setPermissions(path, previous.permissions() | QFileDevice::WriteOwner))
        QFile::remove(path);
}

int writeAll(int descriptor, const QByteArray &data)
{
    const char *next = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, next, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        next += written;
        left -= written;
    }
    return 0;
}

// The reason in the user's words, and the log line that follows the fixed one.
std::pair<QString, QString> describe(int error, const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return {QCoreApplication::translate("ExportFile", "the disk is full"),
                QStringLiteral("No space left on the disk for ") + path};
    case EACCES:
    case EPERM:
    case EROFS:
        return {
            QCoreApplication::translate("ExportFile", "it may not be written in %1").arg(folder),
            QStringLiteral("No permission to write in ") + folder};
    default:
        break;
    }
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    return {reason, QStringLiteral("Writing ") + path + QStringLiteral(" failed: ") + reason};
}

} // namespace

namespace ExportFile {

QString downloadFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Without a known folder the file would land in the file system's root.
    return folder.isEmpty() ? homeFolder() + QStringLiteral("/Downloads") : folder;
}

QString destinationPath()
{
    return xqStringByResolvingSymlinksAndAliases(downloadFolder() + QStringLiteral("/JIRA.csv"));
}

int writeWhole(const QString &path, const QByteArray &data)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        return errno;
    struct stat previous = {};
    const mode_t mode =
        ::stat(target.constData(), &previous) == 0 ? (previous.st_mode & 07777) : 0644;
    int error = writeAll(descriptor, data);
    if (error == 0 && ::fchmod(descriptor, mode) != 0)
        error = errno;
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.constData());
    return error;
}

Stored store(const QByteArray &data, const Writer &writer)
{
    // Made first, so that the destination resolves through an existing folder.
    makeFolderPath(downloadFolder());
    const QString path = destinationPath();
    logLine(QStringLiteral("Destination path is: ") % path);
    if (data.isEmpty()) {
        // An empty export means the search found nothing; an older file would mislead the user.
        QFile::remove(path);
        return {};
    }
    makeReplaceable(path);
    if (const int error = writer ? writer(path, data) : writeWhole(path, data); error != 0) {
        const auto [reason, detail] = describe(error, path);
        logLine(QStringLiteral("Data could not be written"));
        logLine(detail);
        return {std::nullopt, true, reason};
    }
    logLine(QStringLiteral("Data written to ") % path);
    return {path, false, {}};
}

} // namespace ExportFile

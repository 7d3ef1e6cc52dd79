/*
 * Reads a file whole only when it is a regular file within kMaximumSize, and otherwise records why
 * it refused. The constructor checks the path with stat before opening, opens it without blocking,
 * then checks the open descriptor again with fstat; readAll reads through that descriptor and
 * closes it. Any refusal closes the descriptor, so readAll then returns nullopt. reason and
 * refusalLine turn the recorded refusal and errno into text, read combines all of this with
 * logging, and skippedNotice words a message for the user.
 */
#include "RegularFileReader.h"

#include "Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFileReader::RegularFileReader(const QString &path)
    : mPath(path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {
    };
    // Looked at before it is opened: opening a device can do something of its own.
    if (::stat(name.constData(), &status) != 0) {
        const int error = errno;
        struct stat link
        {
        };
        // stat failing with ENOENT or ENOTDIR while lstat also fails means nothing is at the path.
        // If lstat succeeds, the path is a link that leads nowhere, and it is refused as
        // Unreadable with ENOENT.
        const bool nothingThere =
            (error == ENOENT || error == ENOTDIR) && ::lstat(name.constData(), &link) != 0;
        refuse(nothingThere ? Refusal::Missing : Refusal::Unreadable, error);
        return;
    }
    if (!takeStatus(S_ISREG(status.st_mode), status.st_size))
        return;
    // Without waiting, and looked at again once open, so that a named pipe put in the file's
    // place meanwhile cannot hold the caller up either.
    mDescriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // The type and size are taken from the descriptor actually opened, not from the path checked
    // earlier.
    if (mDescriptor < 0 || ::fstat(mDescriptor, &status) != 0) {
        refuse(Refusal::Unreadable, errno);
        return;
    }
    takeStatus(S_ISREG(status.st_mode), status.st_size);
}

RegularFileReader::~RegularFileReader()
{
    close();
}

bool RegularFileReader::takeStatus(bool isRegular, qint64 size)
{
    if (!isRegular) {
        refuse(Refusal::NotRegular);
        return false;
    }
    if (size > kMaximumSize) {
        refuse(Refusal::TooLarge);
        return false;
    }
    mSize = size;
    return true;
}

void RegularFileReader::refuse(Refusal refusal, int error)
{
    mRefusal = refusal;
    mError = error;
    close();
}

void RegularFileReader::close()
{
    if (mDescriptor >= 0)
        ::close(mDescriptor);
    mDescriptor = -1;
}

std::optional<QByteArray> RegularFileReader::readAll()
{
    if (mRefusal != Refusal::None || mDescriptor < 0)
        return std::nullopt;
    // Room for the size the file had and one byte more, so that its end shows at once; a file
    // that grew since gets more room, up to one byte past the limit, which tells it is too large.
    QByteArray data(qsizetype(mSize + 1), Qt::Uninitialized);
    // For a 10-byte file the buffer holds 11 bytes: the first read returns 10, the next returns 0,
    // and the data is cut to 10. A file that grew fills all 11 bytes, so the buffer doubles to 22,
    // capped at kMaximumSize + 1. Once that capped buffer is full, the file is over the limit.
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size()) {
            if (filled > kMaximumSize) {
                refuse(Refusal::TooLarge);
                return std::nullopt;
            }
            data.resize(std::min<qsizetype>(data.size() * 2, kMaximumSize + 1));
        }
        const ssize_t got =
            ::read(mDescriptor, data.data() + filled, static_cast<size_t>(data.size() - filled));
        // A read cut short by a signal is retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            mWhileReading = true;
            refuse(Refusal::Unreadable, errno);
            return std::nullopt;
        }
        // A read of zero bytes is the end of the file.
        if (got == 0)
            break;
        filled += got;
    }
    close();
    data.truncate(filled);
    return data;
}

QString RegularFileReader::reason() const
{
    switch (mRefusal) {
    case Refusal::None:
        return {};
    case Refusal::Missing:
        return QStringLiteral("does not exist");
    case Refusal::NotRegular:
        return QStringLiteral("is not a regular file");
    case Refusal::TooLarge:
        return QStringLiteral("is over the size limit of 16 MB (%1 bytes)").arg(kMaximumSize);
    case Refusal::Unreadable:
        break;
    }
    // The constructor records an Unreadable refusal with ENOENT when lstat finds the path but stat
    // cannot follow it, and it is worded for that case.
    if (mError == ENOENT)
        return QStringLiteral("is a symbolic link to nothing");
    // mWhileReading is set only when readAll's read fails, so it picks between the two wordings.
    return (mWhileReading ? QStringLiteral("could not be read to its end (%1)")
                          : QStringLiteral("could not be opened (%1)"))
        .arg(qt_error_string(mError));
}

QString RegularFileReader::refusalLine() const
{
    if (mRefusal == Refusal::None)
        return {};
    return mPath + u' ' + reason() + QStringLiteral(" and was not read.");
}

std::optional<QByteArray> RegularFileReader::read(const QString &path)
{
    RegularFileReader file(path);
    std::optional<QByteArray> contents = file.readAll();
    // Any refusal is logged as one line naming the path before nullopt is returned.
    if (!contents)
        logLine(file.refusalLine());
    return contents;
}

QString RegularFileReader::skippedNotice(const QStringList &paths)
{
    if (paths.isEmpty())
        return {};
    QStringList names;
    for (const QString &path : paths)
        names.append(QFileInfo(path).fileName());
    // One skipped file is named alone; several are joined with commas into the plural sentence.
    if (names.size() == 1)
        return QCoreApplication::translate("RegularFileReader",
                                           "Skipped %1: it is not a file that can be read, so the "
                                           "program went on without it and wrote nothing over it "
                                           "(the log says why).")
            .arg(names.first());
    return QCoreApplication::translate("RegularFileReader",
                                       "Skipped %1: they are not files that can be read, so the "
                                       "program went on without them and wrote nothing over them "
                                       "(the log says why).")
        .arg(names.join(QStringLiteral(", ")));
}

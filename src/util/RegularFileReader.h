// Reads a file that users keep by hand beside the program: the configuration files and the
// choices file. Only a regular file, or a link to one, is read, and only up to a size no such
// file comes near: a named pipe in its place would hold whoever opens it until something writes
// to it, a link to a device would never end, and a runaway file would hold up the launch. What
// keeps a file from being read is said with its name, so that the caller can go on as if it
// were missing and leave whatever stands there alone.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class RegularFileReader final
{
public:
    static constexpr qint64 kMaximumSize = 16 * 1024 * 1024;

    enum class Refusal
    {
        None,
        // Nothing at all at the path, not even a link.
        Missing,
        // A named pipe, a folder, a device or a socket, or a link to one.
        NotRegular,
        TooLarge,
        // A link loop, a link to nothing, no permission, a failed read.
        Unreadable
    };

    // Looks at path and opens it without waiting.
    explicit RegularFileReader(const QString &path);
    ~RegularFileReader();
    Q_DISABLE_COPY_MOVE(RegularFileReader)

    Refusal refusal() const { return mRefusal; }
    // The size the file had when it was opened.
    qint64 size() const { return mSize; }
    // The whole file, read once; nothing when it cannot be read or has grown past the limit,
    // refusal() then saying why.
    std::optional<QByteArray> readAll();
    // What keeps the file from being read, in a few words ("is not a regular file"); empty
    // when nothing does.
    QString reason() const;
    // The log line naming the file and the reason.
    QString refusalLine() const;

    // The contents of the file at path; nothing, with the refusal logged, when it cannot be read.
    static std::optional<QByteArray> read(const QString &path);

    // One sentence for the window naming the files a launch went on without; empty for none.
    static QString skippedNotice(const QStringList &paths);

private:
    bool takeStatus(bool isRegular, qint64 size);
    void refuse(Refusal refusal, int error = 0);
    void close();

    QString mPath;
    int mDescriptor = -1;
    qint64 mSize = 0;
    Refusal mRefusal = Refusal::None;
    int mError = 0;
    bool mWhileReading = false;
};

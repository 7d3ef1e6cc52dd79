// The file an export is kept in for the user: JIRA.csv in the desktop's download folder.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace ExportFile {

// The desktop's download folder; not created here.
QString downloadFolder();

// JIRA.csv in the download folder, resolved through links and aliases.
QString destinationPath();

// Replaces the file at path with data whole, or leaves it as it was: gives 0 when written, else
// the errno of what failed. The default writes beside the file and renames over it.
using Writer = std::function<int(const QString &path, const QByteArray &data)>;
int writeWhole(const QString &path, const QByteArray &data);

// What became of the export file.
struct Stored
{
    // The file written, when one was.
    std::optional<QString> path;
    // The data could not be written; the previous file is still there.
    bool failed = false;
    // Why, in the user's words.
    QString error;
};

// Replaces the export file with data, or removes it for no data, logging the destination and the
// outcome; the download folder is created when missing (a missing home never is). A read-only
// previous file is replaced too. A failed write leaves a writable previous file whole, and says
// why (a full disk, a folder it may not write in). Safe on any thread.
Stored store(const QByteArray &data, const Writer &writer = {});

} // namespace ExportFile

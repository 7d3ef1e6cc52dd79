/*
 * Turns a suggested download name into a bare, cleaned file name. It then picks the first numbered
 * variant that no entry in the folder uses, and it always treats the export's name as taken.
 */
#include "DownloadName.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kExportName = QStringLiteral("JIRA.csv");

// The comparison ignores case, so "jira.CSV" is refused as well.
bool taken(const QDir &folder, const QString &name)
{
    // A dangling link takes its name too.
    return name.compare(kExportName, Qt::CaseInsensitive) == 0 ||
           QFileInfo(folder.filePath(name)).exists() ||
           QFileInfo(folder.filePath(name)).isSymLink();
}

} // namespace

namespace DownloadName {

QString safe(const QString &suggested)
{
    // Keeps the text after the last '/' and then after the last '\\', so "a/b\\c.txt" gives
    // "c.txt".
    QString name = suggested.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    name.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    name = name.trimmed();
    // Runs after trimming, so " .conf" gives "conf", and "..." empties to "download".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("download") : name;
}

QString freeIn(const QString &folder, const QString &suggested)
{
    const QDir dir(folder);
    const QString name = safe(suggested);
    if (!taken(dir, name))
        return name;
    // "report.tar.gz" becomes "report (2).tar.gz": the number goes before the whole suffix.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    // The loop ends only at the first unused candidate, counting up from 2.
    for (int number = 2;; ++number) {
        const QString candidate =
            stem + QStringLiteral(" (") + QString::number(number) + QLatin1Char(')') + suffix;
        if (!taken(dir, candidate))
            return candidate;
    }
}

} // namespace DownloadName

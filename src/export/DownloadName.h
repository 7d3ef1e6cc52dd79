// The file name an ordinary download of the browser window is saved under: its own, made safe,
// never the export's JIRA.csv, and never over a file already there.
#pragma once

#include <QString>

namespace DownloadName {

// The suggested name without folders, control characters or a leading dot; "download" when
// nothing of it is left.
QString safe(const QString &suggested);

// The safe name, or "name (2).ext", "name (3).ext", ..., whichever names no file in folder yet;
// JIRA.csv is taken as always in use.
QString freeIn(const QString &folder, const QString &suggested);

} // namespace DownloadName

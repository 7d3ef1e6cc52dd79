// The query a later refresh runs: the user's query narrowed to issues updated since the last
// refresh, less a margin, its ORDER BY kept at the end where JQL wants it.
#pragma once

#include <QString>

// Jira reads the date in the user's own time zone, which the program does not know: a day of
// margin covers every zone, and reading an issue twice does no harm.
QString changedSinceQuery(const QString &jql, qint64 sinceMsecs);

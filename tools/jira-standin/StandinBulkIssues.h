// A project of many generated issues, for exports that Jira cuts into pages of 1,000: its issues'
// fields of many values come and go from page to page, as a real project's do.
#pragma once

#include "StandinIssues.h"

namespace StandinBulkIssues {

// How many issues the project has: three pages at Jira's usual 1,000.
constexpr qsizetype kIssueCount = 2345;

// Whether the query names the project ("project = BULK").
bool isAskedFor(const QString &query);

// Its issues, in the order the export lists them: BULK-1 to BULK-2345. Only the first thousand
// are in sprints and have no labels; comments and an issue link only from the second thousand.
QList<StandinIssues::ExportedIssue> exportedIssues();

// What the search page lists for them: {key, summary, status, created}.
QJsonArray searchResults();

} // namespace StandinBulkIssues

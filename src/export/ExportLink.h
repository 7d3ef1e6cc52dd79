// The export's address: whether a link on the page is for the query the chain typed (Jira's link
// carries the query of the search the page last finished, which on a slow server may be the one
// before), whether an address may be fetched as the export at all, and the address Jira answers
// an export at when the page offers none.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace ExportLink {

// True unless the link's address names a "jqlQuery" that differs from the typed query.
bool isForQuery(const QString &linkAddress, const QString &typedQuery);

// Why the address may not be fetched as the export, in words for the status line; nothing when it
// may: only http and https, and only on the Jira site's own host.
std::optional<QString> refusal(const QUrl &address, const QUrl &jiraSite);

// Whether the address is one of Jira's CSV exports of a search.
bool isCsvExport(const QUrl &address);

// Jira's export of the current fields of a search, at the site whose page was given (its
// context path kept), with at most cap issues.
QUrl directAddress(const QUrl &jiraPage, const QString &query, qsizetype cap);

} // namespace ExportLink

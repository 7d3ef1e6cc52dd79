// The stand-in's issues with their status histories, as Jira's REST API gives them. The figures
// they make are worked out by hand in the tests (tests/rest, tests/browser).
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace StandinHistories {

// The site's statuses as /rest/api/2/status lists them. Status 3 was called "Development" until
// 2020-02-01; histories from before say so.
QJsonArray statuses();

// The keys of the issues a query finds, oldest first: its creation range, as the export reads
// it, or a sprint's issues now ("sprint = 2", with "OR issuekey in (...)" for more).
QStringList keysFound(const QString &jql);

// The issue as a search lists it, with its fields and, when wanted, its changelog: whole, or
// the newest historyCap entries first as Cloud's search gives them (historyCap < 0: whole).
QJsonObject issue(const QString &key, bool withChangelog, int historyCap);

// Entries [startAt, startAt + maxResults) of the issue's history, oldest first, and their count.
QJsonArray historyEntries(const QString &key, qsizetype startAt, qsizetype maxResults);
qsizetype historyCount(const QString &key);
bool knows(const QString &key);

} // namespace StandinHistories

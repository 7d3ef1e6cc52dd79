// Reading Jira's REST answers: a page of issues found by a search, a page of one issue's
// changelog, the site's statuses. Each returns none and says why for an answer of another form.
#pragma once

#include "JiraIssueRecord.h"
#include "JiraStatusInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct JiraSearchPage
{
    QList<JiraIssueRecord> issues;
    // Issues whose changelog came cut (Cloud gives the newest few): read them whole separately.
    QStringList cutChangelogs;
    // Server and Data Center.
    qint64 startAt = 0;
    qint64 total = -1;
    // Cloud: the page after this one, none on the last.
    QString nextPageToken;
    bool isLast = true;
};

struct JiraChangelogPage
{
    QList<JiraFieldChange> changes;
    qint64 startAt = 0;
    qint64 entryCount = 0;
    qint64 total = 0;
    bool isLast = true;
};

namespace JiraRestAnswers {

std::optional<JiraSearchPage> searchPage(const QByteArray &json, QString *error);
std::optional<JiraChangelogPage> changelogPage(const QByteArray &json, QString *error);
std::optional<QList<JiraStatusInfo>> statuses(const QByteArray &json, QString *error);

// Jira's instants, "2020-01-06T09:15:00.000+0000" (also with "+01:00" or "Z"), in milliseconds
// since the epoch; none for any other text.
std::optional<qint64> instant(const QString &text);

// The messages of Jira's error answer ({"errorMessages": [...], "errors": {...}}), joined; empty
// for a body of another form.
QString errorMessages(const QByteArray &json);

// Keeps the changes of status, Sprint and story points, in the order they happened: Cloud's
// search lists an issue's histories newest first, its changelog oldest first.
void sortChanges(QList<JiraFieldChange> &changes);

} // namespace JiraRestAnswers

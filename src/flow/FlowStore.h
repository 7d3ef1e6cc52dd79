// The local store of status histories: issues and their status, Sprint and story-point changes,
// statuses and their categories, per site; each query's issues and when they were last read.
// One SQLite file; a refresh is written in one transaction, so a refresh killed at any moment
// leaves the store as it was before it.
#pragma once

#include "JiraHistoryFetch.h"
#include "StatusRoles.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FlowStore final
{
public:
    // The schema this program writes; older stores are migrated when opened.
    static constexpr int kSchemaVersion = 1;

    struct Refresh
    {
        QString site;
        QString query;
        // When the refresh began: the next refresh reads what changed since.
        qint64 markMsecs = 0;
        JiraHistoryDownload download;
    };
    // Called as issues are written, with their count so far.
    using Progress = std::function<void(qsizetype written, qsizetype total)>;

    // Opens the store at path, creating it and its folder if need be. None, with the reason,
    // for a file that is no store, one made by a newer program, or one that cannot be written.
    static std::unique_ptr<FlowStore> open(const QString &path, QString *error);
    ~FlowStore();
    Q_DISABLE_COPY_MOVE(FlowStore)

    // When the query was last refreshed on the site; none if never.
    std::optional<qint64> refreshMark(const QString &site, const QString &query) const;
    // Writes the refresh whole, or nothing.
    bool save(const Refresh &refresh, QString *error, const Progress &progress = {});

    // The query's issues as last refreshed, each with its changes oldest first.
    QList<JiraIssueRecord> issues(const QString &site, const QString &query) const;
    QList<JiraStatusInfo> statuses(const QString &site) const;
    // Each status in the role of its category, unless the user chose another for it.
    StatusRoles roles(const QString &site) const;
    // Chooses the role of a status on a site; none goes back to its category's.
    bool setRole(const QString &site, const QString &statusId, std::optional<WorkRole> role);

private:
    explicit FlowStore(QString connection);
    bool migrate(QString *error);
    std::optional<qint64> siteId(const QString &site) const;
    qint64 ensureSite(const QString &site);
    bool writeRefresh(const Refresh &refresh, const Progress &progress);
    bool writeStatuses(qint64 site, const QList<JiraStatusInfo> &statuses);
    bool writeIssues(qint64 site, const QList<JiraIssueRecord> &issues, const Progress &progress);
    // The query's row, marked as refreshed now; its id, or -1.
    qint64 markQuery(qint64 site, const Refresh &refresh);
    bool writeMembers(qint64 queryId, const QStringList &keys);

    QString mConnection;
};

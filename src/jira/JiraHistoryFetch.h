// Reads a query's issues with their whole histories, and the site's statuses, through Jira's
// REST API with the network manager's cookies (the browser's session: no token). One fetch is
// one object; destroying it stops it.
#pragma once

#include "JiraIssueRecord.h"
#include "JiraRestShape.h"
#include "JiraStatusInfo.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>

struct JiraSearchPage;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

struct JiraHistoryRequest
{
    // The site's address, with its context path if it has one.
    QUrl site;
    // The issues to read with their histories.
    QString historyQuery;
    // The query whose keys make up the result; empty when the history query gives them.
    QString memberQuery;
};

struct JiraHistoryDownload
{
    JiraRestShape shape = JiraRestShape::Server;
    QList<JiraStatusInfo> statuses;
    QList<JiraIssueRecord> issues;
    QStringList memberKeys;
};

class JiraHistoryFetch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JiraHistoryFetch)

public:
    JiraHistoryFetch(QNetworkAccessManager &network, JiraHistoryRequest request,
                     QObject *parent = nullptr);
    ~JiraHistoryFetch() override;

    // Issues per page asked for; Jira may give fewer.
    void setPageSize(int size) { mPageSize = size; }
    void start();
    // What was read, once finished.
    JiraHistoryDownload takeDownload() { return std::move(mDownload); }

Q_SIGNALS:
    // total is -1 where Jira does not say (Cloud).
    void progressed(const QString &step, qint64 done, qint64 total);
    void finished();
    // In words for the user; signInNeeded when Jira no longer knows the session.
    void failed(const QString &message, bool signInNeeded);

private:
    using BodyHandler = std::function<void(const QByteArray &)>;
    // Takes an error status before it fails the fetch; true when it dealt with it.
    using StatusHandler = std::function<bool(int)>;

    QUrl address(const QString &path, const QList<std::pair<QString, QString>> &items) const;
    void get(const QUrl &url, BodyHandler onBody, StatusHandler onStatus = {});
    void onReplyFinished(QNetworkReply *reply);
    bool retryLater(QNetworkReply *reply);
    void fail(const QString &message, bool signInNeeded = false);

    void readStatuses();
    void searchHistories(qint64 startAt, const QString &token);
    void takeHistoryPage(const QByteArray &body, qint64 startAt, const QString &token);
    // Asks for the page after page, or fails when Jira names none though more are to come:
    // true then; false after the last page.
    bool searchOn(const JiraSearchPage &page, qint64 startAt, const QString &token,
                  void (JiraHistoryFetch::*search)(qint64, const QString &));
    void completeChangelogs();
    void readChangelog(const QString &key, qint64 startAt);
    void searchMembers(qint64 startAt, const QString &token);
    void takeMemberPage(const QByteArray &body, qint64 startAt, const QString &token);
    QUrl searchAddress(const QString &jql, bool histories, qint64 startAt,
                       const QString &token) const;

    QNetworkAccessManager &mNetwork;
    JiraHistoryRequest mRequest;
    JiraHistoryDownload mDownload;
    int mPageSize = 100;
    QPointer<QNetworkReply> mReply;
    QTimer *mRetryTimer;
    BodyHandler mOnBody;
    StatusHandler mOnStatus;
    QUrl mUrl;
    int mRetries = 0;
    QStringList mCutChangelogs;
    QHash<QString, qsizetype> mIssueIndex;
    QList<JiraFieldChange> mChangelog;
};

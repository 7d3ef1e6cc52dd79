// One read of Jira's agile REST API with the network manager's cookies (the browser's session):
// all boards, one board's started sprints, or Jira's sprint report of one sprint. Pages are read
// until Jira says the last has come. Destroying the fetch stops it.
#pragma once

#include "AgileBoard.h"
#include "JiraSprintChart.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

class AgileFetch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AgileFetch)

public:
    // site: the Jira site's address, with its context path if it has one.
    AgileFetch(QNetworkAccessManager &network, QUrl site, QObject *parent = nullptr);
    ~AgileFetch() override;

    // Boards and sprints per page asked for; Jira may give fewer.
    void setPageSize(int size) { mPageSize = size; }

    void readBoards();
    // The active and closed sprints, oldest first; none for a board without sprints (a kanban
    // board, which Jira answers with 400).
    void readSprints(qint64 boardId);
    // displayZone: the zone Jira shows dates in, for a report without ISO dates.
    void readSprintChart(qint64 boardId, qint64 sprintId, const QTimeZone &displayZone);

Q_SIGNALS:
    void boardsRead(const QList<AgileBoard> &boards);
    void sprintsRead(qint64 boardId, const QList<AgileSprint> &sprints);
    void sprintChartRead(const JiraSprintChart &chart);
    // In words for the user; signInNeeded when Jira no longer knows the session.
    void failed(const QString &message, bool signInNeeded);

private:
    using BodyHandler = std::function<void(const QByteArray &)>;
    // Takes an error status before it fails the fetch; true when it dealt with it.
    using StatusHandler = std::function<bool(int)>;

    QUrl address(const QString &path, const QList<std::pair<QString, QString>> &items) const;
    void get(const QUrl &url, BodyHandler onBody, StatusHandler onStatus = {});
    void onReplyFinished(QNetworkReply *reply, const BodyHandler &onBody,
                         const StatusHandler &onStatus);
    void fail(const QString &message, bool signInNeeded = false);
    void readBoardPage(qint64 startAt);
    void readSprintPage(qint64 boardId, qint64 startAt);

    QNetworkAccessManager &mNetwork;
    QUrl mSite;
    int mPageSize = 50;
    QPointer<QNetworkReply> mReply;
    QList<AgileBoard> mBoards;
    QList<AgileSprint> mSprints;
};

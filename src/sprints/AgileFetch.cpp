/*
 * Sends requests to Jira's REST endpoints over the shared network manager and tracks one reply in
 * mReply. get() routes the finished reply to onReplyFinished(). That passes a 2xx body to the page
 * handler and offers other statuses to an optional status handler; otherwise it emits failed().
 * Boards and sprints are gathered page by page into mBoards and mSprints, each read starting from
 * a cleared list, and emitted once the last page arrives.
 */
#include "AgileFetch.h"

#include "AgileAnswers.h"
#include "JiraRestRequests.h"
#include "Log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

namespace {

constexpr int kBadRequest = 400;

QString pageText(qint64 startAt)
{
    return QString::number(startAt);
}

} // namespace

AgileFetch::AgileFetch(QNetworkAccessManager &network, QUrl site, QObject *parent)
    : QObject(parent)
    , mNetwork(network)
    , mSite(std::move(site))
{
}

AgileFetch::~AgileFetch()
{
    // Disconnecting first keeps the aborted reply's finished signal from reaching a fetch that is
    // being destroyed.
    if (mReply) {
        mReply->disconnect(this);
        mReply->abort();
        mReply->deleteLater();
    }
}

QUrl AgileFetch::address(const QString &path, const QList<std::pair<QString, QString>> &items) const
{
    return JiraRestRequests::address(mSite, path, items);
}

void AgileFetch::get(const QUrl &url, BodyHandler onBody, StatusHandler onStatus)
{
    mReply = mNetwork.get(JiraRestRequests::request(url));
    QNetworkReply *reply = mReply;
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, onBody = std::move(onBody), onStatus = std::move(onStatus)] {
                onReplyFinished(reply, onBody, onStatus);
            });
}

void AgileFetch::onReplyFinished(QNetworkReply *reply, const BodyHandler &onBody,
                                 const StatusHandler &onStatus)
{
    // deleteLater, because the reply is still emitting finished.
    reply->deleteLater();
    mReply = nullptr;
    // A reply with no HTTP status, such as one that failed on the network, gives 0 here.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    if (status >= 200 && status < 300)
        return onBody(body);
    // The status handler sees any non-2xx HTTP status before the 401 and generic failures are
    // handled, so it can take a 401 as well.
    if (status != 0 && onStatus && onStatus(status))
        return;
    if (status == 401)
        return fail(tr("Jira no longer knows this session: sign in again in the browser window."),
                    true);
    fail(JiraRestRequests::failureText(status, reply->url(), reply->errorString(), body));
}

void AgileFetch::fail(const QString &message, bool signInNeeded)
{
    logLine(QStringLiteral("Reading boards and sprints failed: ") + message);
    Q_EMIT failed(message, signInNeeded);
}

void AgileFetch::readBoards()
{
    mBoards.clear();
    // Starting from an empty list keeps a repeated read from adding to the boards of an earlier
    // one.
    readBoardPage(0);
}

void AgileFetch::readBoardPage(qint64 startAt)
{
    const QUrl url = address(QStringLiteral("/rest/agile/1.0/board"),
                             {{QStringLiteral("startAt"), pageText(startAt)},
                              {QStringLiteral("maxResults"), QString::number(mPageSize)}});
    get(url, [this, startAt](const QByteArray &body) {
        QString error;
        const auto page = AgileAnswers::boardPage(body, &error);
        if (!page)
            return fail(tr("Jira's list of boards could not be read: %1").arg(error));
        mBoards.append(page->values);
        // The next page starts after what actually came back, because Jira may give fewer than
        // mPageSize. Starting from 0 and receiving 37 boards, the next request asks for 37.
        if (!page->isLast)
            return readBoardPage(startAt + page->values.size());
        Q_EMIT boardsRead(mBoards);
    });
}

void AgileFetch::readSprints(qint64 boardId)
{
    mSprints.clear();
    readSprintPage(boardId, 0);
}

void AgileFetch::readSprintPage(qint64 boardId, qint64 startAt)
{
    const QUrl url = address(QStringLiteral("/rest/agile/1.0/board/%1/sprint").arg(boardId),
                             {{QStringLiteral("state"), QStringLiteral("active,closed")},
                              {QStringLiteral("startAt"), pageText(startAt)},
                              {QStringLiteral("maxResults"), QString::number(mPageSize)}});
    const auto onBody = [this, boardId, startAt](const QByteArray &body) {
        QString error;
        const auto page = AgileAnswers::sprintPage(body, &error);
        if (!page)
            return fail(tr("Jira's list of sprints could not be read: %1").arg(error));
        mSprints.append(page->values);
        if (!page->isLast)
            return readSprintPage(boardId, startAt + page->values.size());
        // Sprints without a start date count as 0 and come first. stable_sort keeps Jira's order
        // among equal starts.
        std::stable_sort(mSprints.begin(), mSprints.end(),
                         [](const AgileSprint &a, const AgileSprint &b) {
                             return a.startMsecs.value_or(0) < b.startMsecs.value_or(0);
                         });
        Q_EMIT sprintsRead(boardId, mSprints);
    };
    // A board without sprints (kanban) answers "The board does not support sprints".
    const auto onStatus = [this, boardId](int status) {
        // Only 400 becomes an empty list; every other error status falls through to the usual
        // failure.
        if (status != kBadRequest)
            return false;
        Q_EMIT sprintsRead(boardId, {});
        return true;
    };
    get(url, onBody, onStatus);
}

void AgileFetch::readSprintChart(qint64 boardId, qint64 sprintId, const QTimeZone &displayZone)
{
    const QUrl url = address(QStringLiteral("/rest/greenhopper/1.0/rapid/charts/sprintreport"),
                             {{QStringLiteral("rapidViewId"), QString::number(boardId)},
                              {QStringLiteral("sprintId"), QString::number(sprintId)}});
    get(url, [this, displayZone](const QByteArray &body) {
        QString error;
        const auto chart = JiraSprintChart::read(body, displayZone, &error);
        if (!chart)
            return fail(tr("Jira's sprint report could not be read: %1").arg(error));
        Q_EMIT sprintChartRead(*chart);
    });
}

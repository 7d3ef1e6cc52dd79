/*
 * Reads a query's issues with their full histories, and the site's statuses, through Jira's REST
 * API, one request at a time. The chain runs statuses, then history search pages, then each
 * changelog the search cut short, then, only when a member query is given, that query's pages, and
 * finally emits finished. Every request goes through get, which remembers the address and handlers
 * so that a 429 answer can resend the same request from the retry timer. Any error emits failed
 * once and the chain stops there; nothing calls on afterwards.
 */
#include "JiraHistoryFetch.h"

#include "JiraRestAnswers.h"
#include "JiraRestRequests.h"
#include "Log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

const QString kFields = QStringLiteral("summary,status,created,updated");
constexpr int kMaxRetries = 5;
constexpr int kDefaultRetrySeconds = 5;
constexpr int kLongestRetrySeconds = 300;
constexpr int kChangelogPageSize = 100;

int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

JiraHistoryFetch::JiraHistoryFetch(QNetworkAccessManager &network, JiraHistoryRequest request,
                                   QObject *parent)
    : QObject(parent)
    , mNetwork(network)
    , mRequest(std::move(request))
    , mRetryTimer(new QTimer(this))
{
    mRetryTimer->setSingleShot(true);
    // The retry resends the last request with its own handlers, which get stored before the wait
    // began.
    connect(mRetryTimer, &QTimer::timeout, this, [this] { get(mUrl, mOnBody, mOnStatus); });
}

JiraHistoryFetch::~JiraHistoryFetch()
{
    // Disconnecting first keeps the reply's finished signal from calling into this object while it
    // is being destroyed.
    if (mReply) {
        mReply->disconnect(this);
        mReply->abort();
        mReply->deleteLater();
    }
}

void JiraHistoryFetch::start()
{
    readStatuses();
}

QUrl JiraHistoryFetch::address(const QString &path,
                               const QList<std::pair<QString, QString>> &items) const
{
    return JiraRestRequests::address(mRequest.site, path, items);
}

void JiraHistoryFetch::get(const QUrl &url, BodyHandler onBody, StatusHandler onStatus)
{
    mUrl = url;
    mOnBody = std::move(onBody);
    mOnStatus = std::move(onStatus);
    mReply = mNetwork.get(JiraRestRequests::request(url));
    QNetworkReply *reply = mReply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onReplyFinished(reply); });
}

void JiraHistoryFetch::onReplyFinished(QNetworkReply *reply)
{
    // The reply is read below before its deferred deletion happens, and clearing mReply tells the
    // destructor there is nothing left to abort.
    reply->deleteLater();
    mReply = nullptr;
    const int status = statusOf(reply);
    const QByteArray body = reply->readAll();
    // When retries are used up, a 429 falls through to the status handler and then to an ordinary
    // failure.
    if (status == 429 && retryLater(reply))
        return;
    if (status >= 200 && status < 300) {
        mOnBody(body);
        return;
    }
    // A status of 0 means no HTTP answer came at all (a network error), so it goes straight to the
    // failure text.
    if (status != 0 && mOnStatus && mOnStatus(status))
        return;
    if (status == 401)
        return fail(tr("Jira no longer knows this session: sign in again in the browser "
                       "window, then refresh."),
                    true);
    fail(JiraRestRequests::failureText(status, reply->url(), reply->errorString(), body));
}

bool JiraHistoryFetch::retryLater(QNetworkReply *reply)
{
    // The count is never reset, so the five retries are shared by the whole fetch, not given to
    // each request.
    if (++mRetries > kMaxRetries)
        return false;
    bool valid = false;
    // Only a whole number of seconds is understood; a header in HTTP-date form or a missing header
    // fails toInt and falls back to 5 s. For example, "600" is capped to 300 s and "-3" becomes 5
    // s.
    int seconds = reply->rawHeader("Retry-After").trimmed().toInt(&valid);
    if (!valid || seconds < 0)
        seconds = kDefaultRetrySeconds;
    seconds = std::min(seconds, kLongestRetrySeconds);
    logLine(QStringLiteral("Jira asks to wait %1 s before %2").arg(seconds).arg(mUrl.path()));
    Q_EMIT progressed(tr("Jira is busy: waiting %n second(s)", nullptr, seconds), 0, -1);
    mRetryTimer->start(seconds * 1000);
    return true;
}

void JiraHistoryFetch::fail(const QString &message, bool signInNeeded)
{
    logLine(QStringLiteral("Flow refresh failed: ") + message);
    Q_EMIT failed(message, signInNeeded);
}

void JiraHistoryFetch::readStatuses()
{
    Q_EMIT progressed(tr("Reading statuses"), 0, -1);
    get(address(QStringLiteral("/rest/api/2/status"), {}), [this](const QByteArray &body) {
        QString error;
        auto statuses = JiraRestAnswers::statuses(body, &error);
        if (!statuses)
            return fail(tr("Jira's list of statuses could not be read: %1").arg(error));
        mDownload.statuses = std::move(*statuses);
        // Searching starts in the Server shape, which is the default in JiraHistoryDownload; a 410
        // answer switches it to Cloud.
        searchHistories(0, {});
    });
}

QUrl JiraHistoryFetch::searchAddress(const QString &jql, bool histories, qint64 startAt,
                                     const QString &token) const
{
    QList<std::pair<QString, QString>> items{
        {QStringLiteral("jql"), jql},
        {QStringLiteral("fields"), kFields},
        {QStringLiteral("maxResults"), QString::number(mPageSize)}};
    if (histories)
        items.append({QStringLiteral("expand"), QStringLiteral("changelog")});
    // Server pages by offset on the v2 search. Cloud uses the v3 jql search, which pages by a
    // token that the previous answer hands out, and the first request has none.
    if (mDownload.shape == JiraRestShape::Server) {
        items.append({QStringLiteral("startAt"), QString::number(startAt)});
        return address(QStringLiteral("/rest/api/2/search"), items);
    }
    if (!token.isEmpty())
        items.append({QStringLiteral("nextPageToken"), token});
    return address(QStringLiteral("/rest/api/3/search/jql"), items);
}

void JiraHistoryFetch::searchHistories(qint64 startAt, const QString &token)
{
    const auto onBody = [this, startAt, token](const QByteArray &body) {
        takeHistoryPage(body, startAt, token);
    };
    // Cloud removed the search that pages by startAt: its answer 410 names the shape.
    const auto onStatus = [this](int status) {
        if (status != 410 || mDownload.shape == JiraRestShape::Cloud)
            return false;
        // The shape is set before the restart, so a second 410 in the Cloud shape is no longer
        // handled here and fails the fetch.
        mDownload.shape = JiraRestShape::Cloud;
        searchHistories(0, {});
        return true;
    };
    get(searchAddress(mRequest.historyQuery, true, startAt, token), onBody, onStatus);
}

void JiraHistoryFetch::takeHistoryPage(const QByteArray &body, qint64 startAt, const QString &token)
{
    QString error;
    auto page = JiraRestAnswers::searchPage(body, &error);
    if (!page)
        return fail(tr("Jira's search answer could not be read: %1").arg(error));
    for (JiraIssueRecord &issue : page->issues) {
        // An issue that moved between pages while they were read comes twice: the later wins.
        const auto known = mIssueIndex.constFind(issue.key);
        if (known != mIssueIndex.cend()) {
            // The index keeps the first position, so the issue keeps its place in the list while
            // its record is replaced.
            mDownload.issues[*known] = std::move(issue);
            continue;
        }
        mIssueIndex.insert(issue.key, mDownload.issues.size());
        mDownload.issues.append(std::move(issue));
    }
    mCutChangelogs.removeDuplicates();
    mCutChangelogs.append(page->cutChangelogs);
    const qint64 read = mDownload.issues.size();
    Q_EMIT progressed(tr("Reading issues"), read, page->total);
    // When searchOn returns true, it has either asked for the next page or already failed, and
    // neither case may go on to the changelogs.
    if (!searchOn(*page, startAt, token, &JiraHistoryFetch::searchHistories))
        completeChangelogs();
}

bool JiraHistoryFetch::searchOn(const JiraSearchPage &page, qint64 startAt, const QString &token,
                                void (JiraHistoryFetch::*search)(qint64, const QString &))
{
    if (mDownload.shape == JiraRestShape::Server) {
        // For example, startAt 200 with 50 issues and total 250 gives next 250, which ends the
        // paging. A total Jira left out (-1) ends it after the first page.
        const qint64 next = startAt + page.issues.size();
        // A page with no issues ends it too: issues deleted meanwhile leave the total short.
        if (page.issues.isEmpty() || next >= page.total)
            return false;
        (this->*search)(next, {});
        return true;
    }
    if (page.isLast)
        return false;
    // A repeated token would ask for the same page forever, so it counts as a missing one.
    if (page.nextPageToken.isEmpty() || page.nextPageToken == token)
        fail(tr("Jira's search answer names no next page and is not the last."));
    else
        (this->*search)(0, page.nextPageToken);
    return true;
}

void JiraHistoryFetch::completeChangelogs()
{
    // The cut changelogs are worked off one key at a time: each finished key is removed and this
    // method is entered again, until the list is empty.
    if (mCutChangelogs.isEmpty()) {
        if (mRequest.memberQuery.isEmpty()) {
            // Without a member query, the result's keys are those of every history issue, in the
            // order they were read.
            for (const JiraIssueRecord &issue : std::as_const(mDownload.issues))
                mDownload.memberKeys.append(issue.key);
            Q_EMIT finished();
            return;
        }
        return searchMembers(0, {});
    }
    mChangelog.clear();
    readChangelog(mCutChangelogs.constFirst(), 0);
}

void JiraHistoryFetch::readChangelog(const QString &key, qint64 startAt)
{
    Q_EMIT progressed(tr("Reading the history of %1").arg(key), 0, -1);
    // The key is percent-encoded because it goes into the path. The changelog is read from the v3
    // path in both shapes.
    const QUrl url = address(QStringLiteral("/rest/api/3/issue/%1/changelog")
                                 .arg(QString::fromLatin1(QUrl::toPercentEncoding(key))),
                             {{QStringLiteral("startAt"), QString::number(startAt)},
                              {QStringLiteral("maxResults"), QString::number(kChangelogPageSize)}});
    get(url, [this, key](const QByteArray &body) {
        QString error;
        auto page = JiraRestAnswers::changelogPage(body, &error);
        if (!page)
            return fail(tr("The history of %1 could not be read: %2").arg(key, error));
        mChangelog.append(page->changes);
        const qint64 next = page->startAt + page->entryCount;
        // For example, startAt 0 with 100 entries and total 230 asks next from 100. A page with no
        // entries that is not the last would repeat forever, so it fails instead.
        if (!page->isLast && next < page->total) {
            if (page->entryCount == 0)
                return fail(tr("Jira's history of %1 stops short of its end.").arg(key));
            return readChangelog(key, next);
        }
        JiraRestAnswers::sortChanges(mChangelog);
        // The complete, sorted changelog replaces the cut one that the search embedded. The key is
        // always in the index, because the cut list was built from indexed issues.
        mDownload.issues[mIssueIndex.value(key)].changes = std::move(mChangelog);
        mChangelog = {};
        mCutChangelogs.removeFirst();
        completeChangelogs();
    });
}

void JiraHistoryFetch::searchMembers(qint64 startAt, const QString &token)
{
    get(searchAddress(mRequest.memberQuery, false, startAt, token),
        [this, startAt, token](const QByteArray &body) { takeMemberPage(body, startAt, token); });
}

void JiraHistoryFetch::takeMemberPage(const QByteArray &body, qint64 startAt, const QString &token)
{
    QString error;
    const auto page = JiraRestAnswers::searchPage(body, &error);
    if (!page)
        return fail(tr("Jira's search answer could not be read: %1").arg(error));
    for (const JiraIssueRecord &issue : page->issues)
        mDownload.memberKeys.append(issue.key);
    Q_EMIT progressed(tr("Reading the query's issues"), mDownload.memberKeys.size(), page->total);
    if (searchOn(*page, startAt, token, &JiraHistoryFetch::searchMembers))
        return;
    // Duplicates are dropped only at the end, because an issue can show up on two pages while the
    // query's results shift.
    mDownload.memberKeys.removeDuplicates();
    Q_EMIT finished();
}

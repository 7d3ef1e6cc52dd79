/*
 * Runs one refresh. start() builds a history request for the site and query. When the store holds
 * a mark for them, the request is narrowed with changedSinceQuery, and it is then handed to a
 * JiraHistoryFetch this object owns. The fetch's progress and failures pass straight through. Its
 * finish calls store(), which saves the download under the time given at construction. Destroying
 * this object destroys the fetch, so its finish can no longer reach store().
 */
#include "FlowRefresh.h"

#include "ChangedSinceQuery.h"
#include "Log.h"

FlowRefresh::FlowRefresh(QNetworkAccessManager &network, FlowStore &store, QUrl site, QString query,
                         qint64 nowMsecs, QObject *parent)
    : QObject(parent)
    , mNetwork(network)
    , mStore(store)
    , mSite(std::move(site))
    , mQuery(std::move(query))
    , mNowMsecs(nowMsecs)
{
}

FlowRefresh::~FlowRefresh() = default;

QString FlowRefresh::siteKey(const QUrl &site)
{
    // Also drops the query, fragment and user info, so one site gets one key however its address
    // was typed, for example with credentials in it.
    QString key = site.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo |
                                QUrl::StripTrailingSlash)
                      .toString();
    return key;
}

void FlowRefresh::start()
{
    // The first refresh reads the whole query and leaves the member query empty. Later refreshes
    // read only the changed issues, and the full query still supplies the member keys.
    JiraHistoryRequest request{mSite, mQuery, {}};
    if (const auto mark = mStore.refreshMark(siteKey(mSite), mQuery)) {
        request.historyQuery = changedSinceQuery(mQuery, *mark);
        request.memberQuery = mQuery;
    }
    logLine(QStringLiteral("Flow refresh of \"%1\" on %2 reads \"%3\"")
                .arg(mQuery, siteKey(mSite), request.historyQuery));
    mFetch = std::make_unique<JiraHistoryFetch>(mNetwork, request);
    connect(mFetch.get(), &JiraHistoryFetch::progressed, this, &FlowRefresh::progressed);
    connect(mFetch.get(), &JiraHistoryFetch::failed, this, &FlowRefresh::failed);
    connect(mFetch.get(), &JiraHistoryFetch::finished, this, &FlowRefresh::store);
    mFetch->start();
}

void FlowRefresh::store()
{
    // mNowMsecs becomes the mark, so the next refresh reads changes since this one began, not
    // since it ended.
    FlowStore::Refresh refresh{siteKey(mSite), mQuery, mNowMsecs, mFetch->takeDownload()};
    const qsizetype read = refresh.download.issues.size();
    const qsizetype members = refresh.download.memberKeys.size();
    // Reports the storing step with a done of 0 and a total of -1.
    Q_EMIT progressed(tr("Storing %n issue(s)", nullptr, static_cast<int>(read)), 0, -1);
    QString error;
    // A store failure is reported with signInNeeded false.
    if (!mStore.save(refresh, &error))
        return Q_EMIT failed(error, false);
    Q_EMIT finished(read, members);
}

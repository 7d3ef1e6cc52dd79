/*
 * Chains asynchronous reads, one sprint at a time. start reads the board's sprints, and
 * takeSprints keeps the last closed sprints with dates. For each sprint, readNextSprint reads the
 * report and readHistories fetches the issue histories. takeHistories then saves the download,
 * builds the record and moves on. The first entry of mPending is always the sprint being read. A
 * failed fetch or save emits failed, and no next sprint is read.
 */
#include "SprintHistoryRefresh.h"

#include "FlowRefresh.h"
#include "FlowStore.h"
#include "Log.h"

namespace {

QString sprintQuery(qint64 sprintId)
{
    return QStringLiteral("sprint = %1").arg(sprintId);
}

// The sprint's issues now, and those the report names that left it.
QString historyQuery(qint64 sprintId, const QStringList &reportKeys)
{
    if (reportKeys.isEmpty())
        return sprintQuery(sprintId);
    // Report keys bring in issues that left the sprint and so no longer match "sprint = ID". For
    // sprint 42 naming AB-1 and AB-2, the query is "sprint = 42 OR issuekey in (AB-1, AB-2)".
    return sprintQuery(sprintId) +
           QStringLiteral(" OR issuekey in (%1)").arg(reportKeys.join(QStringLiteral(", ")));
}

} // namespace

SprintHistoryRefresh::SprintHistoryRefresh(QNetworkAccessManager &network, FlowStore &store,
                                           QUrl site, qint64 boardId, int sprintCount,
                                           qint64 nowMsecs, QTimeZone displayZone, QObject *parent)
    : QObject(parent)
    , mNetwork(network)
    , mStore(store)
    , mSite(std::move(site))
    , mBoardId(boardId)
    , mSprintCount(std::max(1, sprintCount))
    , mNowMsecs(nowMsecs)
    , mDisplayZone(std::move(displayZone))
{
}

SprintHistoryRefresh::~SprintHistoryRefresh() = default;

void SprintHistoryRefresh::start()
{
    Q_EMIT progressed(tr("Reading the board's sprints"), 0, -1);
    mAgileFetch = std::make_unique<AgileFetch>(mNetwork, mSite);
    connect(mAgileFetch.get(), &AgileFetch::failed, this, &SprintHistoryRefresh::failed);
    connect(mAgileFetch.get(), &AgileFetch::sprintsRead, this,
            [this](qint64, const QList<AgileSprint> &sprints) { takeSprints(sprints); });
    mAgileFetch->readSprints(mBoardId);
}

void SprintHistoryRefresh::takeSprints(const QList<AgileSprint> &sprints)
{
    for (const AgileSprint &sprint : sprints) {
        // Only closed sprints with both a start and a completion time can be replayed.
        if (sprint.isClosed() && sprint.startMsecs && sprint.completeMsecs)
            mPending.append(sprint);
    }
    if (mPending.size() > mSprintCount)
        mPending = mPending.mid(mPending.size() - mSprintCount);
    if (mPending.isEmpty())
        return Q_EMIT failed(tr("The board has no closed sprint."), false);
    // The next read replaces the fetch that is telling this: it goes once that has returned.
    QMetaObject::invokeMethod(this, &SprintHistoryRefresh::readNextSprint, Qt::QueuedConnection);
}

void SprintHistoryRefresh::readNextSprint()
{
    if (mPending.isEmpty())
        return Q_EMIT finished();
    const AgileSprint &sprint = mPending.constFirst();
    // done is the sprints finished so far, and total adds those still pending, so the total stays
    // the same through the run.
    Q_EMIT progressed(tr("Reading %1").arg(sprint.name), mRecords.size(),
                      mRecords.size() + mPending.size());
    mAgileFetch = std::make_unique<AgileFetch>(mNetwork, mSite);
    connect(mAgileFetch.get(), &AgileFetch::failed, this, &SprintHistoryRefresh::failed);
    connect(mAgileFetch.get(), &AgileFetch::sprintChartRead, this,
            &SprintHistoryRefresh::readHistories);
    mAgileFetch->readSprintChart(mBoardId, sprint.id, mDisplayZone);
}

void SprintHistoryRefresh::readHistories(const JiraSprintChart &chart)
{
    const qint64 sprintId = mPending.constFirst().id;
    JiraHistoryRequest request{mSite, historyQuery(sprintId, chart.keys()), sprintQuery(sprintId)};
    mHistoryFetch = std::make_unique<JiraHistoryFetch>(mNetwork, request);
    connect(mHistoryFetch.get(), &JiraHistoryFetch::failed, this, &SprintHistoryRefresh::failed);
    connect(mHistoryFetch.get(), &JiraHistoryFetch::finished, this,
            [this, chart] { takeHistories(chart); });
    mHistoryFetch->start();
}

void SprintHistoryRefresh::takeHistories(const JiraSprintChart &chart)
{
    // Taken off only now, so the sprint stays first in mPending throughout its reads.
    const AgileSprint sprint = mPending.takeFirst();
    // Stored under the plain sprint query, not under the broader query it was fetched with.
    FlowStore::Refresh refresh{FlowRefresh::siteKey(mSite), sprintQuery(sprint.id), mNowMsecs,
                               mHistoryFetch->takeDownload()};
    QString error;
    // A failed save ends the run before this sprint gets a record.
    if (!mStore.save(refresh, &error))
        return Q_EMIT failed(error, false);
    const JiraHistoryDownload &download = refresh.download;
    const QStringList &members = download.memberKeys;
    SprintHistoryInput input{{sprint.id, sprint.name, *sprint.startMsecs, *sprint.completeMsecs},
                             download.issues,
                             QSet<QString>(members.cbegin(), members.cend()),
                             chart.pointsNow};
    SprintRecord record;
    // The store's status roles for the site decide which status at completion counts as done.
    record.history = SprintHistory::of(input, mStore.roles(refresh.site));
    record.differences = SprintCheck::differences(record.history, chart);
    if (!record.differences.isEmpty())
        logLine(QStringLiteral("Sprint %1: %2 issue(s) differ from Jira's sprint report")
                    .arg(sprint.name)
                    .arg(record.differences.size()));
    mRecords.append(record);
    readNextSprint();
}

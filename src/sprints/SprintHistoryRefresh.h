// Reads what happened in a board's last closed sprints: the board's sprints, then for each of the
// last ones Jira's sprint report and the histories of the issues in the sprint now or named by
// the report ("sprint = ID"), which go to the store like any query's. Each sprint's history is
// worked out from those histories and checked against the report. Destroying it stops it; a
// stopped or failed refresh writes nothing more.
#pragma once

#include "AgileFetch.h"
#include "JiraHistoryFetch.h"
#include "SprintCheck.h"
#include "SprintHistory.h"

#include <QList>
#include <QObject>
#include <QTimeZone>
#include <QUrl>

#include <memory>

class FlowStore;
class QNetworkAccessManager;

struct SprintRecord
{
    SprintHistory history;
    // Where Jira's sprint report says otherwise.
    QList<SprintDifference> differences;
};

class SprintHistoryRefresh final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SprintHistoryRefresh)

public:
    static constexpr int kDefaultSprintCount = 8;

    // store: where the sprints' histories are kept, and whose status roles decide what is done.
    SprintHistoryRefresh(QNetworkAccessManager &network, FlowStore &store, QUrl site,
                         qint64 boardId, int sprintCount, qint64 nowMsecs,
                         QTimeZone displayZone = QTimeZone::systemTimeZone(),
                         QObject *parent = nullptr);
    ~SprintHistoryRefresh() override;

    void start();
    // Oldest first, once finished.
    const QList<SprintRecord> &records() const { return mRecords; }

Q_SIGNALS:
    void progressed(const QString &step, qint64 done, qint64 total);
    void finished();
    void failed(const QString &message, bool signInNeeded);

private:
    void takeSprints(const QList<AgileSprint> &sprints);
    void readNextSprint();
    void readHistories(const JiraSprintChart &chart);
    void takeHistories(const JiraSprintChart &chart);

    QNetworkAccessManager &mNetwork;
    FlowStore &mStore;
    QUrl mSite;
    qint64 mBoardId;
    int mSprintCount;
    qint64 mNowMsecs;
    QTimeZone mDisplayZone;
    std::unique_ptr<AgileFetch> mAgileFetch;
    std::unique_ptr<JiraHistoryFetch> mHistoryFetch;
    QList<AgileSprint> mPending;
    QList<SprintRecord> mRecords;
};

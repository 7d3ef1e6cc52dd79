// One refresh of a query's histories: reads from Jira what changed since the last refresh (all
// of it the first time) and the query's keys, then writes it to the store in one go. Destroying
// it stops it, and then nothing is written.
#pragma once

#include "FlowStore.h"
#include "JiraHistoryFetch.h"

#include <QObject>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

class FlowRefresh final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FlowRefresh)

public:
    FlowRefresh(QNetworkAccessManager &network, FlowStore &store, QUrl site, QString query,
                qint64 nowMsecs, QObject *parent = nullptr);
    ~FlowRefresh() override;

    // The store's key for a site: its address without a closing slash.
    static QString siteKey(const QUrl &site);
    void start();

Q_SIGNALS:
    void progressed(const QString &step, qint64 done, qint64 total);
    // Written: issues read with their histories, and the issues of the query now.
    void finished(qsizetype issuesRead, qsizetype issuesInQuery);
    void failed(const QString &message, bool signInNeeded);

private:
    void store();

    QNetworkAccessManager &mNetwork;
    FlowStore &mStore;
    QUrl mSite;
    QString mQuery;
    qint64 mNowMsecs;
    std::unique_ptr<JiraHistoryFetch> mFetch;
};

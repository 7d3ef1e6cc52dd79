// The Flow window (View > Flow Metrics): a query's cycle times, their percentiles, the age of
// the work in progress and the throughput per week, from the histories Jira keeps. A refresh
// reads them through Jira's REST API with the browser window's session into the local store.
#pragma once

#include "FlowCharts.h"
#include "FlowFigures.h"
#include "FlowRefresh.h"
#include "FlowStore.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class BrevantModel;
class QChartView;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

class FlowWC final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FlowWC)

public:
    // The store lives at storePath; network carries the browser's session.
    FlowWC(BrevantModel &model, QNetworkAccessManager &network, QString storePath,
           QWidget *parent = nullptr);
    ~FlowWC() override;

    // Brings the window to the front with the main window's query, unless a refresh runs.
    void present();
    void refresh();
    void stop();
    bool isRefreshing() const { return mRefresh != nullptr; }
    // Saves the chart on show as a PNG image; false, and says so, when it cannot.
    bool saveChart(const QString &path);
    const FlowFigures &figures() const { return mFigures; }
    FlowPeriod period() const;
    QString figuresText() const;
    QString tableText() const;

Q_SIGNALS:
    // A refresh finished, failed or was stopped.
    void refreshEnded();

private:
    QWidget *createQueryBar();
    void addQueryRow(QGridLayout *grid);
    // The period, its dates, the progress and the message below the query.
    void addPeriodRow(QGridLayout *grid);
    void connectQueryBar();
    QWidget *createFigures();
    QWidget *createButtons();
    QWidget *createRules();
    QTableWidget *createTable(const QStringList &titles);
    FlowStore *store();
    QString siteKey() const;
    void periodChosen();
    void analyse();
    void showFigures();
    void showCharts();
    void showTables();
    void showStatuses();
    void chooseRole(const QString &statusId, int choice);
    void setChart(QChartView *view, QChart *chart);
    void connectIssues(const FlowCharts::IssueChart &chart, bool aging);
    QString issueAt(const QPointF &point, bool aging) const;
    void showProgress(const QString &step, qint64 done, qint64 total);
    void endRefresh(const QString &message);
    void say(const QString &message);
    void copy(const QString &text, const QString &copied);
    void askAndSaveChart();

    BrevantModel &bv;
    QNetworkAccessManager &mNetwork;
    QString mStorePath;
    std::unique_ptr<FlowStore> mStore;
    QPointer<FlowRefresh> mRefresh;
    FlowFigures mFigures;
    QStringList mAgingStatusIds;
    QHash<QString, QString> mStatusNames;
    QLineEdit *mQuery = nullptr;
    QComboBox *mPeriodChoice = nullptr;
    QDateEdit *mFrom = nullptr;
    QDateEdit *mTo = nullptr;
    QPushButton *mRefreshButton = nullptr;
    QPushButton *mStopButton = nullptr;
    QPushButton *mSignInButton = nullptr;
    QProgressBar *mProgress = nullptr;
    QLabel *mMessage = nullptr;
    QLabel *mIssueCount = nullptr;
    QLabel *mDoneCount = nullptr;
    QLabel *mMedian = nullptr;
    QLabel *mPercentile85 = nullptr;
    QLabel *mPercentile95 = nullptr;
    QTabWidget *mTabs = nullptr;
    QChartView *mCycleChart = nullptr;
    QChartView *mAgingChart = nullptr;
    QChartView *mThroughputChart = nullptr;
    QTableWidget *mDoneTable = nullptr;
    QTableWidget *mAgingTable = nullptr;
    QTableWidget *mStatusTable = nullptr;
};

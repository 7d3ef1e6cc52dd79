// The Sprints window (View > Sprint History): what was committed, added, removed, completed and
// carried over in a board's last closed sprints, read from Jira with the browser window's
// session and checked against Jira's own sprint report; a chart of it with the completion ratio
// and its trend; and a Monte Carlo forecast drawn from the sprints' completed counts.
#pragma once

#include "AgileFetch.h"
#include "FlowStore.h"
#include "SprintForecast.h"
#include "SprintHistoryRefresh.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class BrevantModel;
class QChart;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

class SprintsWC final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SprintsWC)

public:
    // The store lives at storePath; network carries the browser's session.
    SprintsWC(BrevantModel &model, QNetworkAccessManager &network, QString storePath,
              QWidget *parent = nullptr);
    ~SprintsWC() override;

    // Brings the window to the front and reads the site's boards if it has none yet.
    void present();
    void readBoards();
    void refresh();
    void stop();
    bool isBusy() const { return mRefresh || mBoardFetch; }
    const QList<SprintRecord> &records() const { return mRecords; }
    QString tableText() const;
    // Saves the chart as a PNG image; false, and says so, when it cannot.
    bool saveChart(const QString &path);
    // Answers both questions of the forecast with the numbers in the window.
    void forecast();
    // Where a forecast drawn from weeks finds each whole week's done issues: the cycle-time
    // window's figures.
    void setWeeklyThroughput(std::function<QList<qint64>()> weeks) { mWeeks = std::move(weeks); }

Q_SIGNALS:
    // Boards were read, or a refresh finished, failed or was stopped.
    void readingEnded();

private:
    QWidget *createBoardBar();
    QWidget *createButtons();
    QWidget *createForecast();
    FlowStore *store();
    void showBoards(const QList<AgileBoard> &boards);
    void showRecords();
    void showTable();
    void showChart();
    bool drawsFromWeeks() const;
    QList<qint64> drawnCounts() const;
    qint64 periodsUntilDate() const;
    void showHistogram(const ForecastAnswer &answer);
    void setChart(QChartView *view, QChart *chart);
    void endReading(const QString &message, bool signInNeeded = false);
    void say(const QString &message);
    void askAndSaveChart();

    BrevantModel &bv;
    QNetworkAccessManager &mNetwork;
    QString mStorePath;
    std::unique_ptr<FlowStore> mStore;
    std::unique_ptr<AgileFetch> mBoardFetch;
    QPointer<SprintHistoryRefresh> mRefresh;
    QList<SprintRecord> mRecords;
    QComboBox *mBoard = nullptr;
    QSpinBox *mSprintCount = nullptr;
    QPushButton *mRefreshButton = nullptr;
    QPushButton *mStopButton = nullptr;
    QPushButton *mSignInButton = nullptr;
    QLabel *mMessage = nullptr;
    QLabel *mTrend = nullptr;
    QTabWidget *mTabs = nullptr;
    QTableWidget *mTable = nullptr;
    QChartView *mChart = nullptr;
    std::function<QList<qint64>()> mWeeks;
    QComboBox *mDrawFrom = nullptr;
    QSpinBox *mItems = nullptr;
    QDateEdit *mByDate = nullptr;
    QSpinBox *mSeed = nullptr;
    QSpinBox *mTrials = nullptr;
    QLabel *mPeriodsAnswer = nullptr;
    QLabel *mItemsAnswer = nullptr;
    QChartView *mHistogram = nullptr;
};

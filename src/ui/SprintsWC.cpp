/*
 * Builds the Sprint History window and drives its readings and forecast. Read Boards runs an
 * AgileFetch that fills the board list, and Refresh runs a SprintHistoryRefresh that fills
 * mRecords, from which the table, the bar-and-line chart and the trend line are redrawn. Only one
 * reading runs at a time: isBusy holds while mBoardFetch or mRefresh exists, and endReading
 * releases both, resets the buttons and emits readingEnded. The forecast builds a SprintForecast
 * from either each sprint's completed count or the weekly counts handed in through
 * setWeeklyThroughput, and answers how many periods the items need and how many items fit before
 * the date. The history store is opened only when a refresh first needs it.
 */
#include "SprintsWC.h"

#include "BrevantModel.h"
#include "FlowRefresh.h"
#include "Log.h"
#include "SprintHistoryText.h"
#include "WeeklyThroughput.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Upper bound of the spin box that picks how many closed sprints a refresh reads.
constexpr int kMostSprints = 52;
constexpr int kDefaultItems = 40;
// Upper bound of the trials spin box; its lower bound is 100.
constexpr int kMostTrials = 1000000;

// A read-only table cell: the flags leave out Qt::ItemIsEditable, so text can be selected but not
// changed.
QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

// One bar per record, in record order, so bar i sits over the sprint name at category i in
// showChart. category is a pointer to a SprintTally member; passing &SprintTally::added, for
// instance, reads counts.added of each record.
QBarSet *barSet(const QString &name, const QList<SprintRecord> &records,
                qint64 SprintTally::*category)
{
    auto *set = new QBarSet(name);
    for (const SprintRecord &record : records)
        set->append(static_cast<qreal>(record.history.counts.*category));
    return set;
}

} // namespace

SprintsWC::SprintsWC(BrevantModel &model, QNetworkAccessManager &network, QString storePath,
                     QWidget *parent)
    : QWidget(parent, Qt::Window)
    , bv(model)
    , mNetwork(network)
    , mStorePath(std::move(storePath))
{
    setObjectName(QStringLiteral("sprintsWindow"));
    setWindowTitle(tr("Sprint History"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createBoardBar());
    mMessage = new QLabel;
    mMessage->setObjectName(QStringLiteral("sprintsMessage"));
    mMessage->setWordWrap(true);
    layout->addWidget(mMessage);
    mTabs = new QTabWidget;
    mTable = new QTableWidget(0, 0);
    mTable->setObjectName(QStringLiteral("sprintsTable"));
    mTable->verticalHeader()->hide();
    mChart = new QChartView;
    mChart->setObjectName(QStringLiteral("sprintsChart"));
    mChart->setMinimumHeight(260);
    mTabs->addTab(mChart, tr("Chart"));
    mTabs->addTab(mTable, tr("Table"));
    layout->addWidget(mTabs, 1);
    mTrend = new QLabel;
    mTrend->setObjectName(QStringLiteral("sprintsTrend"));
    layout->addWidget(mTrend);
    layout->addWidget(createButtons());
    layout->addWidget(createForecast());
    resize(900, 760);
}

SprintsWC::~SprintsWC() = default;

QWidget *SprintsWC::createBoardBar()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    mBoard = new QComboBox;
    mBoard->setObjectName(QStringLiteral("sprintsBoard"));
    mBoard->setMinimumContentsLength(24);
    mSprintCount = new QSpinBox;
    mSprintCount->setObjectName(QStringLiteral("sprintsCount"));
    mSprintCount->setRange(1, kMostSprints);
    // The range is set before the value, so the default is clamped into 1 to kMostSprints.
    mSprintCount->setValue(SprintHistoryRefresh::kDefaultSprintCount);
    mSprintCount->setSuffix(tr(" closed sprints"));
    auto *reload = new QPushButton(tr("Read &Boards"));
    reload->setObjectName(QStringLiteral("sprintsReadBoards"));
    mRefreshButton = new QPushButton(tr("&Refresh"));
    mRefreshButton->setObjectName(QStringLiteral("sprintsRefresh"));
    mStopButton = new QPushButton(tr("Stop"));
    mStopButton->setObjectName(QStringLiteral("sprintsStop"));
    // Enabled only while a refresh runs: refresh turns it on and endReading turns it off.
    mStopButton->setEnabled(false);
    mSignInButton = new QPushButton(tr("Sign In…"));
    mSignInButton->setObjectName(QStringLiteral("sprintsSignIn"));
    // Shown only when endReading is called with signInNeeded true; the next refresh hides it
    // again.
    mSignInButton->hide();
    row->addWidget(new QLabel(tr("Board:")));
    row->addWidget(mBoard, 1);
    row->addWidget(reload);
    row->addWidget(mSprintCount);
    row->addWidget(mRefreshButton);
    row->addWidget(mStopButton);
    row->addWidget(mSignInButton);
    connect(reload, &QPushButton::clicked, this, &SprintsWC::readBoards);
    connect(mRefreshButton, &QPushButton::clicked, this, &SprintsWC::refresh);
    connect(mStopButton, &QPushButton::clicked, this, &SprintsWC::stop);
    connect(mSignInButton, &QPushButton::clicked, this, [this] { bv.jiraLogin(); });
    return bar;
}

QWidget *SprintsWC::createButtons()
{
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    auto *copy = new QPushButton(tr("Copy as &Text"));
    copy->setObjectName(QStringLiteral("sprintsCopy"));
    auto *save = new QPushButton(tr("Save &Chart as PNG…"));
    save->setObjectName(QStringLiteral("sprintsSaveChart"));
    row->addWidget(copy);
    row->addStretch(1);
    row->addWidget(save);
    // The status line tells whether the clipboard took the tab-separated table text.
    connect(copy, &QPushButton::clicked, this, [this] {
        say(bv.writeToPasteBoard(tableText()) ? tr("The table was copied for a spreadsheet.")
                                              : tr("Nothing could be put on the clipboard."));
    });
    connect(save, &QPushButton::clicked, this, &SprintsWC::askAndSaveChart);
    return buttons;
}

QWidget *SprintsWC::createForecast()
{
    auto *group = new QGroupBox(tr("Forecast"));
    auto *columns = new QHBoxLayout(group);
    auto *form = new QFormLayout;
    mDrawFrom = new QComboBox;
    mDrawFrom->setObjectName(QStringLiteral("forecastDrawFrom"));
    mDrawFrom->addItem(tr("Completed per sprint, of these sprints"));
    // A board without sprints still has a pace: its done issues per week.
    mDrawFrom->addItem(tr("Done per week, of the Cycle Time window's period"));
    mItems = new QSpinBox;
    mItems->setObjectName(QStringLiteral("forecastItems"));
    mItems->setRange(1, 100000);
    mItems->setValue(kDefaultItems);
    // The default target date is 42 days, six weeks, from today.
    mByDate = new QDateEdit(QDate::currentDate().addDays(42));
    mByDate->setObjectName(QStringLiteral("forecastDate"));
    mByDate->setCalendarPopup(true);
    mByDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    mSeed = new QSpinBox;
    mSeed->setObjectName(QStringLiteral("forecastSeed"));
    // The range starts at zero, so the value is never negative and forecast's cast to quint32
    // keeps it unchanged.
    mSeed->setRange(0, std::numeric_limits<int>::max());
    // A new seed per window; the user fixes one by typing it, to repeat a forecast.
    mSeed->setValue(static_cast<int>(QRandomGenerator::global()->bounded(1000000)));
    mTrials = new QSpinBox;
    mTrials->setObjectName(QStringLiteral("forecastTrials"));
    mTrials->setRange(100, kMostTrials);
    mTrials->setSingleStep(1000);
    mTrials->setValue(SprintForecast::kDefaultTrials);
    auto *run = new QPushButton(tr("&Forecast"));
    run->setObjectName(QStringLiteral("forecastRun"));
    mPeriodsAnswer = new QLabel(QStringLiteral("–"));
    mPeriodsAnswer->setObjectName(QStringLiteral("forecastPeriods"));
    mPeriodsAnswer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mItemsAnswer = new QLabel(QStringLiteral("–"));
    mItemsAnswer->setObjectName(QStringLiteral("forecastItemsByDate"));
    mItemsAnswer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(tr("Draw from:"), mDrawFrom);
    form->addRow(tr("Items to do:"), mItems);
    form->addRow(tr("Needed for them:"), mPeriodsAnswer);
    form->addRow(tr("Done by:"), mByDate);
    form->addRow(tr("Items done by then:"), mItemsAnswer);
    form->addRow(tr("Seed:"), mSeed);
    form->addRow(tr("Trials:"), mTrials);
    form->addRow(run);
    columns->addLayout(form);
    mHistogram = new QChartView;
    mHistogram->setObjectName(QStringLiteral("forecastHistogram"));
    mHistogram->setMinimumSize(320, 200);
    columns->addWidget(mHistogram, 1);
    connect(run, &QPushButton::clicked, this, &SprintsWC::forecast);
    return group;
}

// Opens the store on first use and keeps it. When opening fails, mStore stays null, so each later
// call tries again and reports the error again; callers must handle a null result.
FlowStore *SprintsWC::store()
{
    if (!mStore) {
        QString error;
        mStore = FlowStore::open(mStorePath, &error);
        if (!mStore)
            say(tr("The store of histories cannot be used: %1").arg(error));
    }
    return mStore.get();
}

// Boards are read only while the list is empty and nothing is being read, so presenting the window
// again keeps the current list and selection.
void SprintsWC::present()
{
    show();
    raise();
    activateWindow();
    if (mBoard->count() == 0 && !isBusy())
        readBoards();
}

// Returns silently while busy. Creating mBoardFetch makes isBusy true until endReading runs,
// either from showBoards or from the fetch's failed signal, and Refresh stays disabled in between.
void SprintsWC::readBoards()
{
    if (isBusy())
        return;
    const QUrl site = bv.jiraSite();
    if (site.isEmpty())
        return say(tr("No Jira address: the site file names no Jira page."));
    mBoardFetch = std::make_unique<AgileFetch>(mNetwork, site);
    connect(mBoardFetch.get(), &AgileFetch::boardsRead, this, &SprintsWC::showBoards);
    connect(mBoardFetch.get(), &AgileFetch::failed, this, &SprintsWC::endReading);
    mRefreshButton->setEnabled(false);
    say(tr("Reading the boards…"));
    mBoardFetch->readBoards();
}

// The current board id is read before clear(), which would drop it. Only scrum boards are listed.
// findData gives -1 when the old board is gone, and std::max turns that into 0, the first board; a
// board with id 12 that moves from index 1 to index 3 stays selected.
void SprintsWC::showBoards(const QList<AgileBoard> &boards)
{
    const qint64 chosen = mBoard->currentData().toLongLong();
    mBoard->clear();
    for (const AgileBoard &board : boards) {
        if (board.type == QLatin1String("scrum"))
            mBoard->addItem(board.name, board.id);
    }
    mBoard->setCurrentIndex(std::max(0, mBoard->findData(chosen)));
    // This ends the board reading; endReading disconnects and releases mBoardFetch.
    endReading(
        mBoard->count() == 0
            ? tr("No board of this site has sprints (boards without sprints are not listed).")
            : tr("%n board(s) with sprints.", nullptr, mBoard->count()));
}

// Needs a chosen board and an open store. The refresh is parented to this window and held in a
// QPointer, so mRefresh becomes null if the object is destroyed. It gets the current time and the
// system time zone.
void SprintsWC::refresh()
{
    if (isBusy())
        return;
    if (mBoard->currentIndex() < 0)
        return say(tr("Choose a board first; Read Boards lists them."));
    FlowStore *historyStore = store();
    if (!historyStore)
        return;
    mRefresh = new SprintHistoryRefresh(mNetwork, *historyStore, bv.jiraSite(),
                                        mBoard->currentData().toLongLong(), mSprintCount->value(),
                                        QDateTime::currentMSecsSinceEpoch(),
                                        QTimeZone::systemTimeZone(), this);
    connect(mRefresh, &SprintHistoryRefresh::progressed, this,
            [this](const QString &step) { say(step + QStringLiteral("…")); });
    connect(mRefresh, &SprintHistoryRefresh::failed, this, &SprintsWC::endReading);
    // The records are copied out before endReading disconnects the refresh and schedules its
    // deletion.
    connect(mRefresh, &SprintHistoryRefresh::finished, this, [this] {
        mRecords = mRefresh->records();
        showRecords();
        endReading(tr("%n closed sprint(s) read.", nullptr, static_cast<int>(mRecords.size())));
    });
    mRefreshButton->setEnabled(false);
    mStopButton->setEnabled(true);
    mSignInButton->hide();
    mRefresh->start();
}

// Because endReading disconnects the refresh, anything it would still report is ignored.
void SprintsWC::stop()
{
    if (!isBusy())
        return;
    endReading(tr("Stopped; nothing more was read."));
}

// Every reading, successful, failed or stopped, ends here, and this is the only place mBoardFetch
// and mRefresh are cleared, so Refresh is re-enabled and readingEnded is emitted once per reading.
void SprintsWC::endReading(const QString &message, bool signInNeeded)
{
    // Let go once the signal that brought us here has returned; until then it says nothing.
    if (mRefresh) {
        mRefresh->disconnect(this);
        mRefresh->deleteLater();
    }
    // Cleared at once so isBusy turns false now, even though the object lives on until the event
    // loop deletes it.
    mRefresh = nullptr;
    if (mBoardFetch) {
        mBoardFetch->disconnect(this);
        // release() hands the fetch to deleteLater; resetting the unique_ptr would delete it while
        // its own signal may still be on the stack.
        mBoardFetch.release()->deleteLater();
    }
    mRefreshButton->setEnabled(true);
    mStopButton->setEnabled(false);
    mSignInButton->setVisible(signInNeeded);
    say(message);
    Q_EMIT readingEnded();
}

void SprintsWC::say(const QString &message)
{
    mMessage->setText(message);
}

// ratioTrend returns no value without two sprints that have commitments, and the message then says
// so. Sprints with a non-empty differences list are counted and the count is added to the trend
// text.
void SprintsWC::showRecords()
{
    showTable();
    showChart();
    const auto trend = SprintHistoryText::ratioTrend(mRecords);
    mTrend->setText(trend ? tr("Completion ratio trend: %1 percentage points per sprint.")
                                .arg(QLocale().toString(*trend, 'f', 1))
                          : tr("Completion ratio trend: needs two sprints with commitments."));
    qsizetype differing = 0;
    for (const SprintRecord &record : std::as_const(mRecords))
        differing += record.differences.isEmpty() ? 0 : 1;
    if (differing > 0)
        mTrend->setText(mTrend->text() + QLatin1Char(' ') +
                        tr("%n sprint(s) differ from Jira's sprint report: see the table.", nullptr,
                           static_cast<int>(differing)));
}

// The points column appears only when any record has points, and the same flag goes to each row so
// cells match the titles. clear() empties the items and headers before the table is resized to the
// records.
void SprintsWC::showTable()
{
    const bool withPoints = SprintHistoryText::anyPoints(mRecords);
    const QStringList titles = SprintHistoryText::titles(withPoints);
    mTable->clear();
    mTable->setColumnCount(static_cast<int>(titles.size()));
    mTable->setHorizontalHeaderLabels(titles);
    mTable->setRowCount(static_cast<int>(mRecords.size()));
    for (int r = 0; r < mRecords.size(); ++r) {
        const QStringList cells =
            SprintHistoryText::row(mRecords.at(r), withPoints, QTimeZone::systemTimeZone());
        for (int c = 0; c < cells.size(); ++c)
            mTable->setItem(r, c, cell(cells.at(c)));
    }
    mTable->resizeColumnsToContents();
}

// The line series uses each record's index as x, so its points line up with the bar categories.
// Sprints without a completion ratio get no point, leaving a gap. A ratio of 0.85 is drawn at 85
// on the right-hand axis.
void SprintsWC::showChart()
{
    auto *chart = new QChart;
    chart->setTitle(tr("Committed and completed per sprint, with what was added and removed"));
    auto *bars = new QBarSeries;
    bars->append(barSet(tr("Committed"), mRecords, &SprintTally::committed));
    bars->append(barSet(tr("Completed"), mRecords, &SprintTally::completed));
    bars->append(barSet(tr("Added"), mRecords, &SprintTally::added));
    bars->append(barSet(tr("Removed"), mRecords, &SprintTally::removed));
    chart->addSeries(bars);
    auto *ratio = new QLineSeries;
    ratio->setName(tr("Completion ratio (%)"));
    QStringList names;
    for (int index = 0; index < mRecords.size(); ++index) {
        names.append(mRecords.at(index).history.sprint.name);
        if (const auto value = mRecords.at(index).history.completionRatio())
            ratio->append(index, *value * 100);
    }
    chart->addSeries(ratio);
    auto *sprints = new QBarCategoryAxis;
    sprints->append(names);
    chart->addAxis(sprints, Qt::AlignBottom);
    auto *counts = new QValueAxis;
    counts->setLabelFormat(QStringLiteral("%d"));
    counts->setTitleText(tr("Issues"));
    chart->addAxis(counts, Qt::AlignLeft);
    // More can be completed than was committed, when added work is done too.
    double highest = 100;
    for (const QPointF &point : ratio->points())
        highest = std::max(highest, point.y());
    auto *percent = new QValueAxis;
    percent->setRange(0, highest);
    percent->setTitleText(tr("Completion (%)"));
    chart->addAxis(percent, Qt::AlignRight);
    bars->attachAxis(sprints);
    bars->attachAxis(counts);
    ratio->attachAxis(sprints);
    ratio->attachAxis(percent);
    counts->applyNiceNumbers();
    // Whole issues only: a tick between two counts would repeat its neighbour's label.
    counts->setTickType(QValueAxis::TicksDynamic);
    counts->setTickAnchor(0);
    // About five ticks, but at least one issue apart: a maximum of 12 gives ceil(2.4) = 3, with
    // ticks at 0, 3, 6, 9 and 12; a maximum of 3 gives an interval of 1.
    counts->setTickInterval(std::max<qreal>(1, std::ceil(counts->max() / 5)));
    setChart(mChart, chart);
}

// QChartView::setChart releases ownership of the previous chart without deleting it, so it is
// deleted here after the swap. On the first call the old chart pointer is null.
void SprintsWC::setChart(QChartView *view, QChart *chart)
{
    QChart *old = view->chart();
    view->setChart(chart);
    view->setAccessibleDescription(chart->title());
    delete old;
}

QString SprintsWC::tableText() const
{
    return SprintHistoryText::table(mRecords, QTimeZone::systemTimeZone());
}

// Index 1 is the second entry of the Draw from list, the weekly pace.
bool SprintsWC::drawsFromWeeks() const
{
    return mDrawFrom->currentIndex() == 1;
}

// Without a weekly source set by setWeeklyThroughput, drawing from weeks yields an empty list.
// Otherwise the list holds each sprint's completed count, in record order.
QList<qint64> SprintsWC::drawnCounts() const
{
    if (drawsFromWeeks())
        return mWeeks ? mWeeks() : QList<qint64>();
    QList<qint64> completed;
    for (const SprintRecord &record : std::as_const(mRecords))
        completed.append(record.history.counts.completed);
    return completed;
}

// Counts whole weeks, or sprints of the records' typical length, from today to the chosen date.
// This sets how many periods the second forecast question covers.
qint64 SprintsWC::periodsUntilDate() const
{
    if (drawsFromWeeks())
        return WeeklyThroughput::weeksBetween(QDate::currentDate(), mByDate->date());
    return SprintHistoryText::sprintsBetween(QDate::currentDate(), mByDate->date(),
                                             SprintHistoryText::typicalSprintDays(mRecords));
}

// One SprintForecast, with the same counts, seed and trials, answers both questions, so a fixed
// seed repeats both answers. An empty periods answer gets the message for its source, and only a
// periods answer draws the histogram.
void SprintsWC::forecast()
{
    const bool weeks = drawsFromWeeks();
    const SprintForecast model(drawnCounts(), static_cast<quint32>(mSeed->value()),
                               mTrials->value());
    const auto periods = model.periodsFor(mItems->value());
    const qint64 ahead = periodsUntilDate();
    const auto items = model.itemsIn(ahead);
    const QString nothingDone = weeks ? tr("No forecast: no whole week of the Cycle Time window "
                                           "has anything done; refresh it over a longer period.")
                                      : tr("No forecast: no sprint read has completed anything.");
    mPeriodsAnswer->setText(
        periods ? SprintHistoryText::periodsAnswer(*periods, weeks ? tr("weeks") : tr("sprints"))
                : nothingDone);
    // The number is passed both for plural choice and as %1, so the sentence reads, for example, 6
    // week(s): followed by the items answer.
    const QString aheadText =
        weeks ? tr("%1 week(s): ", nullptr, static_cast<int>(ahead)).arg(ahead)
              : tr("%1 sprint(s): ", nullptr, static_cast<int>(ahead)).arg(ahead);
    mItemsAnswer->setText(
        items   ? aheadText + SprintHistoryText::itemsAnswer(*items)
        : weeks ? tr("No forecast: refresh the Cycle Time window over whole weeks first.")
                : tr("No forecast: refresh a board's sprints first."));
    if (periods)
        showHistogram(*periods);
}

// One bar per histogram entry, in the histogram's iteration order, with the key as its category
// label and its trial count as its height.
void SprintsWC::showHistogram(const ForecastAnswer &answer)
{
    auto *chart = new QChart;
    chart->setTitle(drawsFromWeeks() ? tr("Trials per number of weeks needed")
                                     : tr("Trials per number of sprints needed"));
    auto *set = new QBarSet(tr("Trials"));
    QStringList labels;
    for (auto it = answer.histogram.cbegin(); it != answer.histogram.cend(); ++it) {
        set->append(static_cast<qreal>(it.value()));
        labels.append(QString::number(it.key()));
    }
    auto *series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto *axis = new QBarCategoryAxis;
    axis->append(labels);
    chart->addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
    auto *trials = new QValueAxis;
    trials->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(trials, Qt::AlignLeft);
    series->attachAxis(trials);
    chart->legend()->hide();
    setChart(mHistogram, chart);
}

// Grabs the chart view as it is drawn on screen. An empty image or a failed PNG write is logged
// and reported, and the method returns false.
bool SprintsWC::saveChart(const QString &path)
{
    const QPixmap image = mChart->grab();
    if (image.isNull() || !image.save(path, "PNG")) {
        logLine(QStringLiteral("The sprint chart could not be saved as %1").arg(path));
        say(tr("The chart could not be saved as %1.").arg(path));
        return false;
    }
    say(tr("Chart saved as %1.").arg(path));
    return true;
}

// A cancelled dialog returns an empty path, and then nothing is saved or said.
void SprintsWC::askAndSaveChart()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save Chart as PNG"),
                                                      QStringLiteral("sprint-history.png"),
                                                      tr("PNG images (*.png)"));
    if (!path.isEmpty())
        saveChart(path);
}

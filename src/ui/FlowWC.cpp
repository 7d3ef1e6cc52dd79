/*
 * A window that measures the flow of the work a JQL query finds, from issue histories kept in a
 * local store. Refresh starts a FlowRefresh that fills the store from Jira and reports progress;
 * when it finishes, fails or is stopped, endRefresh drops it and analyse runs again. Analyse reads
 * the site's issues, statuses and roles from the store, computes the figures for the chosen period
 * into mFigures, then rebuilds the labels, charts, tables and Statuses tab. Hover and click on a
 * chart point find their issue again through mFigures and mAgingStatusIds.
 */
#include "FlowWC.h"

#include "BrevantModel.h"
#include "FlowRefresh.h"
#include "FlowText.h"
#include "Log.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QDateTime>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double kDay = 24.0 * 60 * 60 * 1000;
// Weeks back from today; 0 for all the done work there is, -1 for the dates chosen.
constexpr int kAllDoneWork = 0;
// These values are stored as the period box's item data beside the week counts; period() and
// analyse tell them apart from a count because they are 0 or negative.
constexpr int kChosenDates = -1;

// Shown through tr in the Rules tab, so the whole text can be translated as one piece.
const char *const kRules =
    "<h3>How the figures are made</h3>"
    "<p>Refresh reads the query's issues and their whole status histories from Jira, with the "
    "session you signed in to in the browser window. The first refresh of a query reads it "
    "whole; later ones read what changed since (less a day) and which issues the query finds "
    "now.</p><ul>"
    "<li><b>Started</b>: the first move into a status that starts work (by default a status of "
    "Jira's category <i>In Progress</i>). An issue made in such a status started when it was "
    "made.</li>"
    "<li><b>Done</b>: the start of the issue's final, unbroken stay in statuses that finish work "
    "(by default the category <i>Done</i>). Done → Closed does not move it; an issue reopened and "
    "not done again is not done.</li>"
    "<li><b>Cycle days</b>: done − started, the exact difference in days between the two "
    "instants in UTC (a change of daylight-saving time adds no hour), rounded half away from "
    "zero. An issue that went straight to done, or never started, has no cycle time but counts "
    "in the throughput.</li>"
    "<li><b>Median, 85th and 95th percentile</b>: PERCENTILE.INC over the cycle days of the "
    "issues done in the period, as a spreadsheet computes it.</li>"
    "<li><b>Throughput</b>: issues done per ISO week of their done instant, in this computer's "
    "time zone.</li>"
    "<li><b>Work in progress</b>: issues in a status that starts work now; their age is now − "
    "started. An issue moved back to a to-do status is not in progress; restarted, its first "
    "start counts.</li></ul>"
    "<p>Statuses are told apart by their id, never their name, so a renamed status keeps its "
    "place. Which statuses start and finish work can be chosen per site under Statuses.</p>";

// Starts as a dash until figures arrive. The object name lets the label be found by name, and its
// text can be selected for copying by hand.
QLabel *figureLabel(QFormLayout &form, const QString &caption, const QString &name)
{
    auto *label = new QLabel(QStringLiteral("–"));
    label->setObjectName(name);
    // Room for the longest figure, so that a new one never shows cut.
    label->setMinimumWidth(
        label->fontMetrics().horizontalAdvance(QStringLiteral("0000 (0000 with a cycle time)")) /
        2);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form.addRow(caption, label);
    return label;
}

// Selectable but not editable, so the tables only show figures.
QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

// As Jira names its categories to its users.
QString categoryName(const QString &key)
{
    // These are Jira's status category keys; any other key is shown as it is.
    if (key == QLatin1String("new"))
        return FlowWC::tr("To Do");
    if (key == QLatin1String("indeterminate"))
        return FlowWC::tr("In Progress");
    if (key == QLatin1String("done"))
        return FlowWC::tr("Done");
    return key;
}

// The date of the instant in this computer's time zone, as yyyy-MM-dd.
QString dayText(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs).date().toString(Qt::ISODate);
}

} // namespace

// The parts are built before periodChosen runs the first analyse. The window is not visible yet,
// so that analyse opens no store and shows empty figures.
FlowWC::FlowWC(BrevantModel &model, QNetworkAccessManager &network, QString storePath,
               QWidget *parent)
    : QWidget(parent, Qt::Window)
    , bv(model)
    , mNetwork(network)
    , mStorePath(std::move(storePath))
{
    setObjectName(QStringLiteral("flowWindow"));
    setWindowTitle(tr("Flow Metrics"));
    resize(1000, 760);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createQueryBar());
    layout->addWidget(createFigures());
    mTabs = new QTabWidget;
    mTabs->setObjectName(QStringLiteral("flowTabs"));
    mCycleChart = new QChartView;
    mAgingChart = new QChartView;
    mThroughputChart = new QChartView;
    mCycleChart->setObjectName(QStringLiteral("flowCycleChart"));
    mAgingChart->setObjectName(QStringLiteral("flowAgingChart"));
    mThroughputChart->setObjectName(QStringLiteral("flowThroughputChart"));
    for (QChartView *view : {mCycleChart, mAgingChart, mThroughputChart})
        view->setRenderHint(QPainter::Antialiasing);
    mDoneTable = createTable({tr("Key"), tr("Summary"), tr("Done"), tr("Cycle days")});
    mAgingTable =
        createTable({tr("Key"), tr("Summary"), tr("Status"), tr("Started"), tr("Age days")});
    mStatusTable = createTable({tr("Status"), tr("Jira's category"), tr("Counts as")});
    mTabs->addTab(mCycleChart, tr("Cycle Time"));
    mTabs->addTab(mAgingChart, tr("Aging Work"));
    mTabs->addTab(mThroughputChart, tr("Throughput"));
    mTabs->addTab(mDoneTable, tr("Done Issues"));
    mTabs->addTab(mAgingTable, tr("Work in Progress"));
    mTabs->addTab(mStatusTable, tr("Statuses"));
    mTabs->addTab(createRules(), tr("Rules"));
    layout->addWidget(mTabs, 1);
    layout->addWidget(createButtons());
    periodChosen();
}

// mRefresh is null when no refresh is running, and deleting null does nothing.
FlowWC::~FlowWC()
{
    // The refresh writes to the store: it goes first.
    delete mRefresh.data();
}

QWidget *FlowWC::createQueryBar()
{
    auto *bar = new QWidget;
    auto *grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    // connectQueryBar comes after both rows because it connects widgets of each.
    addQueryRow(grid);
    addPeriodRow(grid);
    connectQueryBar();
    return bar;
}

void FlowWC::addQueryRow(QGridLayout *grid)
{
    mQuery = new QLineEdit;
    mQuery->setObjectName(QStringLiteral("flowQuery"));
    mQuery->setPlaceholderText(tr("Any JQL, e.g. project = ABC"));
    mRefreshButton = new QPushButton(tr("&Refresh"));
    mRefreshButton->setObjectName(QStringLiteral("flowRefreshButton"));
    mStopButton = new QPushButton(tr("&Stop"));
    mStopButton->setObjectName(QStringLiteral("flowStopButton"));
    mStopButton->setEnabled(false);
    mSignInButton = new QPushButton(tr("Sign &In…"));
    mSignInButton->setToolTip(tr("Open Jira's sign-in page in the browser window"));
    // Shown only after a refresh fails in a way that calls for signing in.
    mSignInButton->hide();
    grid->addWidget(new QLabel(tr("&Query:")), 0, 0);
    grid->addWidget(mQuery, 0, 1, 1, 4);
    grid->addWidget(mRefreshButton, 0, 5);
    grid->addWidget(mStopButton, 0, 6);
    // The label at row 0, column 0 is the query label, so its mnemonic focuses the query field.
    qobject_cast<QLabel *>(grid->itemAtPosition(0, 0)->widget())->setBuddy(mQuery);
}

void FlowWC::addPeriodRow(QGridLayout *grid)
{
    mPeriodChoice = new QComboBox;
    mPeriodChoice->setObjectName(QStringLiteral("flowPeriod"));
    for (const int weeks : {4, 12, 26, 52})
        mPeriodChoice->addItem(tr("Last %n week(s)", nullptr, weeks), weeks);
    mPeriodChoice->addItem(tr("All done work"), kAllDoneWork);
    mPeriodChoice->addItem(tr("Dates"), kChosenDates);
    // Index 1 is 12 weeks. The default From date of today − 83 spans the same 84 days once Dates
    // is chosen.
    mPeriodChoice->setCurrentIndex(1);
    const QDate today = QDate::currentDate();
    mFrom = new QDateEdit(today.addDays(-83));
    mTo = new QDateEdit(today);
    for (QDateEdit *edit : {mFrom, mTo}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    mFrom->setObjectName(QStringLiteral("flowFrom"));
    mTo->setObjectName(QStringLiteral("flowTo"));
    mProgress = new QProgressBar;
    mProgress->setVisible(false);
    mMessage = new QLabel;
    mMessage->setObjectName(QStringLiteral("flowMessage"));
    mMessage->setWordWrap(true);
    grid->addWidget(new QLabel(tr("Period:")), 1, 0);
    grid->addWidget(mPeriodChoice, 1, 1);
    grid->addWidget(mFrom, 1, 2);
    grid->addWidget(mTo, 1, 3);
    grid->addWidget(mProgress, 1, 4);
    grid->addWidget(mSignInButton, 1, 5, 1, 2);
    grid->addWidget(mMessage, 2, 0, 1, 7);
    // The progress bar's column takes the spare width.
    grid->setColumnStretch(4, 1);
}

void FlowWC::connectQueryBar()
{
    connect(mRefreshButton, &QPushButton::clicked, this, &FlowWC::refresh);
    connect(mQuery, &QLineEdit::returnPressed, this, &FlowWC::refresh);
    connect(mStopButton, &QPushButton::clicked, this, &FlowWC::stop);
    connect(mSignInButton, &QPushButton::clicked, this, [this] { bv.jiraLogin(); });
    connect(mPeriodChoice, &QComboBox::currentIndexChanged, this, &FlowWC::periodChosen);
    // Changing either date recomputes the figures at once; the edits are enabled only while Dates
    // is chosen.
    connect(mFrom, &QDateEdit::dateChanged, this, &FlowWC::analyse);
    connect(mTo, &QDateEdit::dateChanged, this, &FlowWC::analyse);
}

QWidget *FlowWC::createFigures()
{
    auto *figures = new QWidget;
    auto *row = new QHBoxLayout(figures);
    row->setContentsMargins(0, 0, 0, 0);
    auto *counts = new QFormLayout;
    mIssueCount = figureLabel(*counts, tr("Issues:"), QStringLiteral("flowIssueCount"));
    mDoneCount = figureLabel(*counts, tr("Done in the period:"), QStringLiteral("flowDoneCount"));
    auto *days = new QFormLayout;
    mMedian = figureLabel(*days, tr("Median cycle days:"), QStringLiteral("flowMedian"));
    mPercentile85 = figureLabel(*days, tr("85th percentile:"), QStringLiteral("flowPercentile85"));
    mPercentile95 = figureLabel(*days, tr("95th percentile:"), QStringLiteral("flowPercentile95"));
    row->addLayout(counts);
    row->addLayout(days);
    row->addStretch(1);
    return figures;
}

QWidget *FlowWC::createButtons()
{
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    auto *copyFigures = new QPushButton(tr("Copy &Figures"));
    copyFigures->setObjectName(QStringLiteral("flowCopyFigures"));
    copyFigures->setToolTip(tr("Copy the figures as tab-separated text for a spreadsheet"));
    auto *copyTable = new QPushButton(tr("Copy &Table"));
    copyTable->setObjectName(QStringLiteral("flowCopyTable"));
    copyTable->setToolTip(tr("Copy the done issues, the work in progress and the throughput as "
                             "tab-separated text"));
    auto *saveChart = new QPushButton(tr("Save &Chart as PNG…"));
    saveChart->setObjectName(QStringLiteral("flowSaveChart"));
    row->addWidget(copyFigures);
    row->addWidget(copyTable);
    row->addStretch(1);
    row->addWidget(saveChart);
    connect(copyFigures, &QPushButton::clicked, this,
            [this] { copy(figuresText(), tr("Figures copied to the clipboard.")); });
    connect(copyTable, &QPushButton::clicked, this, [this] { copy(tableText(), tr("The table")); });
    connect(saveChart, &QPushButton::clicked, this, &FlowWC::askAndSaveChart);
    return buttons;
}

QWidget *FlowWC::createRules()
{
    auto *rules = new QTextBrowser;
    rules->setObjectName(QStringLiteral("flowRules"));
    rules->setHtml(tr(kRules));
    return rules;
}

// Column 1 stretches: it holds the summary in the issue tables and Jira's category in the status
// table.
QTableWidget *FlowWC::createTable(const QStringList &titles)
{
    auto *table = new QTableWidget(0, static_cast<int>(titles.size()));
    table->setHorizontalHeaderLabels(titles);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSortingEnabled(false);
    // Double-clicking an issue row opens the issue whose key is in column 0. The status table has
    // no keys, so it is left out.
    connect(table, &QTableWidget::cellDoubleClicked, this, [this, table](int row) {
        if (table != mStatusTable && table->item(row, 0))
            bv.showIssue(table->item(row, 0)->text());
    });
    return table;
}

void FlowWC::present()
{
    // The model's query replaces the field's only while no refresh runs, so the query being read
    // stays the one shown. An empty model query leaves the field alone.
    if (!mRefresh && !bv.queryText().isEmpty())
        mQuery->setText(bv.queryText());
    // Together these bring an already open window to the front as well.
    show();
    raise();
    activateWindow();
    // The window is visible now, so analyse may open the store.
    analyse();
}

// The store is opened on first need. A failure is reported and returns null, and the next call
// tries again.
FlowStore *FlowWC::store()
{
    if (!mStore) {
        QString error;
        mStore = FlowStore::open(mStorePath, &error);
        if (!mStore)
            say(tr("The flow store cannot be used: %1").arg(error));
    }
    return mStore.get();
}

QString FlowWC::siteKey() const
{
    return FlowRefresh::siteKey(bv.jiraSite());
}

void FlowWC::refresh()
{
    // Only one refresh runs at a time; pressing again while it runs does nothing.
    if (mRefresh)
        return;
    const QUrl site = bv.jiraSite();
    if (site.isEmpty())
        return say(tr("No Jira address: the site file names no Jira page."));
    FlowStore *flowStore = store();
    if (!flowStore)
        return;
    // The refresh is a child of the window, so it also goes with the window; the destructor
    // deletes it sooner.
    mRefresh = new FlowRefresh(mNetwork, *flowStore, site, mQuery->text().trimmed(),
                               QDateTime::currentMSecsSinceEpoch(), this);
    connect(mRefresh, &FlowRefresh::progressed, this, &FlowWC::showProgress);
    connect(mRefresh, &FlowRefresh::finished, this, [this](qsizetype read, qsizetype members) {
        endRefresh(tr("Refreshed: %n issue(s) read, ", nullptr, static_cast<int>(read)) +
                   tr("%n issue(s) in the query.", nullptr, static_cast<int>(members)));
    });
    connect(mRefresh, &FlowRefresh::failed, this, [this](const QString &message, bool signIn) {
        endRefresh(message);
        mSignInButton->setVisible(signIn);
    });
    mRefreshButton->setEnabled(false);
    mStopButton->setEnabled(true);
    mSignInButton->hide();
    // A 0–0 range shows a busy bar until progress reports a total.
    mProgress->setRange(0, 0);
    mProgress->setVisible(true);
    say(tr("Refreshing…"));
    mRefresh->start();
}

void FlowWC::stop()
{
    // Ends the window's side of the refresh through endRefresh, which then shows the figures from
    // the store again.
    if (mRefresh)
        endRefresh(tr("Stopped; the figures are those of the last refresh."));
}

void FlowWC::endRefresh(const QString &message)
{
    // Ends from inside the refresh's own signal: it goes once that returns.
    mRefresh->disconnect(this);
    mRefresh->deleteLater();
    // Cleared now so that refresh() can start another.
    mRefresh = nullptr;
    mRefreshButton->setEnabled(true);
    mStopButton->setEnabled(false);
    mProgress->setVisible(false);
    say(message);
    analyse();
    // Emitted last, once the new figures are already shown.
    Q_EMIT refreshEnded();
}

void FlowWC::showProgress(const QString &step, qint64 done, qint64 total)
{
    if (total > 0) {
        // A total past INT_MAX is capped because QProgressBar counts in int, and done never shows
        // past total. For example, 40 of 200 gives a bar at 20% and the message "step: 40 of 200".
        mProgress->setRange(0, static_cast<int>(std::min<qint64>(total, INT_MAX)));
        mProgress->setValue(static_cast<int>(std::min(done, total)));
        say(tr("%1: %2 of %3").arg(step).arg(done).arg(total));
    } else {
        // Without a total the bar stays busy. The message shows the count once there is one, and
        // otherwise the step with an ellipsis.
        mProgress->setRange(0, 0);
        say(done > 0 ? tr("%1: %2").arg(step).arg(done) : step + QStringLiteral("…"));
    }
}

void FlowWC::say(const QString &message)
{
    mMessage->setText(message);
}

void FlowWC::periodChosen()
{
    // Choosing Dates unlocks the two date edits; every other choice greys them out but keeps their
    // dates.
    const bool dates = mPeriodChoice->currentData().toInt() == kChosenDates;
    mFrom->setEnabled(dates);
    mTo->setEnabled(dates);
    analyse();
}

FlowPeriod FlowWC::period() const
{
    // Periods are made of whole days in this computer's time zone.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const int weeks = mPeriodChoice->currentData().toInt();
    const QDate today = QDate::currentDate();
    // N weeks end today and start 7N − 1 days earlier, so 4 weeks run from today − 27, 28 days in
    // all.
    if (weeks > 0)
        return FlowPeriod::ofDays(today.addDays(1 - 7 * weeks), today, zone);
    if (weeks == kChosenDates)
        return FlowPeriod::ofDays(mFrom->date(), mTo->date(), zone);
    // All done work: from the first done day to the last.
    if (mFigures.done.isEmpty())
        return FlowPeriod::ofDays(today, today, zone);
    // Uses the days of the first and last entries of mFigures.done; analyse fills mFigures over
    // all time before asking.
    return FlowPeriod::ofDays(
        QDateTime::fromMSecsSinceEpoch(mFigures.done.constFirst().doneMsecs, zone).date(),
        QDateTime::fromMSecsSinceEpoch(mFigures.done.constLast().doneMsecs, zone).date(), zone);
}

void FlowWC::analyse()
{
    // Cleared first, so without a store every view shows nothing rather than old figures.
    mFigures = {};
    mStatusNames.clear();
    // An open store is always used. One not yet open is opened only while the window shows, so a
    // hidden window does not open it.
    FlowStore *flowStore = mStore ? mStore.get() : (isVisible() ? store() : nullptr);
    if (flowStore) {
        const QString site = siteKey();
        const QString query = mQuery->text().trimmed();
        const QList<JiraIssueRecord> issues = flowStore->issues(site, query);
        const StatusRoles roles = flowStore->roles(site);
        for (const JiraStatusInfo &status : flowStore->statuses(site))
            mStatusNames.insert(status.id, status.name);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const QTimeZone zone = QTimeZone::systemTimeZone();
        // For all done work, a first pass over all time up to now gives period() the first and
        // last done instants. The second pass then computes the figures over those days.
        if (mPeriodChoice->currentData().toInt() == kAllDoneWork)
            mFigures = FlowFigures::of(issues, roles, {0, now + 1}, now, zone);
        mFigures = FlowFigures::of(issues, roles, period(), now, zone);
    }
    showFigures();
    showCharts();
    showTables();
    showStatuses();
}

void FlowWC::showFigures()
{
    // A missing value shows as a dash.
    const auto days = [](const std::optional<double> &value) {
        return value ? FlowText::days(value) : QStringLiteral("–");
    };
    mIssueCount->setText(QString::number(mFigures.issueCount));
    mDoneCount->setText(
        tr("%1 (%2 with a cycle time)").arg(mFigures.done.size()).arg(mFigures.cycleTimeCount));
    mMedian->setText(days(mFigures.median));
    mPercentile85->setText(days(mFigures.percentile85));
    mPercentile95->setText(days(mFigures.percentile95));
}

void FlowWC::showCharts()
{
    // Calling period() again here makes the cycle chart's x range match the figures' period.
    const FlowCharts::IssueChart cycle = FlowCharts::cycleTimes(mFigures, period());
    setChart(mCycleChart, cycle.chart);
    connectIssues(cycle, false);
    mAgingStatusIds.clear();
    QStringList names;
    // Statuses get x positions in the order they first appear among the aging work, and issueAt
    // later uses the same list. An id without a known name is shown as the id.
    for (const AgingWork &work : std::as_const(mFigures.aging)) {
        if (!mAgingStatusIds.contains(work.statusId)) {
            mAgingStatusIds.append(work.statusId);
            names.append(mStatusNames.value(work.statusId, work.statusId));
        }
    }
    const FlowCharts::IssueChart aging = FlowCharts::aging(mFigures, mAgingStatusIds, names);
    setChart(mAgingChart, aging.chart);
    connectIssues(aging, true);
    setChart(mThroughputChart, FlowCharts::throughput(mFigures));
}

void FlowWC::setChart(QChartView *view, QChart *chart)
{
    // The view owns its chart: the one it had goes now.
    QChart *previous = view->chart();
    view->setChart(chart);
    // Deleted after setChart, once the view no longer draws it.
    delete previous;
}

void FlowWC::connectIssues(const FlowCharts::IssueChart &chart, bool aging)
{
    connect(chart.issues, &QScatterSeries::hovered, this,
            [this, aging](const QPointF &point, bool entered) {
                // The tooltip is the issue's key and summary, and is empty when no issue matches
                // the point.
                if (entered)
                    QToolTip::showText(QCursor::pos(), issueAt(point, aging));
                else
                    QToolTip::hideText();
            });
    connect(chart.issues, &QScatterSeries::clicked, this, [this, aging](const QPointF &point) {
        const QString text = issueAt(point, aging);
        if (!text.isEmpty())
            bv.showIssue(text.section(QLatin1Char(' '), 0, 0));
    });
}

// Finds the issue by recomputing each point with the same FlowCharts function the chart used. When
// issues share a point, the first in the list wins.
QString FlowWC::issueAt(const QPointF &point, bool aging) const
{
    if (aging) {
        for (const AgingWork &work : mFigures.aging) {
            if (FlowCharts::agingPoint(work, mAgingStatusIds) == point)
                return work.key + QLatin1Char(' ') + work.summary;
        }
        return {};
    }
    for (const DoneWork &work : mFigures.done) {
        // Done issues without a cycle time are not in the chart, so they are never matched.
        if (work.cycleDays && FlowCharts::cycleTimePoint(work) == point)
            return work.key + QLatin1Char(' ') + work.summary;
    }
    return {};
}

void FlowWC::showTables()
{
    // Rows are sized before filling, and row advances on each row's last cell.
    mDoneTable->setRowCount(static_cast<int>(mFigures.done.size()));
    int row = 0;
    for (const DoneWork &work : std::as_const(mFigures.done)) {
        mDoneTable->setItem(row, 0, cell(work.key));
        mDoneTable->setItem(row, 1, cell(work.summary));
        mDoneTable->setItem(row, 2, cell(dayText(work.doneMsecs)));
        mDoneTable->setItem(row++, 3,
                            cell(work.cycleDays ? QString::number(*work.cycleDays) : QString()));
    }
    mAgingTable->setRowCount(static_cast<int>(mFigures.aging.size()));
    row = 0;
    for (const AgingWork &work : std::as_const(mFigures.aging)) {
        mAgingTable->setItem(row, 0, cell(work.key));
        mAgingTable->setItem(row, 1, cell(work.summary));
        mAgingTable->setItem(row, 2, cell(mStatusNames.value(work.statusId, work.statusId)));
        mAgingTable->setItem(row, 3, cell(dayText(work.startedMsecs)));
        mAgingTable->setItem(row++, 4, cell(QString::number(work.ageDays)));
    }
}

void FlowWC::showStatuses()
{
    // The status table stays empty until a store is open.
    if (!mStore) {
        mStatusTable->setRowCount(0);
        return;
    }
    const QString site = siteKey();
    const QList<JiraStatusInfo> statuses = mStore->statuses(site);
    const StatusRoles roles = mStore->roles(site);
    mStatusTable->setRowCount(static_cast<int>(statuses.size()));
    int row = 0;
    for (const JiraStatusInfo &status : statuses) {
        mStatusTable->setItem(row, 0, cell(status.name));
        mStatusTable->setItem(row, 1, cell(categoryName(status.categoryKey)));
        auto *choice = new QComboBox;
        // The box index stands for the role's value both here and in chooseRole, so item i has to
        // be the role whose value is i.
        for (const WorkRole role : {WorkRole::ToDo, WorkRole::InProgress, WorkRole::Done})
            choice->addItem(StatusRoles::nameOf(role), static_cast<int>(role));
        choice->setCurrentIndex(static_cast<int>(roles.roleOf(status.id)));
        // activated fires only on a user's choice, not on setCurrentIndex, so filling the table
        // saves nothing.
        connect(choice, &QComboBox::activated, this,
                [this, id = status.id](int index) { chooseRole(id, index); });
        mStatusTable->setCellWidget(row++, 2, choice);
    }
}

void FlowWC::chooseRole(const QString &statusId, int choice)
{
    if (!mStore)
        return;
    const auto role = static_cast<WorkRole>(choice);
    const StatusRoles byCategory = StatusRoles::byCategory(mStore->statuses(siteKey()));
    // A choice equal to the role that the status's Jira category gives is saved as no override, so
    // the status keeps following its category; any other choice is saved as an override.
    const bool asCategory = byCategory.roleOf(statusId) == role;
    // A failed save is reported, and the table is rebuilt either way to show what the store holds.
    if (!mStore->setRole(siteKey(), statusId, asCategory ? std::nullopt : std::optional(role)))
        say(tr("The choice could not be saved."));
    // Rebuilding the table here would delete the box that is still signalling.
    QMetaObject::invokeMethod(this, &FlowWC::analyse, Qt::QueuedConnection);
}

QString FlowWC::figuresText() const
{
    return FlowText::figures(mFigures);
}

QString FlowWC::tableText() const
{
    return FlowText::table(mFigures, mStatusNames, QTimeZone::systemTimeZone());
}

void FlowWC::copy(const QString &text, const QString &copied)
{
    // The message shows whether the clipboard took the text.
    say(bv.writeToPasteBoard(text) ? copied : tr("Nothing could be put on the clipboard."));
}

bool FlowWC::saveChart(const QString &path)
{
    // Uses the current tab when it is a chart, and the cycle time chart otherwise.
    auto *view = qobject_cast<QChartView *>(mTabs->currentWidget());
    if (!view)
        view = mCycleChart;
    // grab renders the view at its current size.
    const QPixmap image = view->grab();
    // A failure is logged and shown in the window, and the return value tells the caller which
    // happened.
    if (image.isNull() || !image.save(path, "PNG")) {
        logLine(QStringLiteral("The chart could not be saved as %1").arg(path));
        say(tr("The chart could not be saved as %1.").arg(path));
        return false;
    }
    say(tr("Chart saved as %1.").arg(path));
    return true;
}

void FlowWC::askAndSaveChart()
{
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Save Chart as PNG"), QStringLiteral("flow-chart.png"), tr("PNG images (*.png)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        saveChart(path);
}

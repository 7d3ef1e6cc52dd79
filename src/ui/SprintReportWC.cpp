/*
 * Builds a separate window that analyses a Jira CSV export against the model's sprint dates. It
 * shows the outcome on one of three stacked pages: a message, progress with a cancel button, or
 * the report with its numbers, a histogram and a sortable issue table. showExport switches to the
 * progress page and starts mLoader, whose progressed and loaded signals drive showProgress and
 * showReport. mLoadingPath holds the export being analysed or shown, and is empty when there is
 * none; present and cancelLoading both test it. Value labels keep their caption so that screen
 * readers say caption and value together.
 */
#include "SprintReportWC.h"

#include "BrevantModel.h"
#include "ExportFile.h"
#include "HistogramChart.h"
#include "JiraStatus.h"
#include "SprintReportTable.h"

#include <QChartView>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The values are stack indexes, because the constructor inserts the pages in this order.
enum Page
{
    MessagePage,
    ProgressPage,
    ReportPage
};

// Days as the window shows them: at most two decimals, the locale's decimal point.
QString daysText(double days)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Rounds to hundredths, then 'g' with 15 digits drops trailing zeros. So 3.14159 shows as
    // 3.14, 2.5 shows as 2.5, and 1234.5 appears with no group separator.
    return locale.toString(std::round(days * 100) / 100, 'g', 15);
}

QString countText(qsizetype count)
{
    // Counts keep the locale's group separators, unlike days.
    return QLocale().toString(count);
}

// The property name under which valueLabel stores the caption, for showValue to reuse.
const char *const kCaption = "caption";

// A value the keyboard can reach and a screen reader reads with its caption (see showValue).
QLabel *valueLabel(const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Tab focus lets keyboard users land on the value and select its text.
    label->setFocusPolicy(Qt::TabFocus);
    label->setProperty(kCaption, caption);
    label->setAccessibleName(caption);
    return label;
}

// A screen reader says a label's accessible name, not its text: the name carries both.
void showValue(QLabel *label, const QString &value)
{
    label->setText(value);
    const QString caption = label->property(kCaption).toString();
    // For example, caption "Issues" with value "42" is named "Issues: 42". An empty value leaves
    // just the caption.
    label->setAccessibleName(value.isEmpty() ? caption : caption + QStringLiteral(": ") + value);
}

} // namespace

SprintReportWC::SprintReportWC(BrevantModel &model, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , bv(model)
{
    setObjectName(QStringLiteral("sprintReportWindow"));
    setWindowTitle(tr("Sprint Report"));
    // The main window alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(900, 720);

    mTitle = valueLabel(tr("Span measured"), this);
    mTitle->setObjectName(QStringLiteral("reportTitle"));
    QFont titleFont = mTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    mTitle->setFont(titleFont);
    mSource = valueLabel(tr("Export analysed"), this);
    mSource->setObjectName(QStringLiteral("reportSource"));
    mSource->setWordWrap(true);

    mPages = new QStackedWidget(this);
    mMessage = valueLabel(tr("Report message"), mPages);
    mMessage->setObjectName(QStringLiteral("reportMessage"));
    mMessage->setWordWrap(true);
    mMessage->setAlignment(Qt::AlignCenter);
    showValue(mMessage, tr("No export yet. Export CSV from Jira, or open an export file with "
                           "File > Open Export…"));
    // Each page goes in at its Page index, and the inserts run in index order, so setCurrentIndex
    // with a Page value finds the right page.
    mPages->insertWidget(MessagePage, mMessage);
    mPages->insertWidget(ProgressPage, createProgressPage());
    mPages->insertWidget(ReportPage, createReportPage());

    auto *open = new QPushButton(tr("&Open Export…"), this);
    open->setObjectName(QStringLiteral("openExportButton"));
    mCopyButton = new QPushButton(tr("&Copy Report"), this);
    mCopyButton->setObjectName(QStringLiteral("copyReportButton"));
    mCopyButton->setToolTip(tr("Copy sprint start, end, issues, done, median, 85th percentile "
                               "and maximum as one tab-separated line"));
    // There is nothing to copy until a report is ready; showReport enables the button.
    mCopyButton->setEnabled(false);
    mCopied = new QLabel(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(open);
    buttons->addStretch();
    buttons->addWidget(mCopied);
    buttons->addWidget(mCopyButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mTitle);
    layout->addWidget(mSource);
    layout->addWidget(mPages, 1);
    layout->addLayout(buttons);

    connect(open, &QPushButton::clicked, this, &SprintReportWC::openExport);
    connect(mCopyButton, &QPushButton::clicked, this, &SprintReportWC::copyReport);
    // The loader reports progress in thousandths and later hands over the finished report together
    // with its path.
    connect(&mLoader, &SprintReportLoader::progressed, this, &SprintReportWC::showProgress);
    connect(&mLoader, &SprintReportLoader::loaded, this, &SprintReportWC::showReport);
}

QWidget *SprintReportWC::createProgressPage()
{
    auto *page = new QWidget(mPages);
    mProgressText = valueLabel(tr("Analysis"), page);
    mProgressText->setObjectName(QStringLiteral("reportProgressText"));
    mProgressText->setAlignment(Qt::AlignCenter);
    mProgress = new QProgressBar(page);
    mProgress->setObjectName(QStringLiteral("reportProgress"));
    mProgress->setAccessibleName(tr("Analysis progress"));
    // The range is in thousandths, matching the permille values that showProgress passes on.
    mProgress->setRange(0, 1000);
    mCancelButton = new QPushButton(tr("Cancel"), page);
    mCancelButton->setObjectName(QStringLiteral("cancelAnalysisButton"));
    mCancelButton->setShortcut(QKeySequence::Cancel);
    mCancelButton->setToolTip(tr("Stop analysing this export (Esc)"));
    // The button, its Cancel shortcut and closing the window all go through cancelLoading.
    connect(mCancelButton, &QPushButton::clicked, this, &SprintReportWC::cancelLoading);
    auto *cancelRow = new QHBoxLayout;
    cancelRow->addStretch();
    cancelRow->addWidget(mCancelButton);
    cancelRow->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(mProgressText);
    layout->addWidget(mProgress);
    layout->addLayout(cancelRow);
    layout->addStretch();
    return page;
}

QWidget *SprintReportWC::createReportPage()
{
    auto *page = new QWidget(mPages);
    auto *numbers = new QGridLayout;
    // Captions sit on rows 0 and 2, with their values on rows 1 and 3, because addNumber also
    // fills the row below the cell.
    mIssues = addNumber(*numbers, {0, 0}, tr("Issues"), QStringLiteral("reportIssueCount"));
    mDone = addNumber(*numbers, {0, 1}, tr("Done (both dates)"), QStringLiteral("reportDone"));
    mOpen =
        addNumber(*numbers, {0, 2}, tr("Still open (no end date)"), QStringLiteral("reportOpen"));
    mMedian = addNumber(*numbers, {2, 0}, tr("Median days"), QStringLiteral("reportMedian"));
    mMean = addNumber(*numbers, {2, 1}, tr("Mean days"), QStringLiteral("reportMean"));
    mPercentile = addNumber(*numbers, {2, 2}, tr("85th percentile days"),
                            QStringLiteral("reportPercentile85"));
    mMaximum = addNumber(*numbers, {2, 3}, tr("Maximum days"), QStringLiteral("reportMaximum"));
    mUnusable = valueLabel(tr("Issues without a usable span"), page);
    mUnusable->setObjectName(QStringLiteral("reportUnusable"));
    mNotes = valueLabel(tr("How the dates were read"), page);
    mNotes->setObjectName(QStringLiteral("reportNotes"));
    mNotes->setWordWrap(true);

    mChart = new QChartView(page);
    mChart->setObjectName(QStringLiteral("reportChart"));
    mChart->setRenderHint(QPainter::Antialiasing);
    mChart->setMinimumSize(280, 220);

    mTable = new SprintReportTable(this);
    mIssueList = new QTableView(page);
    mIssueList->setObjectName(QStringLiteral("reportIssues"));
    mIssueList->setAccessibleName(tr("Issues, slowest first"));
    mIssueList->setModel(mTable);
    mIssueList->setMinimumWidth(280);
    // This matches the state setReport starts in. setSortingEnabled sorts at once by the
    // indicator, and sort returns early because that order is already in place.
    mIssueList->horizontalHeader()->setSortIndicator(SprintReportTable::DaysColumn,
                                                     Qt::DescendingOrder);
    mIssueList->setSortingEnabled(true);
    mIssueList->setSelectionBehavior(QAbstractItemView::SelectRows);
    mIssueList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mIssueList->setWordWrap(false);
    mIssueList->verticalHeader()->hide();
    mIssueList->horizontalHeader()->setSectionResizeMode(SprintReportTable::SummaryColumn,
                                                         QHeaderView::Stretch);
    mIssueList->setToolTip(tr("Double-click an issue to open it in the browser window"));
    // Activating a row opens its issue through openIssueAt.
    connect(mIssueList, &QTableView::activated, this, &SprintReportWC::openIssueAt);

    // Side by side, so that neither covers the other; the user may move the handle.
    auto *split = new QSplitter(Qt::Horizontal, page);
    split->setObjectName(QStringLiteral("reportSplitter"));
    split->addWidget(mChart);
    split->addWidget(mIssueList);
    split->setChildrenCollapsible(false);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(numbers);
    layout->addWidget(mUnusable);
    layout->addWidget(mNotes);
    layout->addWidget(split, 1);
    return page;
}

// A caption over its value, at the cell's row and the next.
QLabel *SprintReportWC::addNumber(QGridLayout &grid, QPoint cell, const QString &caption,
                                  const QString &objectName)
{
    // The point carries the row in x and the column in y.
    const int row = cell.x();
    const int column = cell.y();
    auto *title = new QLabel(caption);
    auto *value = valueLabel(caption, nullptr);
    value->setObjectName(objectName);
    QFont big = value->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    value->setFont(big);
    // The buddy ties the caption to the value for focus and mnemonics.
    title->setBuddy(value);
    grid.addWidget(title, row, column);
    grid.addWidget(value, row + 1, column);
    return value;
}

void SprintReportWC::showExport(const QString &path)
{
    // Set first, because it marks an export as under way, which present and cancelLoading both
    // check.
    mLoadingPath = path;
    mCopied->clear();
    mCopyButton->setEnabled(false);
    showValue(mProgressText, tr("Analysing %1…").arg(QFileInfo(path).fileName()));
    showValue(mSource, JiraStatus::shownPath(path));
    mProgress->setValue(0);
    mPages->setCurrentIndex(ProgressPage);
    // The analysis uses the sprint start and end that the model holds at this moment.
    mLoader.load(path, bv.sprintStartText(), bv.sprintEndText());
}

void SprintReportWC::present()
{
    // Only when no export is under way or shown, for example after a cancel. Then it analyses the
    // file that ExportFile names as its destination, if that file exists.
    if (mLoadingPath.isEmpty()) {
        const QString last = ExportFile::destinationPath();
        if (QFileInfo(last).isFile())
            showExport(last);
    }
    show();
    raise();
    activateWindow();
}

void SprintReportWC::openExport()
{
    // Starts in Downloads when no export has been taken yet, otherwise in the folder of the
    // current one.
    const QString folder = mLoadingPath.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                               : QFileInfo(mLoadingPath).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, tr("Open Export"), folder,
                                                      tr("CSV exports (*.csv);;All files (*)"));
    // An empty path means the dialog was dismissed, and the window stays as it was.
    if (path.isEmpty())
        return;
    showExport(path);
    // present will not start a second load, because showExport has just set mLoadingPath.
    present();
}

void SprintReportWC::showReport(const QString &path, const SprintReport &report)
{
    // Kept for copyReport, which copies its summary line.
    mReport = report;
    showValue(mSource, tr("%1 · sprint %2 to %3")
                           .arg(JiraStatus::shownPath(path), report.sprintStart, report.sprintEnd));
    mSource->setToolTip(path);
    // Any outcome other than Ready shows the report's problem on the message page. reportShown is
    // emitted on both paths.
    if (report.outcome != SprintReport::Outcome::Ready) {
        showValue(mTitle, tr("No span to measure"));
        showMessage(report.problem());
        Q_EMIT reportShown();
        return;
    }
    showValue(mTitle, report.spanTitle());
    showNumbers(report);
    showChart(report);
    mTable->setReport(report);
    mCopyButton->setEnabled(true);
    mPages->setCurrentIndex(ReportPage);
    // The list is where the keyboard is most use, not a caret in the title.
    mIssueList->setFocus();
    Q_EMIT reportShown();
}

void SprintReportWC::showNumbers(const SprintReport &report)
{
    showValue(mIssues, countText(report.issues));
    showValue(mDone, countText(report.done));
    showValue(mOpen, countText(report.open));
    // The unusable and notes lines appear only when there is something to say.
    mUnusable->setVisible(report.unusable > 0);
    mNotes->setVisible(!report.notes.isEmpty());
    showValue(mNotes, report.notes.join(u'\n'));
    showValue(mUnusable,
              report.unusable == 1
                  ? tr("1 issue without a usable span")
                  : tr("%1 issues without a usable span").arg(countText(report.unusable)));
    const auto &statistics = report.statistics;
    const QString none = tr("—");
    // Without statistics, each figure shows a dash. The maximum goes through countText, so it
    // shows as a whole number with group separators.
    showValue(mMedian, statistics ? daysText(statistics->median) : none);
    showValue(mMean, statistics ? daysText(statistics->mean) : none);
    showValue(mPercentile, statistics ? daysText(statistics->percentile85) : none);
    showValue(mMaximum, statistics ? countText(statistics->maximum) : none);
}

void SprintReportWC::showChart(const SprintReport &report)
{
    // The view releases its old chart rather than deleting it, so it is deleted here. It is
    // deleted only after the new chart is set, so the view never holds a deleted one. On the first
    // report old is null, and delete does nothing.
    QChart *old = mChart->chart();
    mChart->setChart(HistogramChart::create(report.histogram));
    delete old;
    mChart->setAccessibleName(tr("Histogram of days per issue"));
    // Screen readers get a text form of the histogram, or a sentence when no issue has both dates.
    mChart->setAccessibleDescription(report.histogram.isEmpty()
                                         ? tr("No issue has both dates.")
                                         : HistogramChart::description(report.histogram));
}

void SprintReportWC::cancelLoading()
{
    // Does nothing unless the progress page is showing, so closing the window leaves a finished
    // report in place.
    if (mPages->currentIndex() != ProgressPage)
        return;
    mLoader.cancel();
    showValue(mTitle, tr("No span to measure"));
    showMessage(tr("The analysis of %1 was cancelled. Open it again to analyse it.")
                    .arg(QFileInfo(mLoadingPath).fileName()));
    // Another look at the same file starts a new analysis.
    mLoadingPath.clear();
}

void SprintReportWC::showMessage(const QString &message)
{
    showValue(mMessage, message);
    mPages->setCurrentIndex(MessagePage);
}

void SprintReportWC::closeEvent(QCloseEvent *event)
{
    // Closing during an analysis stops the loader rather than leaving it working for a hidden
    // window.
    cancelLoading();
    QWidget::closeEvent(event);
}

void SprintReportWC::showProgress(int permille)
{
    // Thousandths of the work, within the bar's range of 0 to 1000.
    mProgress->setValue(permille);
}

void SprintReportWC::copyReport()
{
    // The note beside the button tells whether the model's clipboard write succeeded.
    const bool copied = bv.writeToPasteBoard(mReport.summaryLine());
    mCopied->setText(copied ? tr("Copied to the clipboard") : tr("The clipboard took nothing"));
}

void SprintReportWC::openIssueAt(const QModelIndex &index)
{
    // keyAt maps the view row through the table's current sort. An empty key means no issue, and
    // nothing opens.
    const QString key = mTable->keyAt(index.row());
    if (!key.isEmpty())
        bv.showIssue(key);
}

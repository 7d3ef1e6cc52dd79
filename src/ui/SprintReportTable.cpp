/*
 * Shows a SprintReport as a three-column table model and sorts it without building strings. mOrder
 * maps each shown row to an index into the report's rows, and sorting permutes that list while
 * comparing the report's key and summary bytes in place. setReport resets to the report's
 * slowest-first order, sort builds a new permutation, and reorder swaps it in. reorder also moves
 * persistent indexes, so selections follow their issues. Text becomes a QString only when a cell
 * is shown.
 */
#include "SprintReportTable.h"

#include <algorithm>
#include <cstring>

namespace {

// Open issues and those without a span sort below every measured one.
constexpr qint64 kOpenSortValue = -1;
// Ascending order puts unusable spans (-2) before open issues (-1), and both before measured days.
constexpr qint64 kUnusableSortValue = -2;

qint64 daysSortValue(const ReportIssue &issue)
{
    return issue.span == ReportIssue::Span::Days   ? issue.days
           : issue.span == ReportIssue::Span::Open ? kOpenSortValue
                                                   : kUnusableSortValue;
}

// "ABC-9" before "ABC-10": the project's letters, then the number as a number.
bool keyBefore(QByteArrayView a, QByteArrayView b)
{
    // Returns where the trailing run of digits starts, moved past leading zeros but never past the
    // last character. For "ABC-10" that is 4. For a key with no digits it is the key's size, so
    // the whole key is compared as the project.
    const auto digitsFrom = [](QByteArrayView key) {
        qsizetype at = key.size();
        while (at > 0 && key[at - 1] >= '0' && key[at - 1] <= '9')
            --at;
        while (at < key.size() - 1 && key[at] == '0')
            ++at;
        return at;
    };
    const qsizetype aDigits = digitsFrom(a);
    const qsizetype bDigits = digitsFrom(b);
    // For "ABC-9" against "ABC-10", both prefixes are "ABC-", so the numbers decide.
    const int project = a.first(aDigits).compare(b.first(bDigits));
    if (project != 0)
        return project < 0;
    const qsizetype aLength = a.size() - aDigits;
    const qsizetype bLength = b.size() - bDigits;
    // A shorter digit run is the smaller number. 9 has one digit and 10 has two, so "ABC-9" comes
    // first. Runs of equal length fall back to byte order, which then matches numeric order.
    if (aLength != bLength)
        return aLength < bLength;
    return a.sliced(aDigits) < b.sliced(bDigits);
}

} // namespace

void SprintReportTable::setReport(const SprintReport &report)
{
    // The sort state is set to days descending, which matches the slowest-first order, so a
    // request to sort that way finds nothing to do.
    beginResetModel();
    mReport = report;
    mOrder = report.slowestFirst;
    mSortColumn = DaysColumn;
    mSortOrder = Qt::DescendingOrder;
    endResetModel();
}

QString SprintReportTable::keyAt(int row) const
{
    // A row outside the table gives an empty key, meaning no issue.
    return row >= 0 && row < mOrder.size() ? key(issueAt(row)) : QString();
}

void SprintReportTable::sort(int column, Qt::SortOrder order)
{
    // An unknown column, or the sort already in place, returns without touching the layout.
    if (column < 0 || column >= ColumnCount || (column == mSortColumn && order == mSortOrder))
        return;
    QList<qint32> sorted = mOrder;
    // Ties keep the order of the export.
    std::sort(sorted.begin(), sorted.end());
    std::stable_sort(sorted.begin(), sorted.end(), [&](qint32 a, qint32 b) {
        // Descending swaps the arguments instead of negating the result, so equal items stay in
        // export order instead of reversing.
        return order == Qt::AscendingOrder ? before(mReport.rows[a], mReport.rows[b], column)
                                           : before(mReport.rows[b], mReport.rows[a], column);
    });
    mSortColumn = column;
    mSortOrder = order;
    reorder(std::move(sorted));
}

void SprintReportTable::reorder(QList<qint32> order)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // This is the inverse of the new order: for each issue index, its new row. For example, new
    // order {2,0,1} gives rowOfIssue {1,2,0}.
    QList<qsizetype> rowOfIssue(order.size());
    for (qsizetype row = 0; row < order.size(); ++row)
        rowOfIssue[order[row]] = row;
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex &index : persistent) {
        // This reads the old mOrder, so it must run before mOrder is replaced. Each index goes
        // from old row to issue to new row, keeping its column.
        const auto row = static_cast<int>(rowOfIssue[mOrder[index.row()]]);
        moved.append(this->index(row, index.column()));
    }
    mOrder = std::move(order);
    changePersistentIndexList(persistent, moved);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool SprintReportTable::before(const ReportIssue &a, const ReportIssue &b, int column) const
{
    switch (column) {
    case KeyColumn:
        return keyBefore(mReport.key(a), mReport.key(b));
    case SummaryColumn: {
        const QByteArrayView aSummary = mReport.summary(a);
        const QByteArrayView bSummary = mReport.summary(b);
        // A case-insensitive compare with explicit lengths, so the views need no terminating zero
        // and nothing is copied.
        return qstrnicmp(aSummary.data(), aSummary.size(), bSummary.data(), bSummary.size()) < 0;
    }
    default:
        return daysSortValue(a) < daysSortValue(b);
    }
}

QString SprintReportTable::key(const ReportIssue &issue) const
{
    return QString::fromUtf8(mReport.key(issue));
}

// On one line: a summary's line breaks would make rows of differing heights.
QString SprintReportTable::summary(const ReportIssue &issue) const
{
    return QString::fromUtf8(mReport.summary(issue)).simplified();
}

int SprintReportTable::rowCount(const QModelIndex &parent) const
{
    // The table is flat: no item has children.
    return parent.isValid() ? 0 : static_cast<int>(mOrder.size());
}

int SprintReportTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SprintReportTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= mOrder.size())
        return {};
    const ReportIssue &issue = issueAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(issue, index.column());
    case Qt::ToolTipRole:
        // The tooltip carries the whole simplified summary, even where the column cuts it off.
        return index.column() == SummaryColumn ? summary(issue) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == DaysColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                            : QVariant();
    default:
        return {};
    }
}

QVariant SprintReportTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case KeyColumn:
        return tr("Key");
    case SummaryColumn:
        return tr("Summary");
    case DaysColumn:
        return tr("Days");
    default:
        return {};
    }
}

QVariant SprintReportTable::displayText(const ReportIssue &issue, int column) const
{
    switch (column) {
    case KeyColumn:
        return key(issue);
    case SummaryColumn:
        return summary(issue);
    case DaysColumn:
        switch (issue.span) {
        case ReportIssue::Span::Days:
            return QString::number(issue.days);
        case ReportIssue::Span::Open:
            return tr("open");
        case ReportIssue::Span::Unusable:
            return tr("no usable span");
        }
    }
    return {};
}

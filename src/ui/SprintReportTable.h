// The issues of a sprint report as a table: key, summary and days, sortable by each. It sorts
// itself, comparing the report's texts in place, so that sorting a million issues takes no
// million strings.
#pragma once

#include "SprintReport.h"

#include <QAbstractTableModel>

class SprintReportTable final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SprintReportTable)

public:
    enum Column
    {
        KeyColumn,
        SummaryColumn,
        DaysColumn,
        ColumnCount
    };
    using QAbstractTableModel::QAbstractTableModel;

    // The report's issues, slowest first; the table keeps its own share of them.
    void setReport(const SprintReport &report);
    QString keyAt(int row) const;
    // Days as numbers, open issues below the measured ones; keys by project and number;
    // summaries whatever their case.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant displayText(const ReportIssue &issue, int column) const;
    // Whether issue a comes before issue b in the column, ascending.
    bool before(const ReportIssue &a, const ReportIssue &b, int column) const;
    const ReportIssue &issueAt(int row) const { return mReport.rows[mOrder[row]]; }
    QString key(const ReportIssue &issue) const;
    QString summary(const ReportIssue &issue) const;
    void reorder(QList<qint32> order);

    // Its rows and their texts; the order shown is mOrder.
    SprintReport mReport;
    // The issue shown in each row.
    QList<qint32> mOrder;
    int mSortColumn = DaysColumn;
    Qt::SortOrder mSortOrder = Qt::DescendingOrder;
};

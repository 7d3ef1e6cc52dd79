// The rows of a pop-up menu built from a configuration dictionary: titles and separators, held
// as one list that is replaced whole, so that a hundred thousand names go in with one reset
// and no item object per row.
#pragma once

#include <QAbstractListModel>
#include <QString>

#include <optional>
#include <vector>

class PopUpListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    // A title, or a separator where there is none.
    using Row = std::optional<QString>;
    using Rows = std::vector<Row>;

    explicit PopUpListModel(QObject *parent = nullptr);

    void setRows(Rows rows);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    Rows mRows;
};

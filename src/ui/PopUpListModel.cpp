/*
 * Presents a shared MenuTitles list to a QComboBox as a flat list model, where each row either
 * holds a title or, when it holds none, stands for a separator.
 */
#include "PopUpListModel.h"

namespace {

// QComboBox draws a row as a separator when it carries this accessible description.
const QString kSeparatorMark = QStringLiteral("separator");

} // namespace

PopUpListModel::PopUpListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void PopUpListModel::setTitles(std::shared_ptr<const MenuTitles> titles)
{
    // The whole list changes inside one reset, so views drop every index and row count they cached
    // before reading the new list.
    beginResetModel();
    mTitles = std::move(titles);
    endResetModel();
}

int PopUpListModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows; any valid parent gets none, which keeps the model flat.
    return parent.isValid() ? 0 : int(rows().size());
}

QVariant PopUpListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MenuTitles::Row &row = rows()[size_t(index.row())];
    if (role == Qt::AccessibleDescriptionRole)
        return row ? QVariant() : QVariant(kSeparatorMark);
    if (row && (role == Qt::DisplayRole || role == Qt::EditRole))
        return *row;
    return {};
}

Qt::ItemFlags PopUpListModel::flags(const QModelIndex &index) const
{
    // Separators get no flags, so they can be neither selected nor enabled.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        !rows()[size_t(index.row())])
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

// The rows of a pop-up menu built from a configuration dictionary: titles and separators, held
// as one list shared with the model and replaced whole, so that a hundred thousand names go in
// with one reset, no item object per row and no copy.
#pragma once

#include "MenuTitles.h"

#include <QAbstractListModel>

#include <memory>

class PopUpListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit PopUpListModel(QObject *parent = nullptr);

    void setTitles(std::shared_ptr<const MenuTitles> titles);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    const MenuTitles::Rows &rows() const { return mTitles->rows; }

    std::shared_ptr<const MenuTitles> mTitles = std::make_shared<const MenuTitles>();
};

#include "PopUpButton.h"

#include "PopUpListModel.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// QComboBox marks its separators with this accessible description.
const QString kSeparatorMark = QStringLiteral("separator");

// Up to this many titles the pop-up measures each one to size itself.
constexpr qsizetype kRowsMeasuredOneByOne = 500;
// In characters; a longer title is cut short in the closed pop-up.
constexpr qsizetype kWidestTitle = 60;

// A pop-up sizes itself to its widest title by laying out every title in its font, which takes
// a noticeable part of a second for a few thousand; a long list is sized by the length of its
// longest title instead.
void sizeToTitles(QComboBox &popUp, qsizetype rowCount, qsizetype longestTitle)
{
    if (rowCount < kRowsMeasuredOneByOne)
        return;
    popUp.setMinimumContentsLength(int(std::min<qsizetype>(longestTitle, kWidestTitle)));
    popUp.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

// All rows go in with one reset of a model that shares them: item by item, the pop-up would
// rework itself for each, and an item object per row is slow to make and to free.
void replaceRows(QComboBox &popUp, std::shared_ptr<const MenuTitles> titles)
{
    auto *model = qobject_cast<PopUpListModel *>(popUp.model());
    if (!model) {
        model = new PopUpListModel(&popUp);
        popUp.setModel(model);
    }
    const auto rowCount = qsizetype(titles->rows.size());
    const qsizetype longest = titles->longestTitle;
    model->setTitles(std::move(titles));
    sizeToTitles(popUp, rowCount, longest);
}

// The first item that can be chosen: a group without people leaves a separator at the top.
void selectFirstItem(QComboBox &popUp)
{
    for (int i = 0; i < popUp.count(); ++i) {
        if (!PopUpButton::isSeparator(popUp, i)) {
            popUp.setCurrentIndex(i);
            return;
        }
    }
    popUp.setCurrentIndex(-1);
}

} // namespace

namespace PopUpButton {

bool isSeparator(const QComboBox &popUp, int index)
{
    return popUp.itemData(index, Qt::AccessibleDescriptionRole).toString() == kSeparatorMark;
}

OptionalString titleOfSelectedItem(const QComboBox &popUp)
{
    if (popUp.currentIndex() < 0)
        return std::nullopt;
    return popUp.currentText();
}

void selectItemWithTitle(QComboBox &popUp, const QString &title)
{
    const QSignalBlocker blocker(popUp);
    for (int i = 0; i < popUp.count(); ++i) {
        if (!isSeparator(popUp, i) && popUp.itemText(i) == title) {
            popUp.setCurrentIndex(i);
            return;
        }
    }
    popUp.setCurrentIndex(-1);
}

void selectItemWithTag(QComboBox &popUp, qint64 tag)
{
    const QSignalBlocker blocker(popUp);
    int index = popUp.findData(QVariant::fromValue(tag));
    if (index < 0)
        index = popUp.findData(QVariant::fromValue(qint64(0)));
    popUp.setCurrentIndex(index);
}

void fillPopUp(QComboBox &popUp, std::shared_ptr<const MenuTitles> titles)
{
    const QSignalBlocker blocker(popUp);
    replaceRows(popUp, std::move(titles));
    selectFirstItem(popUp);
}

} // namespace PopUpButton

// Pop-up menu operations on a QComboBox with its own item model: separators that cannot be
// chosen, items found by title or by the day count they carry, and menus filled with the titles
// worked out for a configuration dictionary.
#pragma once

#include "BrevantModel.h"
#include "MenuTitles.h"

#include <memory>

class QComboBox;

namespace PopUpButton {

bool isSeparator(const QComboBox &popUp, int index);
// None when no item is selected.
OptionalString titleOfSelectedItem(const QComboBox &popUp);
// A title that no item carries leaves nothing selected.
void selectItemWithTitle(QComboBox &popUp, const QString &title);
// A tag that no item carries selects the tag-0 item, the one for any other length.
void selectItemWithTag(QComboBox &popUp, qint64 tag);

// Lists the titles, shared with whoever made them, and selects the first that can be chosen.
void fillPopUp(QComboBox &popUp, std::shared_ptr<const MenuTitles> titles);

} // namespace PopUpButton

#include "PopUpButton.h"

#include "PopUpListModel.h"

#include <QCollator>
#include <QComboBox>
#include <QSet>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// QComboBox marks its separators with this accessible description.
const QString kSeparatorMark = QStringLiteral("separator");

// Up to this many titles the pop-up measures each one to size itself.
constexpr qsizetype kRowsMeasuredOneByOne = 500;
// In characters; a longer title is cut short in the closed pop-up.
constexpr qsizetype kWidestTitle = 60;

using PopUpRow = PopUpListModel::Row;
using PopUpRows = PopUpListModel::Rows;

// A name with its collation key, made once instead of at every comparison.
struct CollatedName
{
    QCollatorSortKey key;
    QString name;
};

bool isAscii(QStringView text)
{
    return QtPrivate::isAscii(text);
}

// The C locale's collator compares code units with letter case folded, which for ASCII names is
// this comparison at a small part of its cost: most neighbours share a long prefix, passed over
// here without folding.
int compareAsciiIgnoringCase(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        x = x >= u'A' && x <= u'Z' ? char16_t(x + 32) : x;
        y = y >= u'A' && y <= u'Z' ? char16_t(y + 32) : y;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Names sorted by collation keys of their case-folded forms: folded first, as a collator's keys
// do not ignore letter case on every platform.
QStringList sortedByFoldedKeys(const QCollator &collator, QStringList names)
{
    std::vector<CollatedName> collated;
    collated.reserve(size_t(names.size()));
    for (QString &name : names)
        collated.push_back({collator.sortKey(name.toCaseFolded()), std::move(name)});
    std::stable_sort(
        collated.begin(), collated.end(),
        [](const CollatedName &a, const CollatedName &b) { return a.key.compare(b.key) < 0; });
    QStringList sorted;
    sorted.reserve(names.size());
    for (CollatedName &entry : collated)
        sorted.append(std::move(entry.name));
    return sorted;
}

// Sorted case-insensitively in the user's locale; stable, so names equal but for letter case
// keep the dictionary's own order. Names all in ASCII, as nearly all are, differ in letter case
// alone where their folded forms are equal, so a case-insensitive comparison orders them as the
// folded keys do, without making a folded copy and a key of each name.
template<typename Value> QStringList sortedKeys(const QMap<QString, Value> &dictionary)
{
    QStringList names = dictionary.keys();
    QCollator collator;
    if (!std::all_of(names.cbegin(), names.cend(), isAscii))
        return sortedByFoldedKeys(collator, std::move(names));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const bool codeOrder = collator.locale().language() == QLocale::C;
    const auto before = [&collator, codeOrder](const QString &a, const QString &b) {
        return (codeOrder ? compareAsciiIgnoringCase(a, b) : collator.compare(a, b)) < 0;
    };
    // The dictionary's own order, by character codes, is often the collation's already.
    if (!std::is_sorted(names.cbegin(), names.cend(), before))
        std::stable_sort(names.begin(), names.end(), before);
    return names;
}

// Each title only at its last place, as a name listed in two groups always was.
PopUpRows withoutEarlierDuplicates(PopUpRows rows)
{
    // Views of the titles stay valid as the titles move: a move keeps their characters in place.
    QSet<QStringView> later;
    later.reserve(qsizetype(rows.size()));
    PopUpRows kept;
    kept.reserve(rows.size());
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (*row) {
            const qsizetype titlesBefore = later.size();
            later.insert(QStringView(**row));
            if (later.size() == titlesBefore)
                continue;
        }
        kept.push_back(std::move(*row));
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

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

// All rows go in with one reset of a model that holds them as one list: item by item, the
// pop-up would rework itself for each, and an item object per row is slow to make and to free.
void replaceRows(QComboBox &popUp, PopUpRows rows)
{
    auto *model = qobject_cast<PopUpListModel *>(popUp.model());
    if (!model) {
        model = new PopUpListModel(&popUp);
        popUp.setModel(model);
    }
    qsizetype longest = 0;
    for (const PopUpRow &row : rows)
        longest = std::max(longest, row ? row->size() : 0);
    const auto rowCount = qsizetype(rows.size());
    model->setRows(std::move(rows));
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

void fillTemplatePopUp(QComboBox &popUp, const std::optional<StringDictionary> &templates)
{
    const QSignalBlocker blocker(popUp);
    const QStringList names = templates ? sortedKeys(*templates) : QStringList();
    PopUpRows rows;
    rows.reserve(size_t(names.size() + names.size() / 16));
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0 && QStringView(names[i]).left(4) != QStringView(names[i - 1]).left(4))
            rows.emplace_back(std::nullopt);
        rows.emplace_back(names[i]);
    }
    replaceRows(popUp, std::move(rows));
    selectFirstItem(popUp);
}

void fillUsersPopUp(QComboBox &popUp, const std::optional<JiraUsersDictionary> &users)
{
    const QSignalBlocker blocker(popUp);
    PopUpRows rows;
    for (const QString &group : users ? sortedKeys(*users) : QStringList()) {
        for (QString &name : sortedKeys(*users->constFind(group)))
            rows.emplace_back(std::move(name));
        rows.emplace_back(std::nullopt);
    }
    replaceRows(popUp, withoutEarlierDuplicates(std::move(rows)));
    selectFirstItem(popUp);
}

} // namespace PopUpButton

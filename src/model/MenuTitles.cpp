#include "MenuTitles.h"

#include <QCollator>
#include <QHashFunctions>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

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
    qsizetype i = 0;
    while (i + 4 <= common && std::memcmp(a.data() + i, b.data() + i, 4 * sizeof(QChar)) == 0)
        i += 4;
    for (; i < common; ++i) {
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

// The dictionary's keys in the menus' order: sorted case-insensitively in the user's locale;
// stable, so names equal but for letter case keep the dictionary's own order. Names all in ASCII,
// as nearly all are, differ in letter case alone where their folded forms are equal, so a
// case-insensitive comparison orders them as the folded keys do, without making a folded copy
// and a key of each name. Each step through a dictionary of a hundred thousand keys waits on
// memory, so it is walked once, its keys checked as they are copied out; its own order, by
// character codes, is nearly always the menus' already.
template<typename Value> QStringList keysInMenuOrder(const QMap<QString, Value> &dictionary)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const bool codeOrder = collator.locale().language() == QLocale::C;
    const auto before = [&collator, codeOrder](const QString &a, const QString &b) {
        return (codeOrder ? compareAsciiIgnoringCase(a, b) : collator.compare(a, b)) < 0;
    };
    QStringList names;
    names.reserve(dictionary.size());
    bool ascii = true;
    bool inOrder = true;
    for (auto key = dictionary.keyBegin(); key != dictionary.keyEnd(); ++key) {
        ascii = ascii && isAscii(*key);
        inOrder = inOrder && (!ascii || names.isEmpty() || !before(*key, names.back()));
        names.append(*key);
    }
    if (!ascii)
        return sortedByFoldedKeys(QCollator(), std::move(names));
    if (!inOrder)
        std::stable_sort(names.begin(), names.end(), before);
    return names;
}

// Which rows hold a title that a later row holds too. Titles are told apart by a table of their
// hashes and read again only where two hashes agree: a set of the titles themselves would read
// every title its probes pass, a wait on memory for each in a list of a hundred thousand.
std::vector<bool> heldLater(const MenuTitles::Rows &rows)
{
    struct Slot
    {
        quint32 hash = 0;
        // The row's index + 1; 0 for a free slot.
        quint32 rowAfter = 0;
    };
    std::vector<Slot> slots(std::bit_ceil(2 * rows.size() + 2));
    const size_t mask = slots.size() - 1;
    std::vector<bool> repeated(rows.size());
    for (size_t row = rows.size(); row-- > 0;) {
        if (!rows[row])
            continue;
        // Seeded, Qt hashes with the processor's AES instructions, several times faster.
        const size_t hash = qHash(QStringView(*rows[row]), QHashSeed::globalSeed());
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot &slot = slots[at];
            if (slot.rowAfter == 0) {
                slot = {quint32(hash), quint32(row + 1)};
                break;
            }
            if (slot.hash == quint32(hash) && *rows[slot.rowAfter - 1] == *rows[row]) {
                repeated[row] = true;
                break;
            }
        }
    }
    return repeated;
}

// Each title only at its last place, as a name listed in two groups always was.
MenuTitles::Rows withoutEarlierDuplicates(MenuTitles::Rows rows)
{
    const std::vector<bool> repeated = heldLater(rows);
    size_t kept = 0;
    for (size_t row = 0; row < rows.size(); ++row) {
        if (!repeated[row])
            rows[kept++] = std::move(rows[row]);
    }
    rows.resize(kept);
    return rows;
}

qsizetype longestOf(const MenuTitles::Rows &rows)
{
    qsizetype longest = 0;
    for (const MenuTitles::Row &row : rows)
        longest = std::max(longest, row ? row->size() : 0);
    return longest;
}

} // namespace

MenuTitles MenuTitles::ofTemplates(const std::optional<StringDictionary> &templates)
{
    MenuTitles titles;
    if (!templates)
        return titles;
    titles.rows.reserve(size_t(templates->size() + templates->size() / 16));
    // Moved into the rows, the names keep their characters where the views see them.
    QStringView previous;
    for (QString &name : keysInMenuOrder(*templates)) {
        const QStringView current(name);
        if (!titles.rows.empty() && current.left(4) != previous.left(4))
            titles.rows.emplace_back(std::nullopt);
        titles.rows.emplace_back(std::move(name));
        previous = current;
    }
    titles.longestTitle = longestOf(titles.rows);
    return titles;
}

MenuTitles MenuTitles::ofUsers(const std::optional<JiraUsersDictionary> &users)
{
    MenuTitles titles;
    if (!users)
        return titles;
    size_t rows = 0;
    for (const StringDictionary &group : *users)
        rows += size_t(group.size()) + 1;
    titles.rows.reserve(rows);
    for (const QString &group : keysInMenuOrder(*users)) {
        for (QString &name : keysInMenuOrder(*users->constFind(group)))
            titles.rows.emplace_back(std::move(name));
        titles.rows.emplace_back(std::nullopt);
    }
    titles.rows = withoutEarlierDuplicates(std::move(titles.rows));
    titles.longestTitle = longestOf(titles.rows);
    return titles;
}

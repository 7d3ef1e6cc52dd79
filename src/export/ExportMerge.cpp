#include "ExportMerge.h"

#include "CsvScanner.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// A column of the merged header: its title's text, which is what makes two titles the same, and
// the title as a page wrote it.
struct Column
{
    QByteArray text;
    QByteArrayView raw;
};

// Page columns from pageFirst on that land side by side on the merged columns from mergedFirst
// on, so that a record's fields there are copied in one piece, commas and all.
struct Run
{
    qsizetype pageFirst = 0;
    qsizetype count = 0;
    qsizetype mergedFirst = 0;
};

struct Page
{
    QByteArrayView byteOrderMark;
    CsvFields titles;
    QList<QByteArray> titleTexts;
    QByteArrayView lineEnd;
    // Everything after the header line.
    QByteArrayView records;
    bool hasRecords = false;
    QList<Run> runs;
};

qsizetype fieldCount(const CsvFields &fields)
{
    return static_cast<qsizetype>(fields.size());
}

bool holdsRecords(QByteArrayView records)
{
    CsvScanner scanner(records);
    CsvFields fields;
    while (scanner.nextRecord(fields)) {
        if (!CsvScanner::isBlank(fields))
            return true;
    }
    return false;
}

Page readPage(QByteArrayView bytes)
{
    Page page;
    const QByteArrayView text = CsvScanner::withoutByteOrderMark(bytes);
    page.byteOrderMark = bytes.first(bytes.size() - text.size());
    CsvScanner scanner(text);
    if (!scanner.nextRecord(page.titles))
        return page;
    const QByteArrayView lastTitle = page.titles.back();
    const qsizetype headerEnd = lastTitle.data() + lastTitle.size() - text.data();
    page.lineEnd = text.sliced(headerEnd, scanner.position() - headerEnd);
    page.records = text.sliced(scanner.position());
    page.hasRecords = holdsRecords(page.records);
    for (const QByteArrayView title : std::as_const(page.titles))
        page.titleTexts.append(CsvScanner::fieldText(title));
    return page;
}

// The merged header while it grows: columns in a chain, so that a column goes in after another
// without moving the rest, each with a label that orders it. A title's columns are listed in the
// order they stand, so its n-th occurrence and its last are found at once.
class ColumnChain
{
public:
    QList<Column> columns() const
    {
        QList<Column> ordered;
        ordered.reserve(static_cast<qsizetype>(mLinks.size()));
        for (qsizetype link = mFirst; link != kNone; link = mLinks[link].next)
            ordered.append(mLinks[link].column);
        return ordered;
    }

    // The column of the title's occurrence (from 1), or kNone.
    qsizetype occurrence(const QByteArray &text, qsizetype occurrence) const
    {
        const auto found = mByTitle.constFind(text);
        return found == mByTitle.cend() ? kNone : found->value(occurrence - 1, kNone);
    }

    qsizetype occurrences(const QByteArray &text) const { return mByTitle.value(text).size(); }

    // The later of two columns; kNone stands before every column.
    qsizetype later(qsizetype a, qsizetype b) const
    {
        if (a == kNone)
            return b;
        if (b == kNone)
            return a;
        return mLinks[a].label < mLinks[b].label ? b : a;
    }

    // Adds the title's next occurrence after the given column, or at the end for kNone.
    qsizetype insertAfter(qsizetype previous, const Column &column)
    {
        const qsizetype link = static_cast<qsizetype>(mLinks.size());
        mLinks.push_back({column, kNone, 0});
        if (previous == kNone)
            previous = mLast;
        if (previous == kNone) {
            mFirst = link;
        } else {
            mLinks[link].next = mLinks[previous].next;
            mLinks[previous].next = link;
        }
        if (mLinks[link].next == kNone)
            mLast = link;
        if (!labelBetween(previous, link))
            relabel();
        mByTitle[column.text].append(link);
        return link;
    }

    static constexpr qsizetype kNone = -1;

private:
    struct Link
    {
        Column column;
        qsizetype next = kNone;
        quint64 label = 0;
    };

    static constexpr quint64 kSpacing = quint64(1) << 32;

    // Halfway between the neighbours; false when they stand too close.
    bool labelBetween(qsizetype previous, qsizetype link)
    {
        const quint64 low = previous == kNone ? 0 : mLinks[previous].label;
        const qsizetype next = mLinks[link].next;
        const quint64 high = next == kNone ? low + 2 * kSpacing : mLinks[next].label;
        if (high - low < 2)
            return false;
        mLinks[link].label = low + (high - low) / 2;
        return true;
    }

    // Spreads the labels evenly again; rare, as every gap holds 32 halvings.
    void relabel()
    {
        quint64 label = kSpacing;
        for (qsizetype link = mFirst; link != kNone; link = mLinks[link].next, label += kSpacing)
            mLinks[link].label = label;
    }

    std::vector<Link> mLinks;
    QHash<QByteArray, QList<qsizetype>> mByTitle;
    qsizetype mFirst = kNone;
    qsizetype mLast = kNone;
};

// Each title as often as the page that repeats it most. A further occurrence goes after the
// title's last one, and after the column its page has before it; a title new to the header goes
// at its end.
QList<Column> mergedColumns(const QList<Page> &pages)
{
    ColumnChain chain;
    for (const Page &page : pages) {
        QHash<QByteArray, qsizetype> seen;
        qsizetype previous = ColumnChain::kNone;
        for (qsizetype i = 0; i < fieldCount(page.titles); ++i) {
            const QByteArray &text = page.titleTexts[i];
            const qsizetype occurrence = ++seen[text];
            const qsizetype count = chain.occurrences(text);
            if (occurrence <= count) {
                previous = chain.occurrence(text, occurrence);
                continue;
            }
            const qsizetype after = count == 0
                                        ? ColumnChain::kNone
                                        : chain.later(previous, chain.occurrence(text, count));
            previous = chain.insertAfter(after, {text, page.titles[i]});
        }
    }
    return chain.columns();
}

QList<Run> runsOf(const Page &page, const QHash<QByteArray, QList<qsizetype>> &positions)
{
    QList<Run> runs;
    QHash<QByteArray, qsizetype> seen;
    for (qsizetype i = 0; i < fieldCount(page.titles); ++i) {
        const QByteArray &text = page.titleTexts[i];
        const qsizetype merged = positions.value(text).value(seen[text]++);
        if (!runs.isEmpty() && runs.constLast().mergedFirst + runs.constLast().count == merged) {
            ++runs.last().count;
        } else {
            runs.append({i, 1, merged});
        }
    }
    std::sort(runs.begin(), runs.end(),
              [](const Run &a, const Run &b) { return a.mergedFirst < b.mergedFirst; });
    return runs;
}

// The fields from first on, count of them, with the commas between them, as the page has them.
QByteArrayView span(const CsvFields &fields, qsizetype first, qsizetype count)
{
    const QByteArrayView last = fields[first + count - 1];
    return QByteArrayView(fields[first].data(), last.data() + last.size() - fields[first].data());
}

// Writes records after the header through a cursor of its own: a record is a dozen small
// pieces, and appending each to an array costs more than copying it. The writer owns its buffer
// and writes only inside the buffer's size, which it grows ahead of each record.
class RecordWriter
{
public:
    RecordWriter(QByteArray header, qsizetype width, QByteArrayView lineEnd, qsizetype expected)
        : mOut(std::move(header))
        , mLength(mOut.size())
        , mWidth(width)
        , mLineEnd(lineEnd)
    {
        grow(expected);
    }
    Q_DISABLE_COPY_MOVE(RecordWriter)

    void appendRecords(const Page &page)
    {
        // A page laid out as the merged header is copied whole.
        if (page.runs.size() == 1 && fieldCount(page.titles) == mWidth &&
            page.runs[0].mergedFirst == 0 && page.lineEnd == mLineEnd) {
            makeRoom(page.records.size() + mLineEnd.size(), 0);
            put(page.records);
            if (!page.records.isEmpty() && !page.records.endsWith(mLineEnd))
                put(mLineEnd);
            return;
        }
        CsvScanner scanner(page.records);
        CsvFields fields;
        while (scanner.nextRecord(fields)) {
            if (!CsvScanner::isBlank(fields))
                appendRecord(fields, page, page.records.size() - scanner.position());
        }
    }

    // The export as written, without the room that was not needed.
    QByteArray take()
    {
        mOut.truncate(mLength);
        mOut.squeeze();
        return std::exchange(mOut, QByteArray());
    }

private:
    void appendRecord(const CsvFields &fields, const Page &page, qsizetype rest)
    {
        // At most the record's own bytes, a comma for each merged column and one for the fields
        // beyond its page's header, and the line end.
        makeRoom(span(fields, 0, fieldCount(fields)).size() + mWidth + 1 + mLineEnd.size(), rest);
        qsizetype written = 0;
        for (const Run &run : page.runs) {
            const qsizetype present = std::min(run.count, fieldCount(fields) - run.pageFirst);
            if (present <= 0)
                continue;
            // Empty fields up to the run, then the comma before it.
            putCommas(run.mergedFirst - written - (written == 0 ? 1 : 0));
            if (run.mergedFirst > 0)
                put(",");
            put(span(fields, run.pageFirst, present));
            written = run.mergedFirst + present;
        }
        putCommas(mWidth - written - (written == 0 ? 1 : 0));
        const qsizetype pageWidth = fieldCount(page.titles);
        if (fieldCount(fields) > pageWidth) {
            put(",");
            put(span(fields, pageWidth, fieldCount(fields) - pageWidth));
        }
        put(mLineEnd);
    }

    void put(QByteArrayView bytes)
    {
        Q_ASSERT(mLength + bytes.size() <= mOut.size());
        std::memcpy(mData + mLength, bytes.data(), static_cast<size_t>(bytes.size()));
        mLength += bytes.size();
    }

    void putCommas(qsizetype count)
    {
        if (count <= 0)
            return;
        Q_ASSERT(mLength + count <= mOut.size());
        std::memset(mData + mLength, ',', static_cast<size_t>(count));
        mLength += count;
    }

    // Makes sure of room for the next record; when the first guess was short, the buffer grows
    // by what the rest of the page may need.
    void makeRoom(qsizetype record, qsizetype restOfPage)
    {
        if (mOut.size() - mLength < record)
            grow(record + restOfPage + restOfPage / 16);
    }

    // Exactly the room asked for: resizing alone would round the allocation up to a power of
    // two. The new bytes stay unset, so the room costs no more than reserving it.
    void grow(qsizetype room)
    {
        mOut.reserve(mLength + room);
        mOut.resize(mLength + room);
        mData = mOut.data();
    }

    QByteArray mOut;
    qsizetype mLength = 0;
    char *mData = nullptr;
    const qsizetype mWidth;
    const QByteArrayView mLineEnd;
};

QByteArray headerLine(const Page &first, const QList<Column> &columns)
{
    QByteArray header = first.byteOrderMark.toByteArray();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            header.append(',');
        header.append(columns[i].raw);
    }
    return header.append(first.lineEnd);
}

} // namespace

namespace ExportMerge {

QByteArray merged(QList<QByteArray> pages)
{
    QList<Page> read;
    QList<qsizetype> sources;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        Page page = readPage(pages[i]);
        if (page.hasRecords) {
            read.append(std::move(page));
            sources.append(i);
        }
    }
    if (read.size() <= 1)
        return pages.value(sources.value(0));

    const QList<Column> columns = mergedColumns(read);
    QHash<QByteArray, QList<qsizetype>> positions;
    for (qsizetype i = 0; i < columns.size(); ++i)
        positions[columns[i].text].append(i);
    for (Page &page : read)
        page.runs = runsOf(page, positions);

    // One allocation for the whole export, with room for the commas of the columns some pages
    // lack; only a page of very narrow records needs more.
    qsizetype records = 0;
    for (const Page &page : std::as_const(read))
        records += page.records.size();
    // The line end outlives the first page.
    const QByteArray lineEnd = read.constFirst().lineEnd.toByteArray();
    RecordWriter writer(headerLine(read.constFirst(), columns), columns.size(), lineEnd,
                        records + records / 16);
    for (qsizetype i = 0; i < read.size(); ++i) {
        writer.appendRecords(read[i]);
        pages[sources[i]] = QByteArray();
    }
    return writer.take();
}

} // namespace ExportMerge

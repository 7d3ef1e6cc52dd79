// Any bytes as an export: the records read a piece at a time equal those read at once, whatever
// the piece size, and so do those with only their first fields split out; their count equals a
// count made byte by byte; the sprint report's counts and numbers hold together; and the report
// of the file split between two threads anywhere equals the one of the bytes read at once.
#include "CsvRecordStream.h"
#include "CsvScanner.h"
#include "ExportAnalysis.h"
#include "FuzzSupport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <bit>
#include <limits>

namespace {

QByteArrayList copied(const CsvFields &fields)
{
    QByteArrayList copies;
    for (const QByteArrayView field : fields)
        copies.append(field.toByteArray());
    return copies;
}

QList<QByteArrayList> recordsOf(CsvScanner &&scanner)
{
    QList<QByteArrayList> records;
    CsvFields fields;
    while (scanner.nextRecord(fields))
        records.append(copied(fields));
    return records;
}

// The records of a stream reading pieces of chunk bytes, set up first.
template<typename SetUp>
QList<QByteArrayList> streamedRecordsOf(const QByteArray &bytes, qsizetype chunk, SetUp setUp)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvRecordStream stream(buffer, chunk);
    setUp(stream);
    QList<QByteArrayList> records;
    CsvFields fields;
    while (stream.nextRecord(fields))
        records.append(copied(fields));
    return records;
}

QList<QByteArrayList> streamedKeptRecordsOf(const QByteArray &bytes, qsizetype chunk,
                                            qsizetype keptFields)
{
    return streamedRecordsOf(
        bytes, chunk, [keptFields](CsvRecordStream &stream) { stream.keepFields(keptFields); });
}

// wanted holds the bits of the field indexes.
QList<QByteArrayList> streamedWantedRecordsOf(const QByteArray &bytes, qsizetype chunk,
                                              quint8 wanted)
{
    QList<qsizetype> indexes;
    for (qsizetype index = 0; index < 8; ++index) {
        if (wanted & (1u << index))
            indexes.append(index);
    }
    return streamedRecordsOf(bytes, chunk,
                             [&indexes](CsvRecordStream &stream) { stream.keepOnly(indexes); });
}

// The records as read with only their first kept fields split out: the rest of a longer record
// as one field, commas and all, empty when all of its fields are.
QList<QByteArrayList> keptRecordsOf(QList<QByteArrayList> records, qsizetype kept)
{
    for (QByteArrayList &record : records) {
        if (record.size() <= kept)
            continue;
        const QByteArrayList rest = record.mid(kept);
        const bool blank = std::all_of(rest.cbegin(), rest.cend(),
                                       [](const QByteArray &field) { return field.isEmpty(); });
        record = record.first(kept) << (blank ? QByteArray() : rest.join(','));
    }
    return records;
}

// A stretch of fields as one: commas and all, empty when all of its fields are.
QByteArray stretchOf(const QByteArrayList &fields)
{
    const bool blank = std::all_of(fields.cbegin(), fields.cend(),
                                   [](const QByteArray &field) { return field.isEmpty(); });
    return blank ? QByteArray() : fields.join(',');
}

// The records as read with only the wanted fields split out (wanted holds the bits of the field
// indexes): each stretch of others as one field, the rest as one field.
QList<QByteArrayList> wantedRecordsOf(QList<QByteArrayList> records, quint8 wanted)
{
    const qsizetype last = 7 - std::countl_zero(wanted);
    for (QByteArrayList &record : records) {
        QByteArrayList read;
        qsizetype index = 0;
        while (index < record.size() && index <= last) {
            qsizetype next = index;
            while (!(wanted & (1u << next)))
                ++next;
            if (next == index) {
                read << record[index++];
                continue;
            }
            const QByteArrayList stretch = record.mid(index, next - index);
            read << stretchOf(stretch);
            index += stretch.size();
        }
        if (index < record.size())
            read << stretchOf(record.mid(index));
        record = read;
    }
    return records;
}

// The records that hold text, counted a byte at a time: a quote anywhere opens or closes a quoted
// stretch, and a line end outside one ends a record that has any byte before it.
qsizetype recordsByteByByte(QByteArrayView text)
{
    qsizetype records = 0;
    bool quoted = false;
    bool recordHasText = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (!quoted && (c == '\n' || c == '\r')) {
            records += recordHasText ? 1 : 0;
            recordHasText = false;
            continue;
        }
        recordHasText = true;
    }
    return records + (recordHasText ? 1 : 0);
}

void checkReport(const SprintReport &report)
{
    if (report.outcome != SprintReport::Outcome::Ready)
        return;
    if (report.done + report.open + report.unusable != report.issues ||
        report.rows.size() != report.issues)
        broken(QStringLiteral("every issue is done, open or without a span, and listed"),
               QStringLiteral("%1 issues").arg(report.issues));
    if (!report.statistics != (report.done == 0))
        broken(QStringLiteral("numbers exist exactly when an issue is done"), {});
    if (report.statistics) {
        const SpanStatistics &numbers = *report.statistics;
        if (numbers.median < 0 || numbers.median > numbers.percentile85 ||
            numbers.percentile85 > double(numbers.maximum) || numbers.mean > numbers.maximum)
            broken(QStringLiteral("0 <= median <= 85th percentile <= maximum"),
                   report.summaryLine());
    }
}

// The one file each input is written to, for the analysis of a file.
QString exportFile()
{
    static const QTemporaryDir home;
    return home.filePath(QStringLiteral("export.csv"));
}

void checkSplitFile(const QByteArray &bytes, const SprintReport &whole, qint64 splitNear,
                    qint64 takeOverNear)
{
    QFile file(exportFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        broken(QStringLiteral("the input can be written to a file"), file.errorString());
    file.close();
    const auto split = ExportAnalysis::ofFile(
        file.fileName(), [](qint64, qint64) { return true; }, splitNear, takeOverNear);
    if (!split || *split != whole)
        broken(QStringLiteral("the report of a file split between two threads equals the whole's"),
               QStringLiteral("split near byte %1, taken over near byte %2")
                   .arg(splitNear)
                   .arg(takeOverNear));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto whole = recordsOf(CsvScanner(CsvScanner::withoutByteOrderMark(bytes)));
    const auto baseline = recordsOf(
        CsvScanner(CsvScanner::withoutByteOrderMark(bytes), CsvScanner::Instructions::Baseline));
    if (baseline != whole)
        broken(QStringLiteral("records read with the baseline instructions equal the widest's"),
               {});
    const qsizetype chunk = size > 0 ? 4 + data[0] % 61 : 4;
    if (streamedKeptRecordsOf(bytes, chunk, std::numeric_limits<qsizetype>::max()) != whole)
        broken(QStringLiteral("records read in pieces equal those read at once"),
               QStringLiteral("piece size %1").arg(chunk));
    const qsizetype kept = size > 1 ? 1 + data[1] % 8 : 1;
    if (streamedKeptRecordsOf(bytes, chunk, kept) != keptRecordsOf(whole, kept))
        broken(QStringLiteral("records with their first fields split out equal the whole ones"),
               QStringLiteral("%1 fields kept, piece size %2").arg(kept).arg(chunk));
    const auto wanted = static_cast<quint8>(size > 2 ? data[2] : 1);
    if (wanted != 0 &&
        streamedWantedRecordsOf(bytes, chunk, wanted) != wantedRecordsOf(whole, wanted))
        broken(QStringLiteral("records with only wanted fields split out equal the whole ones"),
               QStringLiteral("fields %1 wanted, piece size %2").arg(wanted).arg(chunk));
    const qsizetype records = recordsByteByByte(bytes);
    if (CsvScanner::countRecords(bytes, std::numeric_limits<qsizetype>::max()) != records)
        broken(QStringLiteral("records counted 64 bytes at a time equal those counted bytewise"),
               QStringLiteral("%1 records").arg(records));
    const SprintReport report = ExportAnalysis::ofData(bytes);
    checkReport(report);
    const qint64 splitNear = size > 3 ? (data[3] * qint64(size)) / 256 : 0;
    const qint64 takeOverNear = size > 4 && data[4] % 2 == 1
                                    ? splitNear + (data[4] * (qint64(size) - splitNear)) / 256
                                    : ExportAnalysis::kTakeOverWhenAhead;
    checkSplitFile(bytes, report, splitNear, takeOverNear);
    return 0;
}

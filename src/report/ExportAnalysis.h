// Works out a sprint report from a CSV export, record by record, so that an export of any size is
// read once and never held whole.
#pragma once

#include "CsvScanner.h"
#include "DateColumn.h"
#include "ShownTexts.h"
#include "SprintReport.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

class CsvRecordStream;

class ExportAnalysis
{
public:
    // Told how many bytes of how many have been read; answers false to stop reading.
    using Progress = std::function<bool(qint64 read, qint64 total)>;

    // Where ofFile splits an export between two threads: near its middle when it is large, or
    // nowhere.
    static constexpr qint64 kSplitLargeFiles = -1;
    static constexpr qint64 kOneThread = -2;
    // Where the thread that reads the part before the split takes over the rest of the later
    // part once done with its own: as often as that thread is ahead by enough, or once, near a
    // given byte after the split.
    static constexpr qint64 kTakeOverWhenAhead = -1;
    // Files smaller than this are read by one thread, which reads them faster than two start.
    static constexpr qint64 kLeastSplitSize = qint64(8) << 20;

    // The report of an export held in memory.
    static SprintReport ofData(QByteArrayView data);
    // The report of an export file; a stopped analysis gives nothing. A second thread reads the
    // file's records from the first record start after splitNear on, unless that is no record
    // start after all (see CsvSplitPoint); the report is the same either way.
    static std::optional<SprintReport> ofFile(const QString &path, const Progress &progress,
                                              qint64 splitNear = kSplitLargeFiles,
                                              qint64 takeOverNear = kTakeOverWhenAhead);

    void addHeader(const CsvFields &titles);
    // The fields of a record the analysis reads (see CsvScanner::keepOnly).
    QList<qsizetype> fieldsRead() const;
    // Makes room for the issues of a file of total bytes, if what follows the scanned bytes is
    // like the issues added so far; once, when enough has been scanned to tell.
    void expectIssuesOf(qint64 scanned, qint64 total)
    {
        // Asked after every record, so answered here without a call.
        if (!mRoomMade && scanned >= kSampleBytes)
            makeRoomFor(scanned, total);
    }
    void addRecord(const CsvFields &fields);
    // Adds the records of the file from start, a likely record start, up to the one that starts
    // at end, or to the file's end when that is past the file or no record starts there; told
    // tells how far it has read from start. Where the records added end, or -1 when told to stop
    // or the file could not be read (then error says why).
    qint64 addPart(const QString &path, qint64 start, qint64 end,
                   const std::function<bool(qint64 read)> &told, QString *error = nullptr);
    // Takes the records that an analysis of the rest of the export added, begun with the same
    // header, as if they had been added here; false, and nothing taken, when only adding them
    // here one by one gives the same report.
    bool append(ExportAnalysis &&later);
    // The report of every record added, the histogram and statistics worked out.
    SprintReport finish();

private:
    // How much of an export is read before its number of issues is guessed from it.
    static constexpr qint64 kSampleBytes = qint64(1) << 20;

    // Adds the records from start, a record's start, to the file's end, and finishes; tell tells
    // how far the file has been read.
    std::optional<SprintReport> finishFrom(const QString &path, qint64 start,
                                           const std::function<bool(qint64 read)> &tell);
    void makeRoomFor(qint64 scanned, qint64 total);
    void placeFieldsRead();
    void resolveDates();
    enum class Stop
    {
        AtEnd,
        AtLimit,
        PastLimit,
        Stopped
    };
    // Adds the stream's records up to the one that starts at limit, or to the end; told tells
    // how far the stream has read and answers false to stop.
    Stop addRecords(CsvRecordStream &stream, qint64 total, qint64 limit,
                    const std::function<bool(qint64 read)> &told);

    SprintReport mReport;
    // The rows' keys and summaries, which the report takes once finished.
    ShownTexts mTexts;
    DateColumn mStartDates;
    DateColumn mEndDates;
    // Where quoted dates are decoded, kept from record to record.
    QByteArray mStartText;
    QByteArray mEndText;
    qsizetype mStartColumn = -1;
    qsizetype mKeyColumn = -1;
    qsizetype mSummaryColumn = -1;
    // Where the fields read come among a record's views (see CsvScanner::placesOf).
    qsizetype mKeyPlace = -1;
    qsizetype mSummaryPlace = -1;
    qsizetype mStartPlace = -1;
    qsizetype mEndPlace = -1;
    bool mRoomMade = false;
};

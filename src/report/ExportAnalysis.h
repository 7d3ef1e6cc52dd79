// Works out a sprint report from a CSV export, record by record, so that an export of any size is
// read once and never held whole.
#pragma once

#include "CsvScanner.h"
#include "DateColumn.h"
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
    // Files smaller than this are read by one thread, which reads them faster than two start.
    static constexpr qint64 kLeastSplitSize = qint64(8) << 20;

    // The report of an export held in memory.
    static SprintReport ofData(QByteArrayView data);
    // The report of an export file; a stopped analysis gives nothing. A second thread reads the
    // file's records from the first record start after splitNear on, unless that is no record
    // start after all (see CsvSplitPoint); the report is the same either way.
    static std::optional<SprintReport> ofFile(const QString &path, const Progress &progress,
                                              qint64 splitNear = kSplitLargeFiles);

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
    // Takes the records that an analysis of the rest of the export added, begun with the same
    // header, as if they had been added here; false, and nothing taken, when only adding them
    // here one by one gives the same report.
    bool append(ExportAnalysis &&later);
    // The report of every record added, the histogram and statistics worked out.
    SprintReport finish();

private:
    // How much of an export is read before its number of issues is guessed from it.
    static constexpr qint64 kSampleBytes = qint64(1) << 20;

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

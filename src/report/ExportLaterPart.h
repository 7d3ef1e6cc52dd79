// The later part of an export file, from a record's start to the file's end, analysed on a thread
// of its own while the caller analyses the part before it, so that a large export takes about half
// as long on two cores. Each thread reads its own pieces of the file, so memory stays as bounded
// as for one.
#pragma once

#include "ExportAnalysis.h"

#include <QString>

#include <atomic>
#include <future>
#include <limits>
#include <optional>
#include <thread>

class ExportLaterPart
{
public:
    // Told how many bytes of the later part have been read; answers false to stop.
    using Progress = std::function<bool(qint64 laterRead)>;

    static constexpr qint64 kFileEnd = std::numeric_limits<qint64>::max();

    // Starts analysing the file from start on (a record's start, no byte-order mark before it),
    // with an analysis that has read the file's titles and nothing more, up to the record that
    // starts at end (see endAt). Nothing is started when no thread can be had.
    ExportLaterPart(const QString &path, qint64 start, const ExportAnalysis &titled,
                    qint64 end = kFileEnd);
    // Stops the analysis; no thread outlives the part.
    ~ExportLaterPart();
    ExportLaterPart(const ExportLaterPart &) = delete;
    ExportLaterPart &operator=(const ExportLaterPart &) = delete;

    bool isRunning() const { return mThread.joinable(); }
    qint64 bytesRead() const { return mBytesRead.load(std::memory_order_relaxed); }

    // Asks the part to end at the record that starts at end, a likely record start ahead of
    // what it has read, so that the caller can read on from there. False when it reads to the
    // file's end instead: it has been asked for an end no further, or gone past one asked for
    // (one that was no record start, or asked for too late), which it then never stops at.
    bool endAt(qint64 end);
    // Stops the analysis and waits for its thread.
    void stop();
    // Waits for the analysis to end, telling progress how far it has come meanwhile. Its records'
    // analysis, once the part has been read to its end; nothing when it was stopped or the file
    // could not be read.
    std::optional<ExportAnalysis> result(const Progress &progress);
    // Where the records of the result end: at an end it was asked for, or at the file's end.
    qint64 end() const { return mEndedAt; }

private:
    // Past every end, for a part that reads to the file's end whatever it is asked.
    static constexpr qint64 kReadsToFileEnd = kFileEnd - 1;

    void analyse(const QString &path);
    // Whether the record at `at` is where the part ends; past an end asked for, the part reads
    // on to the file's end.
    bool endsAt(qint64 at);

    const qint64 mStart;
    ExportAnalysis mAnalysis;
    // Each on a cache line of its own: one thread writes what the other reads while both read,
    // and a line written by both would travel between the cores each time.
    alignas(64) std::atomic<qint64> mBytesRead = 0;
    alignas(64) std::atomic<bool> mStopped = false;
    alignas(64) std::atomic<qint64> mEnd;
    alignas(64) bool mReadToEnd = false;
    qint64 mEndedAt = -1;
    std::promise<void> mEnded;
    std::thread mThread;
};

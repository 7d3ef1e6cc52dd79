// The later part of an export file, from a record's start to the file's end, analysed on a thread
// of its own while the caller analyses the part before it, so that a large export takes about half
// as long on two cores. Each thread reads its own pieces of the file, so memory stays as bounded
// as for one.
#pragma once

#include "ExportAnalysis.h"

#include <QString>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

class ExportLaterPart
{
public:
    // Told how many bytes of the later part have been read; answers false to stop.
    using Progress = std::function<bool(qint64 laterRead)>;

    // Starts analysing the file from start on (a record's start, no byte-order mark before it),
    // with an analysis that has read the file's titles and nothing more. Nothing is started
    // when no thread can be had.
    ExportLaterPart(const QString &path, qint64 start, const ExportAnalysis &titled);
    // Stops the analysis; no thread outlives the part.
    ~ExportLaterPart();
    ExportLaterPart(const ExportLaterPart &) = delete;
    ExportLaterPart &operator=(const ExportLaterPart &) = delete;

    bool isRunning() const { return mThread.joinable(); }
    qint64 bytesRead() const { return mBytesRead.load(std::memory_order_relaxed); }

    // Stops the analysis and waits for its thread.
    void stop();
    // Waits for the analysis to end, telling progress how far it has come meanwhile. Its records'
    // analysis, once the part has been read to its end; nothing when it was stopped or the file
    // could not be read.
    std::optional<ExportAnalysis> result(const Progress &progress);

private:
    void analyse(const QString &path);

    const qint64 mStart;
    ExportAnalysis mAnalysis;
    // Each on a cache line of its own: one thread writes what the other reads while both read,
    // and a line written by both would travel between the cores each time.
    alignas(64) std::atomic<qint64> mBytesRead = 0;
    alignas(64) std::atomic<bool> mStopped = false;
    alignas(64) bool mReadToEnd = false;
    std::promise<void> mEnded;
    std::thread mThread;
};

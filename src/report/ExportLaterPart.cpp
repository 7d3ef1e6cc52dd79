/*
 * Runs analyse on a thread of its own, which reads records from mStart until it is stopped,
 * reaches the end asked for or runs out of file, publishing bytesRead as it goes and always
 * fulfilling mEnded at the end. result waits on that promise, polling the caller every 20 ms, and
 * hands the analysis over only when the reading ended unstopped and the stream did not fail. endAt
 * and endsAt share mEnd, each changing it only by compare-exchange, so the caller's earlier end
 * and the thread's passing it are settled one way: the thread stops there, or mEnd becomes
 * kReadsToFileEnd and no later end is taken.
 */
#include "ExportLaterPart.h"

#include "CsvRecordStream.h"
#include "Log.h"

#include <QFile>

#include <chrono>
#include <system_error>

namespace {

// How often the waiting caller tells its progress and hears whether to stop.
constexpr std::chrono::milliseconds kProgressInterval(20);

} // namespace

ExportLaterPart::ExportLaterPart(const QString &path, qint64 start, const ExportAnalysis &titled,
                                 qint64 end)
    : mStart(start)
    , mAnalysis(titled)
    , mEnd(end)
{
    try {
        // Started in the body, after every member the thread uses has been built; path is captured
        // by copy.
        mThread = std::thread([this, path] { analyse(path); });
    } catch (const std::system_error &error) {
        // One thread reads the whole file instead, as for a small one.
        logLine(QStringLiteral("Sprint report: reading the export on one thread: %1")
                    .arg(QString::fromLocal8Bit(error.what())));
    }
}

ExportLaterPart::~ExportLaterPart()
{
    // The thread uses this object, so it must have ended before the members go.
    stop();
}

bool ExportLaterPart::endAt(qint64 end)
{
    qint64 current = mEnd.load(std::memory_order_relaxed);
    // Retries when the exchange fails, spuriously or because the thread has meanwhile moved mEnd;
    // current then holds the newer value. With mEnd at 5000, asking for 3000 succeeds, asking for
    // 6000 fails.
    do {
        if (current == kReadsToFileEnd || end >= current)
            return false;
    } while (!mEnd.compare_exchange_weak(current, end, std::memory_order_relaxed));
    return true;
}

void ExportLaterPart::stop()
{
    mStopped.store(true, std::memory_order_relaxed);
    if (mThread.joinable())
        mThread.join();
}

std::optional<ExportAnalysis> ExportLaterPart::result(const Progress &progress)
{
    // No thread could be started in the constructor.
    if (!mThread.joinable())
        return std::nullopt;
    // A promise gives one future only, so result can be called once.
    const std::future<void> ended = mEnded.get_future();
    while (ended.wait_for(kProgressInterval) != std::future_status::ready) {
        if (!progress(bytesRead())) {
            stop();
            return std::nullopt;
        }
    }
    // After the join the thread's plain writes to mReadToEnd and mEndedAt are seen here.
    mThread.join();
    if (!mReadToEnd)
        return std::nullopt;
    return std::move(mAnalysis);
}

void ExportLaterPart::analyse(const QString &path)
{
    QFile file(path);
    // When the file cannot be opened or sought, mReadToEnd stays false and mEndedAt -1, but the
    // promise is still fulfilled below, so result does not wait forever.
    if (file.open(QIODevice::ReadOnly) && file.seek(mStart)) {
        CsvRecordStream stream(file);
        stream.startInsideFile();
        stream.keepOnly(mAnalysis.fieldsRead());
        const qint64 total = file.size() - mStart;
        CsvFields fields;
        while (!mStopped.load(std::memory_order_relaxed)) {
            const qint64 at = mStart + stream.bytesScanned();
            // at is where the next record starts; endsAt is reached only at or past the end asked
            // for.
            if (at >= mEnd.load(std::memory_order_relaxed) && endsAt(at))
                break;
            if (!stream.nextRecord(fields))
                break;
            mAnalysis.addRecord(fields);
            mAnalysis.expectIssuesOf(stream.bytesScanned(), total);
            // Stored only on change, so the line the caller reads is not written for every record.
            if (stream.bytesRead() != bytesRead())
                mBytesRead.store(stream.bytesRead(), std::memory_order_relaxed);
        }
        mReadToEnd = !mStopped.load(std::memory_order_relaxed) && !stream.failed();
        mEndedAt = mStart + stream.bytesScanned();
    }
    mEnded.set_value();
}

bool ExportLaterPart::endsAt(qint64 at)
{
    // With an end of 5000 and records starting at 4980 and 5030, the record at 5030 finds it
    // passed: mEnd becomes kReadsToFileEnd and the part reads on, while a record at exactly 5000
    // ends it.
    qint64 end = mEnd.load(std::memory_order_relaxed);
    // The caller may be asking for an earlier end meanwhile, which this then meets.
    while (at > end &&
           !mEnd.compare_exchange_weak(end, kReadsToFileEnd, std::memory_order_relaxed)) {
    }
    return at == end;
}

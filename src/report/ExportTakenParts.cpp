/*
 * Takes over the tail of the later part on the caller's thread: takeOver splits what is left
 * between where the later thread has read to and the last part taken (at first the file's end) at
 * a likely record start halfway, asks the thread to end there and reads that piece itself, so
 * parts are taken from the back. appendTo then joins them in the file's order.
 */
#include "ExportTakenParts.h"

#include "CsvSplitPoint.h"
#include "ExportLaterPart.h"

namespace {

// Less of the later part left than this is read sooner by its own thread than taken over.
constexpr qint64 kLeastTaken = qint64(4) << 20;

} // namespace

ExportTakenParts::ExportTakenParts(const QString &path, qint64 total, qint64 laterStart,
                                   const ExportAnalysis &titled)
    : mPath(path)
    , mTotal(total)
    , mLaterStart(laterStart)
    , mTitled(titled)
{
}

bool ExportTakenParts::takeOver(ExportLaterPart &later, const Told &told)
{
    for (;;) {
        // What it has read lies ahead of where it stands, so a start after that is still ahead.
        const qint64 laterAt = mLaterStart + later.bytesRead();
        const qint64 end = mParts.empty() ? mTotal : mParts.back().start;
        // Fewer than 4 MiB left are not split; the later thread finishes them.
        if (end - laterAt < kLeastTaken)
            return true;
        const qint64 start =
            CsvSplitPoint::likelyRecordStartInFile(mPath, laterAt + (end - laterAt) / 2);
        // No start found, none before the end, or the thread has passed it.
        if (start < 0 || start >= end || !later.endAt(start))
            return true;
        if (!take(start, end, told))
            return false;
    }
}

bool ExportTakenParts::takeFrom(qint64 start, const Told &told)
{
    return take(start, mTotal, told);
}

bool ExportTakenParts::take(qint64 start, qint64 end, const Told &told)
{
    bool stopped = false;
    // mBytesRead counts across every part taken; this part's reads are added to what the earlier
    // ones read.
    const qint64 readBefore = mBytesRead;
    Part part{mTitled, start, -1};
    part.end = part.analysis.addPart(mPath, start, end, [&](qint64 read) {
        mBytesRead = readBefore + read;
        stopped = !told(mBytesRead);
        return !stopped;
    });
    // A part that was stopped is dropped, not kept half read.
    if (stopped)
        return false;
    mParts.push_back(std::move(part));
    return true;
}

qint64 ExportTakenParts::appendTo(ExportAnalysis &analysis, std::optional<ExportAnalysis> later,
                                  qint64 laterEnd)
{
    // Without the later part's analysis, only the records before mLaterStart are there.
    if (!later || !analysis.append(std::move(*later)))
        return mLaterStart;
    qint64 joined = laterEnd;
    // Backwards through mParts is forwards through the file; it stops at a part that could not be
    // read or does not start where the joined records end.
    for (auto part = mParts.rbegin(); part != mParts.rend(); ++part) {
        if (part->start != joined || part->end < 0 || !analysis.append(std::move(part->analysis)))
            break;
        joined = part->end;
    }
    return joined;
}

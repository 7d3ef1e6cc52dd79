// The last records of an export's later part, taken over by the thread that read the part before
// it once that one is done: when one thread runs slower than the other (its processor shared with
// other work), the faster one halves what the slower has left, again and again, rather than wait
// for it.
#pragma once

#include "ExportAnalysis.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class ExportLaterPart;

class ExportTakenParts
{
public:
    // Told how many bytes of the parts taken have been read; answers false to stop.
    using Told = std::function<bool(qint64 takenRead)>;

    // For the file of total bytes whose later part, from laterStart, reads into an analysis that
    // had read the titles only, as titled has.
    ExportTakenParts(const QString &path, qint64 total, qint64 laterStart,
                     const ExportAnalysis &titled);

    // Takes over the later part's last records while enough of them are left to repay it; false
    // when told to stop.
    bool takeOver(ExportLaterPart &later, const Told &told);
    // Reads the part from start, where the later part was asked to end from the outset, to the
    // file's end; false when told to stop.
    bool takeFrom(qint64 start, const Told &told);
    // How many bytes the parts taken have read.
    qint64 bytesRead() const { return mBytesRead; }

    // Appends the later part's records, where they ended at laterEnd, and then those of the parts
    // taken, in the file's order, to an analysis of the records before the later part, as far as
    // each part begins where the one before it ended. Where the records appended end.
    qint64 appendTo(ExportAnalysis &analysis, std::optional<ExportAnalysis> later, qint64 laterEnd);

private:
    struct Part
    {
        ExportAnalysis analysis;
        qint64 start;
        // Where its records end, or -1 when it could not be read.
        qint64 end;
    };

    // Reads the records from start to the one at end, the start of the part taken before.
    bool take(qint64 start, qint64 end, const Told &told);

    const QString mPath;
    const qint64 mTotal;
    const qint64 mLaterStart;
    const ExportAnalysis &mTitled;
    // As taken: each lies before the one taken before it.
    std::vector<Part> mParts;
    qint64 mBytesRead = 0;
};

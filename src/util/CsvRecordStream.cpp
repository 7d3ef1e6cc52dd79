#include "CsvRecordStream.h"

#include "CsvScanner.h"

#include <QIODevice>

#include <cstring>

bool CsvRecordStream::nextRecordAfterMore(CsvFields &fields)
{
    while (!mAtEnd && readMore()) {
        if (mScanner.nextRecord(fields, !mAtEnd))
            return true;
    }
    return false;
}

bool CsvRecordStream::readMore()
{
    const qsizetype scanned = mScanner.position();
    const qsizetype unscanned = mBuffer.size() - scanned;
    // A record longer than the piece read so far: read more at a time, so that scanning it again
    // from its start costs no more than twice its length in all.
    if (unscanned >= mChunk / 2)
        mChunk *= 2;
    // Moved to the front by hand: a byte array's remove from the front only moves where it
    // begins, and the next resize then moves it to new memory, piece after piece.
    if (scanned > 0)
        std::memmove(mBuffer.data(), mBuffer.constData() + scanned, static_cast<size_t>(unscanned));
    mBuffer.resize(unscanned + mChunk);
    const qint64 got = mDevice.read(mBuffer.data() + unscanned, mChunk);
    if (got < 0) {
        mFailed = true;
        mAtEnd = true;
        mBuffer.resize(unscanned);
        scanBuffer();
        return false;
    }
    mBuffer.resize(unscanned + got);
    mBytesRead += got;
    if (got == 0 || mDevice.atEnd())
        mAtEnd = true;
    // The first piece may begin with a byte-order mark, which belongs to no title. It is skipped
    // as if scanned, so that the records' bytes are counted from the file's start.
    if (mMarkPossible) {
        mMarkPossible = false;
        scanBuffer();
        if (CsvScanner::withoutByteOrderMark(mBuffer).size() < mBuffer.size())
            mScanner.skip(3);
        return true;
    }
    scanBuffer();
    return true;
}

void CsvRecordStream::scanBuffer()
{
    mScanner = CsvScanner(mBuffer);
    if (mWanted.isEmpty())
        mScanner.keepFields(mKeptFields);
    else
        mScanner.keepOnly(mWanted);
}

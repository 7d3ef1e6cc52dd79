// CSV records read from a file a piece at a time, so that a large export costs no more memory than
// its longest record and a reader can say how far it has come.
#pragma once

#include "CsvScanner.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <algorithm>
#include <limits>

class QIODevice;

class CsvRecordStream
{
public:
    // Reads the device chunkSize bytes at a time (at least 4, so that a byte-order mark comes in
    // one piece), more for records longer than that.
    explicit CsvRecordStream(QIODevice &device, qsizetype chunkSize = qsizetype(1) << 20)
        : mDevice(device)
        , mChunk(std::max<qsizetype>(chunkSize, 4))
    {
    }

    // The next record's raw fields (see CsvScanner); the views stay valid until the next call.
    // False at the end of the file, or when reading fails (see failed()). Inline, as it is asked
    // for every record and mostly finds one in the piece read.
    bool nextRecord(CsvFields &fields)
    {
        return mScanner.nextRecord(fields, !mAtEnd) || nextRecordAfterMore(fields);
    }

    // See CsvScanner::keepFields.
    void keepFields(qsizetype count)
    {
        mKeptFields = count;
        mWanted.clear();
        mScanner.keepFields(count);
    }
    // See CsvScanner::keepOnly.
    void keepOnly(const QList<qsizetype> &wanted)
    {
        mWanted = wanted;
        mScanner.keepOnly(wanted);
    }

    // The device is read from a record's start inside the file, where the bytes of a byte-order
    // mark would be text. Call before the first record.
    void startInsideFile() { mMarkPossible = false; }

    // How many bytes of the file have been read so far.
    qint64 bytesRead() const { return mBytesRead; }
    // How many of them lie before the next record: those of the records returned so far, and a
    // byte-order mark before them.
    qint64 bytesScanned() const { return mBytesRead - (mBuffer.size() - mScanner.position()); }
    bool failed() const { return mFailed; }

private:
    // The next record once the piece read is scanned to its end.
    bool nextRecordAfterMore(CsvFields &fields);
    // Reads more of the file behind the text not yet scanned; false when nothing more came.
    bool readMore();
    // Scanning goes on over the buffer as filled now.
    void scanBuffer();

    QIODevice &mDevice;
    QByteArray mBuffer;
    // Over the buffer as last filled; its position is where the unread records begin.
    CsvScanner mScanner{QByteArrayView()};
    qsizetype mChunk;
    qsizetype mKeptFields = std::numeric_limits<qsizetype>::max();
    QList<qsizetype> mWanted;
    qint64 mBytesRead = 0;
    bool mAtEnd = false;
    bool mFailed = false;
    bool mMarkPossible = true;
};

// Reading whole CSV records as Jira writes its exports: fields separated by commas, records ended
// by CRLF, LF or CR, and fields in double quotes that may hold commas, line breaks and doubled
// quotes. Fields come back as views of the text, so a large export is never copied.
//
// A double quote anywhere opens or closes a quoted stretch, as the status line's record count
// takes it; a well-formed export quotes every field that holds one. The text is classified 64
// bytes at a time, so that a record's many short fields cost no branch each.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// One record's raw fields, views of the text scanned. A plain vector, as appending to it is the
// innermost step of reading an export.
using CsvFields = std::vector<QByteArrayView>;

class CsvScanner
{
public:
    // The instructions that classify the text: the widest the processor has, or those every
    // x86-64 processor has (so that each can be checked against the other).
    enum class Instructions
    {
        Widest,
        Baseline
    };

    explicit CsvScanner(QByteArrayView text, Instructions instructions = Instructions::Widest);

    // The next record's fields, raw: quotes and doubled quotes as written. False when the text
    // has no further record, or, with moreToCome, when the rest may be continued by text not yet
    // read (the position then stays at that record's start).
    bool nextRecord(CsvFields &fields, bool moreToCome = false);

    // Only the first count fields of each record are split out; the rest of a record comes as one
    // more raw view, commas and all, or as an empty view when all of its fields are empty. A
    // reader of a few columns of a wide export then spends nothing on the others.
    void keepFields(qsizetype count)
    {
        mKeptFields = std::max<qsizetype>(count, 1);
        mNextWanted.clear();
    }
    // Only the wanted fields of each record (indexes, in any order) are split out. The others
    // come as keepFields gives the rest: each stretch of fields not wanted as one raw view,
    // commas and all (empty when all of its fields are empty), and the fields after the last
    // wanted one as one more view. A skipped field then costs little more than its bytes' look,
    // and a record of a hundred fields comes as a handful of views.
    void keepOnly(const QList<qsizetype> &wanted);
    // Where each wanted field comes among a record's views with keepOnly(wanted), in the order
    // of wanted; a record too short for a field comes without it.
    static QList<qsizetype> placesOf(const QList<qsizetype> &wanted);

    // Where the next record begins.
    qsizetype position() const { return mPosition; }
    // The first record begins that many bytes later. Call before the first record.
    void skip(qsizetype bytes) { mPosition += bytes; }

    // How many records hold text (blank lines hold none), without splitting them into fields.
    // Counting stops once more than atMost are found; the count then exceeds atMost.
    static qsizetype countRecords(QByteArrayView text, qsizetype atMost);

    // True when the text ends inside a quoted stretch, so that its last record is cut short.
    static bool endsInsideQuotes(QByteArrayView text);

    // A raw field's text: its quotes removed and doubled quotes made single.
    static QByteArray fieldText(QByteArrayView raw);
    // The same as a view: the raw field itself when it holds no quote, else its text decoded
    // into scratch.
    static QByteArrayView fieldText(QByteArrayView raw, QByteArray &scratch);
    // Appends a raw field's text to text; returns how many bytes that added.
    static qsizetype appendFieldText(QByteArray &text, QByteArrayView raw);
    // Whether the text holds a double quote. Inline and eight bytes at a time for the few bytes
    // of most fields, for which a call to a general search costs more than the looking.
    static bool holdsQuote(QByteArrayView text)
    {
        constexpr qsizetype kWord = 8;
        const char *const at = text.data();
        const qsizetype size = text.size();
        if (size > 8 * kWord)
            return std::memchr(at, '"', static_cast<size_t>(size)) != nullptr;
        if (size < kWord) {
            for (qsizetype i = 0; i < size; ++i) {
                if (at[i] == '"')
                    return true;
            }
            return false;
        }
        // The last word may overlap the one before it.
        for (qsizetype start = 0;; start = std::min(start + kWord, size - kWord)) {
            if (wordHoldsQuote(at + start))
                return true;
            if (start == size - kWord)
                return false;
        }
    }

    // The text without a UTF-8 byte-order mark at its start.
    static QByteArrayView withoutByteOrderMark(QByteArrayView text);

    // True when every field of the record is empty, as for a blank line.
    static bool isBlank(const CsvFields &fields)
    {
        return std::all_of(fields.cbegin(), fields.cend(),
                           [](QByteArrayView field) { return field.isEmpty(); });
    }

    // Finds the separators and line ends outside quotes of count blocks of 64 bytes, one after
    // the other, carrying whether the text after a block lies inside quotes from one block to the
    // next. The findings of block i are stored at separators[i] and lineEnds[i].
    using BlockReader = void (*)(const char *blocks, qsizetype count,
                                 std::uint64_t &insideAfterBlocks, std::uint64_t *separators,
                                 std::uint64_t *lineEnds);

private:
    // Whether any of the eight bytes from at is a double quote. A byte that matches becomes zero;
    // taking one from each byte then sets the top bit of a zero byte, and of no other byte whose
    // own top bit is clear, unless a zero byte below it borrowed from it.
    static bool wordHoldsQuote(const char *at)
    {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        const std::uint64_t matched = word ^ (kOnes * '"');
        return ((matched - kOnes) & ~matched & (kOnes << 7)) != 0;
    }
    // nextRecord's steps, inlined into each of the two below.
    bool readRecord(CsvFields &fields, bool moreToCome);
    bool nextRecordCountingBitsAtOnce(CsvFields &fields, bool moreToCome);
    // The position of the next comma or line end outside quotes, or -1 at the end of the text.
    qsizetype nextSeparator();
    // The same for the next line end at or after from; commas counts the separators passed.
    qsizetype nextLineEnd(qsizetype from, qsizetype &commas);
    // The separator that ends the count-th field from from on, or the line end before it; commas
    // counts the separators passed. -1 at the end of the text.
    qsizetype fieldsEnd(qsizetype from, qsizetype count, qsizetype &commas);
    enum class Step
    {
        NextField,
        RecordRead,
        // The record may go on in text to come.
        Waiting
    };
    // Takes the fields not wanted from the record's field index on, which starts at fieldStart;
    // index and fieldStart move past them when the record goes on.
    Step skipStretch(CsvFields &fields, qsizetype &index, qsizetype &fieldStart, bool moreToCome);
    // A stretch of fields count fields long that commas separate, as one view.
    static QByteArrayView stretchView(QByteArrayView stretch, qsizetype count);
    // Separators before from, taken already with the record before, are dropped.
    void dropSeparatorsBefore(qsizetype from);
    // Gives up on the record, to be read again from its start once more text has come; false.
    bool waitForMore(CsvFields &fields);
    // The rest of the record from start on, as one field; false as for nextRecord.
    bool takeRest(CsvFields &fields, qsizetype start, bool moreToCome);
    // Ends the record at the line end at separator; false when it may go on in text to come.
    bool endRecord(CsvFields &fields, qsizetype separator, bool moreToCome);
    // Classifies the next 64 bytes; false when the text has no more.
    bool classifyNextBlock();
    // Classifies the blocks from start on, as many as kBlocksAhead, for the next ones to take.
    void classifyAhead(qsizetype start);
    // Classification starts again at the next record's start.
    void restartBlocks();

    // Blocks are classified this many at a time, ahead of the reading: one call and one loop the
    // processor runs through, instead of a call for each block.
    static constexpr qsizetype kBlocksAhead = 64;

    QByteArrayView mText;
    BlockReader mReadBlocks;
    bool mCountsBitsAtOnce;
    qsizetype mPosition = 0;
    qsizetype mKeptFields = std::numeric_limits<qsizetype>::max();
    // For each field index up to the last wanted, the first wanted index at or after it; empty
    // when every field up to mKeptFields is wanted.
    std::vector<qsizetype> mNextWanted;
    // The block classified last: where it starts, its separators not yet taken, and whether
    // the text after it begins inside quotes (all ones) or not.
    qsizetype mBlockStart = -1;
    std::uint64_t mSeparators = 0;
    std::uint64_t mLineEnds = 0;
    // Whether the text after the last block classified ahead begins inside quotes.
    std::uint64_t mInsideAfterBlock = 0;
    // The blocks classified ahead of mBlockStart's, and how many of them are taken already.
    std::array<std::uint64_t, kBlocksAhead> mSeparatorsAhead{};
    std::array<std::uint64_t, kBlocksAhead> mLineEndsAhead{};
    qsizetype mAheadCount = 0;
    qsizetype mAheadTaken = 0;
};

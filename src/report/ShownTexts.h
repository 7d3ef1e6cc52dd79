// The texts a report shows of its issues, their keys and summaries, kept one after the other in
// a block, so that an export of a million issues costs no million allocations. A text longer than
// a summary can be is cut short, so that a huge field costs the window nothing. The texts of
// another part of the export are taken over as blocks of their own, never copied.
#pragma once

#include "CsvScanner.h"
#include "SprintReport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstring>
#include <limits>

// A text cut short takes its longest bytes and the mark of the cut.
static_assert(SprintReport::kLongestText + 3 <= std::numeric_limits<quint16>::max());

class ShownTexts
{
public:
    // Where a row's texts begin: the index of their block, and where in it.
    struct Place
    {
        quint16 block;
        quint32 at;
    };
    // Texts of a row begin at most this far into a block.
    static constexpr qsizetype kLatestRowStart = std::numeric_limits<quint32>::max();

    explicit ShownTexts(qsizetype latestRowStart = kLatestRowStart)
        : mLatestRowStart(latestRowStart)
    {
    }

    // Where the next row's texts go, which are then appended: in a new block once this one's
    // texts go past where a row's may begin.
    Place rowStart()
    {
        if (mUsed > mLatestRowStart)
            closeBlock();
        return {static_cast<quint16>(mFull.size()), static_cast<quint32>(mUsed)};
    }
    // How many bytes the texts of this block take.
    qsizetype size() const { return mUsed; }
    // Makes room in the block for that many bytes of texts in all.
    void reserve(qsizetype bytes);
    // Appends a raw CSV field's text, its quotes removed, cut short at a character's start past
    // SprintReport::kLongestText with "…" marking the cut; how many bytes that added. Inline, as
    // it takes two fields of every record, most of them short and plain.
    quint16 append(QByteArrayView raw)
    {
        const bool quotedWhole = raw.size() >= 2 && raw.front() == '"' && raw.back() == '"';
        const QByteArrayView text = quotedWhole ? raw.sliced(1, raw.size() - 2) : raw;
        if (text.size() > SprintReport::kLongestText || CsvScanner::holdsQuote(text))
            return appendDecoded(raw);
        if (mBlock.size() - mUsed < text.size())
            grow(text.size());
        copyShort(mBlock.data() + mUsed, text);
        mUsed += text.size();
        return static_cast<quint16>(text.size());
    }
    // Whether append can take the blocks of later: their number stays within a block's index.
    bool canAppend(const ShownTexts &later) const;
    // Takes the blocks of later, texts appended after them going to a block after those; the
    // index its first block takes here.
    quint16 append(ShownTexts &&later);
    // The blocks of texts, leaving none here.
    QList<QByteArray> take();

private:
    // A text copied with no call, which would cost more than copying its few bytes: copies of
    // fixed sizes, the last of which may overlap the one before it, cover each length.
    [[gnu::always_inline]] static void copyShort(char *to, QByteArrayView text)
    {
        const char *from = text.data();
        const auto size = static_cast<size_t>(text.size());
        if (size >= 32) {
            for (size_t at = 0; at + 32 < size; at += 32)
                std::memcpy(to + at, from + at, 32);
            std::memcpy(to + size - 32, from + size - 32, 32);
        } else if (size >= 16) {
            std::memcpy(to, from, 16);
            std::memcpy(to + size - 16, from + size - 16, 16);
        } else if (size >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + size - 8, from + size - 8, 8);
        } else if (size >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + size - 4, from + size - 4, 4);
        } else if (size > 0) {
            to[0] = from[0];
            to[size / 2] = from[size / 2];
            to[size - 1] = from[size - 1];
        }
    }
    quint16 appendDecoded(QByteArrayView raw);
    // Room for at least that many bytes more.
    void grow(qsizetype bytes);
    void resizeBlock(qsizetype size);

    // Ends the block texts are appended to, which those of later blocks follow.
    void closeBlock();

    qsizetype mLatestRowStart;
    // The blocks before the one texts are appended to.
    QList<QByteArray> mFull;
    // The texts, then room for more: the block's size runs ahead of what the texts use.
    QByteArray mBlock;
    qsizetype mUsed = 0;
};

#include "ShownTexts.h"

#include <algorithm>
#include <limits>
#include <utility>

void ShownTexts::reserve(qsizetype bytes)
{
    if (bytes > mBlock.size())
        resizeBlock(bytes);
}

quint16 ShownTexts::appendDecoded(QByteArrayView raw)
{
    constexpr qsizetype kLongest = SprintReport::kLongestText;
    // Enough of the field for the longest text, with its quotes around it and doubled inside.
    const qsizetype decoded = std::min(raw.size(), 2 * kLongest + 2);
    mBlock.truncate(mUsed);
    const qsizetype start = mUsed;
    CsvScanner::appendFieldText(mBlock, raw.first(decoded));
    if (decoded < raw.size() || mBlock.size() - start > kLongest) {
        qsizetype end = std::min(mBlock.size(), start + kLongest);
        // Back to the start of a character: UTF-8 continuation bytes are 10xxxxxx.
        while (end > start && end < mBlock.size() &&
               (static_cast<unsigned char>(mBlock[end]) & 0xC0) == 0x80)
            --end;
        mBlock.truncate(end);
        mBlock.append("\u2026");
    }
    mUsed = mBlock.size();
    return static_cast<quint16>(mUsed - start);
}

void ShownTexts::grow(qsizetype bytes)
{
    // By half again, so that a large block wastes little room and is seldom moved.
    resizeBlock(std::max(mBlock.size() + mBlock.size() / 2, mUsed + bytes));
}

void ShownTexts::resizeBlock(qsizetype size)
{
    // Reserved first, as a resize alone would round the room up to a power of two; the bytes past
    // the texts are never written before their turn, so room costs no memory until used.
    mBlock.reserve(size);
    mBlock.resize(size);
}

bool ShownTexts::canAppend(const ShownTexts &later) const
{
    // Each holds its own block as well as its full ones.
    return mFull.size() + 1 + later.mFull.size() + 1 <= std::numeric_limits<quint16>::max();
}

quint16 ShownTexts::append(ShownTexts &&later)
{
    closeBlock();
    const auto first = static_cast<quint16>(mFull.size());
    later.closeBlock();
    mFull.append(std::move(later.mFull));
    later.mFull.clear();
    return first;
}

QList<QByteArray> ShownTexts::take()
{
    closeBlock();
    return std::exchange(mFull, {});
}

void ShownTexts::closeBlock()
{
    // Kept even when empty, as rows without texts may name it.
    mBlock.truncate(mUsed);
    mFull.append(std::exchange(mBlock, QByteArray()));
    mUsed = 0;
}

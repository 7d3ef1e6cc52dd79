#include "ShownTexts.h"

#include <algorithm>
#include <utility>

void ShownTexts::reserve(qsizetype bytes)
{
    if (bytes > mBlock.size())
        resizeBlock(bytes);
}

qint32 ShownTexts::appendDecoded(QByteArrayView raw)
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
    return static_cast<qint32>(mUsed - start);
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

void ShownTexts::append(const ShownTexts &later)
{
    if (later.mUsed == 0)
        return;
    if (mBlock.size() - mUsed < later.mUsed)
        resizeBlock(mUsed + later.mUsed);
    std::memcpy(mBlock.data() + mUsed, later.mBlock.constData(), static_cast<size_t>(later.mUsed));
    mUsed += later.mUsed;
}

QByteArray ShownTexts::take()
{
    mBlock.truncate(mUsed);
    mUsed = 0;
    return std::exchange(mBlock, QByteArray());
}

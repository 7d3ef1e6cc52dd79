#include "CsvScanner.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define CSV_WIDE_BLOCKS 1
#endif

namespace {

constexpr qsizetype kBlock = 64;

struct BlockMasks
{
    std::uint64_t quotes = 0;
    std::uint64_t commas = 0;
    std::uint64_t lineEnds = 0;
};

// Classifying a block is the innermost step of every scan, too small to be worth a call.
#if defined(__SSE2__)
[[gnu::always_inline]] inline std::uint64_t matches(const __m128i (&chunks)[4], char c)
{
    const __m128i wanted = _mm_set1_epi8(c);
    std::uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const auto bits =
            static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunks[i], wanted)));
        mask |= std::uint64_t(bits) << (16 * i);
    }
    return mask;
}

[[gnu::always_inline]] inline BlockMasks classify(const char *block)
{
    __m128i chunks[4];
    for (int i = 0; i < 4; ++i)
        chunks[i] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * i));
    return {matches(chunks, '"'), matches(chunks, ','),
            matches(chunks, '\n') | matches(chunks, '\r')};
}
#else
[[gnu::always_inline]] inline BlockMasks classify(const char *block)
{
    BlockMasks masks;
    for (int i = 0; i < kBlock; ++i) {
        const char c = block[i];
        const std::uint64_t bit = std::uint64_t(1) << i;
        if (c == '"')
            masks.quotes |= bit;
        else if (c == ',')
            masks.commas |= bit;
        else if (c == '\n' || c == '\r')
            masks.lineEnds |= bit;
    }
    return masks;
}
#endif

// The 64 bytes of text from start; a short last block is classified from a copy padded with
// bytes that are nothing.
BlockMasks classifyAt(QByteArrayView text, qsizetype start)
{
    const qsizetype available = text.size() - start;
    if (available >= kBlock)
        return classify(text.data() + start);
    char padded[kBlock] = {};
    std::memcpy(padded, text.data() + start, static_cast<size_t>(available));
    return classify(padded);
}

// All ones when the byte after the block lies inside quotes, else none.
std::uint64_t insideAfter(std::uint64_t inside)
{
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(inside) >> 63);
}

// Bit i set when an odd number of quotes lies at or before byte i: inside quotes there.
std::uint64_t quoteParity(std::uint64_t quotes)
{
    for (int shift = 1; shift < 64; shift *= 2)
        quotes ^= quotes << shift;
    return quotes;
}

// The number of bits set, in a handful of plain arithmetic steps: std::popcount is a library
// call on x86-64 processors without the POPCNT instruction, which the package's baseline allows.
// Where a caller is built for POPCNT, the compiler makes these steps that one instruction.
[[gnu::always_inline]] inline int setBits(std::uint64_t bits)
{
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((bits * 0x0101010101010101u) >> 56);
}

// A block classified and its quotes followed from the state the block before left.
[[gnu::always_inline]] inline void baselineSeparators(const char *block,
                                                      std::uint64_t &insideAfterBlock,
                                                      std::uint64_t &separators,
                                                      std::uint64_t &lineEnds)
{
    const BlockMasks masks = classify(block);
    const std::uint64_t inside = quoteParity(masks.quotes) ^ insideAfterBlock;
    insideAfterBlock = insideAfter(inside);
    separators = (masks.commas | masks.lineEnds) & ~inside;
    lineEnds = masks.lineEnds & ~inside;
}

void baselineBlocks(const char *blocks, qsizetype count, std::uint64_t &insideAfterBlocks,
                    std::uint64_t *separators, std::uint64_t *lineEnds)
{
    // A plain number for the state carried, which the stores to the arrays cannot alias.
    std::uint64_t inside = insideAfterBlocks;
    for (qsizetype i = 0; i < count; ++i)
        baselineSeparators(blocks + i * kBlock, inside, separators[i], lineEnds[i]);
    insideAfterBlocks = inside;
}

#if defined(CSV_WIDE_BLOCKS)
// The same with 32 bytes to an instruction, chosen at run time so that the package still runs on
// every x86-64 processor.
[[gnu::target("avx2"), gnu::always_inline]] inline std::uint64_t bitsOf(__m256i low, __m256i high)
{
    const auto lowBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(low));
    const auto highBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(high));
    return std::uint64_t(lowBits) | std::uint64_t(highBits) << 32;
}

[[gnu::target("avx2"), gnu::always_inline]] inline std::uint64_t matches(__m256i low, __m256i high,
                                                                         char c)
{
    const __m256i wanted = _mm256_set1_epi8(c);
    return bitsOf(_mm256_cmpeq_epi8(low, wanted), _mm256_cmpeq_epi8(high, wanted));
}

[[gnu::target("avx2"), gnu::always_inline]] inline std::uint64_t lineEndsIn(__m256i low,
                                                                            __m256i high)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    return bitsOf(_mm256_or_si256(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(low, cr)),
                  _mm256_or_si256(_mm256_cmpeq_epi8(high, lf), _mm256_cmpeq_epi8(high, cr)));
}

[[gnu::target("avx2,pclmul"), gnu::always_inline]] inline void
wideSeparators(const char *block, std::uint64_t &insideAfterBlock, std::uint64_t &separators,
               std::uint64_t &lineEnds)
{
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(block));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(block + 32));
    const std::uint64_t quotes = matches(low, high, '"');
    const std::uint64_t commas = matches(low, high, ',');
    const std::uint64_t ends = lineEndsIn(low, high);
    // Multiplied without carries by all ones, each bit becomes the parity of those up to it.
    const __m128i parity = _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(quotes)),
                                                _mm_set1_epi8(static_cast<char>(0xFF)), 0);
    const std::uint64_t inside =
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(parity)) ^ insideAfterBlock;
    insideAfterBlock = insideAfter(inside);
    separators = (commas | ends) & ~inside;
    lineEnds = ends & ~inside;
}

[[gnu::target("avx2,pclmul")]] void wideBlocks(const char *blocks, qsizetype count,
                                               std::uint64_t &insideAfterBlocks,
                                               std::uint64_t *separators, std::uint64_t *lineEnds)
{
    std::uint64_t inside = insideAfterBlocks;
    for (qsizetype i = 0; i < count; ++i)
        wideSeparators(blocks + i * kBlock, inside, separators[i], lineEnds[i]);
    insideAfterBlocks = inside;
}
#endif

// Whether the processor counts bits in one instruction, and the instructions chosen allow it.
bool countsBitsAtOnce(CsvScanner::Instructions instructions)
{
#if defined(CSV_WIDE_BLOCKS)
    static const bool available = __builtin_cpu_supports("popcnt");
    return instructions == CsvScanner::Instructions::Widest && available;
#else
    Q_UNUSED(instructions);
    return false;
#endif
}

CsvScanner::BlockReader blockReaderFor(CsvScanner::Instructions instructions)
{
#if defined(CSV_WIDE_BLOCKS)
    static const bool wideAvailable =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul");
    if (instructions == CsvScanner::Instructions::Widest && wideAvailable)
        return wideBlocks;
#else
    Q_UNUSED(instructions);
#endif
    return baselineBlocks;
}

// Records counted block by block: a record ends at a line end outside quotes that does not come
// right after another.
struct RecordCount
{
    qsizetype records = 0;
    std::uint64_t inside = 0;
    // The text's start counts as just after a line end.
    std::uint64_t lineEndBefore = 1;
    bool endsWithLineEnd = false;

    void add(const BlockMasks &masks, qsizetype length)
    {
        inside = quoteParity(masks.quotes) ^ insideAfter(inside);
        const std::uint64_t ends = masks.lineEnds & ~inside;
        // A line end right after another closes nothing: a blank line, or a CRLF's LF.
        records += setBits(ends & ~((ends << 1) | lineEndBefore));
        lineEndBefore = ends >> 63;
        endsWithLineEnd = (ends >> (length - 1)) & 1;
    }
};

// Appending without QByteArray::append's general insertion, since an export's texts are appended
// a few bytes at a time; growing by half again, so that a large text wastes little room.
void appendBytes(QByteArray &text, QByteArrayView bytes)
{
    const qsizetype at = text.size();
    if (text.capacity() < at + bytes.size())
        text.reserve(std::max(text.capacity() + text.capacity() / 2, at + bytes.size()));
    text.resize(at + bytes.size());
    if (!bytes.isEmpty())
        std::memcpy(text.data() + at, bytes.data(), static_cast<size_t>(bytes.size()));
}

} // namespace

bool CsvScanner::nextRecord(CsvFields &fields, bool moreToCome)
{
    return mCountsBitsAtOnce ? nextRecordCountingBitsAtOnce(fields, moreToCome)
                             : readRecord(fields, moreToCome);
}

// The same steps, built for processors that count bits in one instruction: a record's stretches
// count their commas a block at a time.
#if defined(CSV_WIDE_BLOCKS)
[[gnu::target("popcnt")]]
#endif
bool CsvScanner::nextRecordCountingBitsAtOnce(CsvFields &fields, bool moreToCome)
{
    return readRecord(fields, moreToCome);
}

// This and the steps it takes, down to classifyNextBlock, are inlined into each of the two record
// readers above: a call for each of a record's fields took a tenth of a large report's time.
[[gnu::always_inline]] inline bool CsvScanner::readRecord(CsvFields &fields, bool moreToCome)
{
    fields.clear();
    const qsizetype size = mText.size();
    if (mPosition >= size)
        return false;
    qsizetype fieldStart = mPosition;
    qsizetype index = 0;
    for (;;) {
        if (index < std::ssize(mNextWanted) && mNextWanted[static_cast<size_t>(index)] > index) {
            const Step step = skipStretch(fields, index, fieldStart, moreToCome);
            if (step != Step::NextField)
                return step == Step::RecordRead;
            continue;
        }
        const qsizetype separator = nextSeparator();
        if (separator < 0) {
            if (moreToCome)
                return waitForMore(fields);
            fields.push_back(mText.sliced(fieldStart));
            mPosition = size;
            return true;
        }
        // The LF of a CRLF that ended the record before.
        if (separator < fieldStart)
            continue;
        fields.push_back(mText.sliced(fieldStart, separator - fieldStart));
        if (mText[separator] != ',')
            return endRecord(fields, separator, moreToCome);
        fieldStart = separator + 1;
        if (++index == mKeptFields)
            return takeRest(fields, fieldStart, moreToCome);
    }
}

void CsvScanner::keepOnly(const QList<qsizetype> &wanted)
{
    mNextWanted.clear();
    qsizetype last = -1;
    for (const qsizetype index : wanted)
        last = std::max(last, index);
    if (last < 0) {
        keepFields(1);
        return;
    }
    mKeptFields = last + 1;
    mNextWanted.resize(static_cast<size_t>(last + 1));
    qsizetype next = last;
    for (qsizetype index = last; index >= 0; --index) {
        if (wanted.contains(index))
            next = index;
        mNextWanted[static_cast<size_t>(index)] = next;
    }
}

QList<qsizetype> CsvScanner::placesOf(const QList<qsizetype> &wanted)
{
    QList<qsizetype> places;
    for (const qsizetype field : wanted) {
        // One view for each field wanted before it, and one for each stretch of others.
        qsizetype place = 0;
        for (qsizetype before = 0; before < field; ++before) {
            const bool isWanted = wanted.contains(before);
            const bool startsStretch = !isWanted && (before == 0 || wanted.contains(before - 1));
            place += isWanted || startsStretch ? 1 : 0;
        }
        places.append(place);
    }
    return places;
}

[[gnu::always_inline]] inline CsvScanner::Step
CsvScanner::skipStretch(CsvFields &fields, qsizetype &index, qsizetype &fieldStart, bool moreToCome)
{
    const qsizetype count = mNextWanted[static_cast<size_t>(index)] - index;
    qsizetype commas = 0;
    const qsizetype end = fieldsEnd(fieldStart, count, commas);
    if (end < 0) {
        if (moreToCome) {
            waitForMore(fields);
            return Step::Waiting;
        }
        fields.push_back(stretchView(mText.sliced(fieldStart), commas + 1));
        mPosition = mText.size();
        return Step::RecordRead;
    }
    fields.push_back(stretchView(mText.sliced(fieldStart, end - fieldStart), commas + 1));
    if (mText[end] != ',')
        return endRecord(fields, end, moreToCome) ? Step::RecordRead : Step::Waiting;
    index += count;
    fieldStart = end + 1;
    return Step::NextField;
}

QByteArrayView CsvScanner::stretchView(QByteArrayView stretch, qsizetype count)
{
    // Only commas outside quotes are counted, so as many of them as bytes is a stretch of commas.
    return stretch.size() == count - 1 ? QByteArrayView() : stretch;
}

bool CsvScanner::waitForMore(CsvFields &fields)
{
    fields.clear();
    restartBlocks();
    return false;
}

[[gnu::always_inline]] inline bool CsvScanner::takeRest(CsvFields &fields, qsizetype start,
                                                        bool moreToCome)
{
    qsizetype commas = 0;
    const qsizetype lineEnd = nextLineEnd(start, commas);
    if (lineEnd < 0 && moreToCome)
        return waitForMore(fields);
    const qsizetype end = lineEnd < 0 ? mText.size() : lineEnd;
    // As for a stretch: as many commas outside quotes as bytes is a rest of empty fields.
    fields.push_back(end - start == commas ? QByteArrayView() : mText.sliced(start, end - start));
    if (lineEnd >= 0)
        return endRecord(fields, lineEnd, moreToCome);
    mPosition = end;
    return true;
}

[[gnu::always_inline]] inline bool CsvScanner::endRecord(CsvFields &fields, qsizetype separator,
                                                         bool moreToCome)
{
    const qsizetype size = mText.size();
    qsizetype next = separator + 1;
    if (mText[separator] == '\r') {
        // A CR as the last byte read may be the first half of a CRLF still to come.
        if (moreToCome && next >= size)
            return waitForMore(fields);
        if (next < size && mText[next] == '\n')
            ++next;
    }
    mPosition = next;
    return true;
}

[[gnu::always_inline]] inline qsizetype CsvScanner::nextSeparator()
{
    while (mSeparators == 0) {
        if (!classifyNextBlock())
            return -1;
    }
    const int bit = std::countr_zero(mSeparators);
    mSeparators &= mSeparators - 1;
    return mBlockStart + bit;
}

[[gnu::always_inline]] inline void CsvScanner::dropSeparatorsBefore(qsizetype from)
{
    const qsizetype offset = from - mBlockStart;
    if (offset >= kBlock)
        mSeparators = 0;
    else if (offset > 0)
        mSeparators &= ~std::uint64_t(0) << offset;
}

[[gnu::always_inline]] inline qsizetype CsvScanner::nextLineEnd(qsizetype from, qsizetype &commas)
{
    commas = 0;
    for (;;) {
        dropSeparatorsBefore(from);
        const std::uint64_t ends = mSeparators & mLineEnds;
        if (ends == 0) {
            commas += setBits(mSeparators);
            mSeparators = 0;
            if (!classifyNextBlock())
                return -1;
            continue;
        }
        const int bit = std::countr_zero(ends);
        commas += setBits(mSeparators & ((std::uint64_t(1) << bit) - 1));
        // Every separator up to the line end is taken with it.
        mSeparators &= ~std::uint64_t(0) << bit << 1;
        return mBlockStart + bit;
    }
}

[[gnu::always_inline]] inline qsizetype CsvScanner::fieldsEnd(qsizetype from, qsizetype count,
                                                              qsizetype &commas)
{
    commas = 0;
    for (;;) {
        dropSeparatorsBefore(from);
        const std::uint64_t ends = mSeparators & mLineEnds;
        // The commas before the block's first line end; all of its separators when it has none.
        const std::uint64_t before =
            ends == 0 ? mSeparators : mSeparators & ((ends & (~ends + 1)) - 1);
        const qsizetype available = setBits(before);
        if (commas + available >= count) {
            // Only the fields' own commas are located, and only in this block.
            for (qsizetype passed = commas + 1; passed < count; ++passed)
                mSeparators &= mSeparators - 1;
            commas = count - 1;
            const int bit = std::countr_zero(mSeparators);
            mSeparators &= mSeparators - 1;
            return mBlockStart + bit;
        }
        commas += available;
        if (ends != 0) {
            const int bit = std::countr_zero(ends);
            mSeparators &= ~std::uint64_t(0) << bit << 1;
            return mBlockStart + bit;
        }
        mSeparators = 0;
        if (!classifyNextBlock())
            return -1;
    }
}

CsvScanner::CsvScanner(QByteArrayView text, Instructions instructions)
    : mText(text)
    , mReadBlocks(blockReaderFor(instructions))
    , mCountsBitsAtOnce(countsBitsAtOnce(instructions))
{
}

[[gnu::always_inline]] inline bool CsvScanner::classifyNextBlock()
{
    const qsizetype start = mBlockStart < 0 ? mPosition : mBlockStart + kBlock;
    if (start >= mText.size())
        return false;
    if (mAheadTaken == mAheadCount)
        classifyAhead(start);
    mSeparators = mSeparatorsAhead[static_cast<size_t>(mAheadTaken)];
    mLineEnds = mLineEndsAhead[static_cast<size_t>(mAheadTaken)];
    ++mAheadTaken;
    mBlockStart = start;
    return true;
}

void CsvScanner::classifyAhead(qsizetype start)
{
    mAheadTaken = 0;
    const qsizetype wholeBlocks = (mText.size() - start) / kBlock;
    if (wholeBlocks > 0) {
        mAheadCount = std::min(wholeBlocks, kBlocksAhead);
        mReadBlocks(mText.data() + start, mAheadCount, mInsideAfterBlock, mSeparatorsAhead.data(),
                    mLineEndsAhead.data());
        return;
    }
    // A short last block is classified from a copy padded with bytes that are nothing.
    char padded[kBlock] = {};
    std::memcpy(padded, mText.data() + start, static_cast<size_t>(mText.size() - start));
    mAheadCount = 1;
    mReadBlocks(padded, 1, mInsideAfterBlock, mSeparatorsAhead.data(), mLineEndsAhead.data());
}

void CsvScanner::restartBlocks()
{
    mBlockStart = -1;
    mSeparators = 0;
    mLineEnds = 0;
    mInsideAfterBlock = 0;
    mAheadCount = 0;
    mAheadTaken = 0;
}

qsizetype CsvScanner::countRecords(QByteArrayView text, qsizetype atMost)
{
    RecordCount count;
    const qsizetype wholeBlocksEnd = text.size() - text.size() % kBlock;
    qsizetype start = 0;
    // Whole blocks are classified where they lie; only the short last one is copied first.
    for (; start < wholeBlocksEnd && count.records <= atMost; start += kBlock)
        count.add(classify(text.data() + start), kBlock);
    if (start < text.size() && count.records <= atMost)
        count.add(classifyAt(text, start), text.size() - start);
    if (!text.isEmpty() && !count.endsWithLineEnd && count.records <= atMost)
        ++count.records;
    return count.records;
}

bool CsvScanner::endsInsideQuotes(QByteArrayView text)
{
    std::uint64_t inside = 0;
    for (qsizetype start = 0; start < text.size(); start += kBlock)
        inside = quoteParity(classifyAt(text, start).quotes) ^ insideAfter(inside);
    return insideAfter(inside) != 0;
}

QByteArrayView CsvScanner::fieldText(QByteArrayView raw, QByteArray &scratch)
{
    if (!holdsQuote(raw))
        return raw;
    scratch.clear();
    appendFieldText(scratch, raw);
    return scratch;
}

QByteArray CsvScanner::fieldText(QByteArrayView raw)
{
    QByteArray text;
    appendFieldText(text, raw);
    return text;
}

qsizetype CsvScanner::appendFieldText(QByteArray &text, QByteArrayView raw)
{
    // Most quoted fields are quoted whole, with no quote inside.
    const bool quotedWhole = raw.size() >= 2 && raw.front() == '"' && raw.back() == '"';
    const QByteArrayView content = quotedWhole ? raw.sliced(1, raw.size() - 2) : raw;
    if (!holdsQuote(content)) {
        appendBytes(text, content);
        return content.size();
    }
    // Quotes open and close quoted stretches; a doubled quote inside one is a quote. The text
    // between quotes is copied a stretch at a time.
    const qsizetype before = text.size();
    bool inside = false;
    qsizetype at = 0;
    while (at < raw.size()) {
        const qsizetype quote = raw.indexOf('"', at);
        if (quote < 0) {
            appendBytes(text, raw.sliced(at));
            break;
        }
        appendBytes(text, raw.sliced(at, quote - at));
        at = quote + 1;
        if (inside && at < raw.size() && raw[at] == '"') {
            appendBytes(text, "\"");
            ++at;
        } else {
            inside = !inside;
        }
    }
    return text.size() - before;
}

QByteArrayView CsvScanner::withoutByteOrderMark(QByteArrayView text)
{
    return text.startsWith("\xEF\xBB\xBF") ? text.sliced(3) : text;
}

#include "PlainXmlPropertyListParser.h"

#include "XmlReferences.h"

#include <QString>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What a byte means inside a text: most end nothing and need no care.
enum class TextByte : unsigned char
{
    Plain,
    // '<', where the text ends.
    End,
    // Beyond ASCII: decoded as UTF-8 and checked for characters XML does not allow.
    Wide,
    // '&' starts a reference and '>' may end a "]]>", which XML does not allow in a text.
    Marked,
    // Control characters (a carriage return too, which XML turns into a line break): the XML
    // readers refuse or change them, so they keep such documents.
    Foreign
};

constexpr std::array<TextByte, 256> textByteKinds()
{
    std::array<TextByte, 256> kinds{};
    for (int byte = 0; byte < 256; ++byte) {
        if (byte < 0x20 && byte != '\t' && byte != '\n')
            kinds[byte] = TextByte::Foreign;
        else if (byte >= 0x80)
            kinds[byte] = TextByte::Wide;
    }
    kinds['<'] = TextByte::End;
    kinds['&'] = TextByte::Marked;
    kinds['>'] = TextByte::Marked;
    return kinds;
}

constexpr std::array<TextByte, 256> kTextByteKinds = textByteKinds();

// The declarations editors and the property-list library write; any other goes to the XML
// readers, which check it in full.
constexpr std::string_view kDeclarations[] = {R"(<?xml version="1.0" encoding="UTF-8"?>)",
                                              R"(<?xml version="1.0" encoding="utf-8"?>)",
                                              R"(<?xml version="1.0"?>)"};
constexpr std::string_view kDocumentTypeStart = R"(<!DOCTYPE plist PUBLIC ")";
constexpr std::string_view kPlistTags[] = {R"(<plist version="1.0">)", "<plist>"};
// Entries handed to a sink at a time: few enough that a large file's users, each group holding
// its own list, are turned into dictionaries while the next groups are read.
constexpr size_t kHandedOverEntries = 16;

bool isBlank(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

bool isPublicIdCharacter(char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') ||
           std::string_view(" -'()+,./:=?;!*#@$_%").find(byte) != std::string_view::npos;
}

// Characters a reference may name but XML does not allow, and the two that UTF-8 can encode but
// XML does not allow either. A text decoded from UTF-8 holds surrogates only in whole pairs, and
// every character beyond the first plane is allowed.
bool holdsCharacterXmlRefuses(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return !c.isSurrogate() && !isXmlCharacter(c.unicode()); });
}

// A text with references or bytes beyond ASCII, decoded as the XML readers decode it; false
// when they would read it otherwise.
bool decodeMarkedText(QByteArrayView bytes, bool marked, QString &text)
{
    if (bytes.contains("]]>"))
        return false;
    QByteArray unescaped;
    if (marked) {
        if (!appendUnescapedXmlText(bytes, unescaped))
            return false;
        bytes = unescaped;
    }
    text = QString::fromUtf8(bytes);
    return !holdsCharacterXmlRefuses(text);
}

// Text bytes are looked at a block at a time for the first that needs a closer look: '<', '&',
// '>', a control character or a byte beyond ASCII. Tabs and line feeds are found too, and passed
// over by the look at that byte.
#if defined(__SSE2__)
constexpr qsizetype kTextBlock = 16;

// Offset of the first such byte among the kTextBlock from at; kTextBlock when there is none.
qsizetype firstFlaggedTextByte(const char *at)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    // Compared as signed, the bytes beyond ASCII are below 0x20 with the control characters.
    const __m128i flagged = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
                                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('<'))),
                                         _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('&')),
                                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('>'))));
    const auto mask = unsigned(_mm_movemask_epi8(flagged));
    return mask ? std::countr_zero(mask) : kTextBlock;
}
#else
constexpr qsizetype kTextBlock = 8;

qsizetype firstFlaggedTextByte(const char *at)
{
    constexpr quint64 ones = 0x0101010101010101;
    constexpr quint64 high = 0x8080808080808080;
    quint64 word;
    std::memcpy(&word, at, sizeof word);
    const auto zeroBytes = [](quint64 x) { return (x - ones) & ~x & high; };
    // Only flags above the lowest may be wrong, carried over from a byte below them.
    const quint64 flags = zeroBytes(word ^ (ones * '<')) | zeroBytes(word ^ (ones * '&')) |
                          zeroBytes(word ^ (ones * '>')) | ((word - ones * 0x20) & ~word & high) |
                          (word & high);
    return flags ? std::countr_zero(flags) / 8 : kTextBlock;
}
#endif

} // namespace

PlainXmlPropertyListParser::PlainXmlPropertyListParser(QByteArrayView utf8,
                                                       const RootEntrySink *sink)
    : mAt(utf8.data())
    , mEnd(utf8.data() + utf8.size())
    , mSink(sink)
{
}

template<size_t N> bool PlainXmlPropertyListParser::take(const char (&markup)[N])
{
    constexpr size_t size = N - 1;
    if (size_t(mEnd - mAt) < size || std::memcmp(mAt, markup, size) != 0)
        return false;
    mAt += size;
    return true;
}

// Called after the opening tag; reads up to and including the closing one.
template<size_t N>
bool PlainXmlPropertyListParser::readText(const char (&closingTag)[N], QString &text)
{
    const char *const start = mAt;
    TextMarks marks;
    if (!skipTextBytes(marks))
        return false;
    const QByteArrayView bytes(start, mAt - start);
    if (!take(closingTag))
        return false;
    if (!marks.wide && !marks.marked) {
        text = QString::fromLatin1(bytes);
        return true;
    }
    return decodeMarkedText(bytes, marks.marked, text);
}

std::optional<PropertyListParse> PlainXmlPropertyListParser::parse()
{
    PropertyListParse result;
    if (!readProlog() || !skipBlanksAndComments() || !take("<dict>") ||
        !readDictionary(result.root, 1) || !skipBlanksAndComments() || !take("</plist>") ||
        !skipBlanksAndComments() || mAt != mEnd)
        return std::nullopt;
    return result;
}

// Everything up to and including the <plist> tag.
bool PlainXmlPropertyListParser::readProlog()
{
    for (std::string_view declaration : kDeclarations) {
        if (take(declaration))
            break;
    }
    if (!skipBlanksAndComments())
        return false;
    if (take(kDocumentTypeStart)) {
        while (mAt != mEnd && isPublicIdCharacter(*mAt))
            ++mAt;
        if (!take(R"(" ")"))
            return false;
        // The streaming reader refuses an '&' in the address.
        while (mAt != mEnd && *mAt != '"' && kTextByteKinds[uchar(*mAt)] == TextByte::Plain)
            ++mAt;
        if (!take(R"(">)") || !skipBlanksAndComments())
            return false;
    }
    for (std::string_view tag : kPlistTags) {
        if (take(tag))
            return true;
    }
    return false;
}

// Called after <dict>; reads up to and including its </dict>.
bool PlainXmlPropertyListParser::readDictionary(PropertyListValue &dictionary, int depth)
{
    dictionary.kind = PropertyListValue::Kind::Dictionary;
    while (skipBlanksAndComments()) {
        if (take("</dict>")) {
            handOver(dictionary, depth, true);
            return true;
        }
        PropertyListEntry entry;
        if (!take("<key>") || !readText("</key>", entry.key) || !skipBlanksAndComments())
            return false;
        // A key without a value at the end of a dictionary is passed over.
        if (take("</dict>")) {
            handOver(dictionary, depth, true);
            return true;
        }
        if (!readEntryValue(entry.value, depth + 1))
            return false;
        dictionary.entries.push_back(std::move(entry));
        handOver(dictionary, depth, false);
    }
    return false;
}

void PlainXmlPropertyListParser::handOver(PropertyListValue &dictionary, int depth, bool ended)
{
    if (!mSink || depth != 1 || dictionary.entries.empty() ||
        (!ended && dictionary.entries.size() < kHandedOverEntries))
        return;
    mSink->take(dictionary.entries);
    // The same room takes the next entries.
    dictionary.entries.clear();
}

bool PlainXmlPropertyListParser::readEntryValue(PropertyListValue &value, int depth)
{
    if (take("<dict>"))
        return depth <= PropertyListLimits::maximumDepth && readDictionary(value, depth);
    value.kind = PropertyListValue::Kind::Text;
    // A <key> where a value belongs is read as a text, as the property-list library reads it.
    if (take("<string>"))
        return readText("</string>", value.text);
    return take("<key>") && readText("</key>", value.text);
}

// Moves to the '<' that ends a text, a block at a time up to the first byte that needs a look;
// false at a byte that leaves the document to the XML readers, and at the end.
bool PlainXmlPropertyListParser::skipTextBytes(TextMarks &marks)
{
    for (;; ++mAt) {
        if (mEnd - mAt >= kTextBlock) {
            const qsizetype flagged = firstFlaggedTextByte(mAt);
            if (flagged == kTextBlock) {
                mAt += kTextBlock - 1;
                continue;
            }
            mAt += flagged;
        } else if (mAt == mEnd) {
            return false;
        }
        switch (kTextByteKinds[uchar(*mAt)]) {
        case TextByte::Plain:
            break;
        case TextByte::End:
            return true;
        case TextByte::Wide:
            marks.wide = true;
            break;
        case TextByte::Marked:
            marks.marked = true;
            break;
        case TextByte::Foreign:
            return false;
        }
    }
}

// Blanks and comments stand between elements; false for a comment XML does not allow.
bool PlainXmlPropertyListParser::skipBlanksAndComments()
{
    for (;;) {
        while (mAt != mEnd && isBlank(*mAt))
            ++mAt;
        if (!take("<!--"))
            return true;
        if (!skipCommentBody())
            return false;
    }
}

// Called after "<!--"; false for a comment XML does not allow or that holds more than ASCII,
// which the XML readers check.
bool PlainXmlPropertyListParser::skipCommentBody()
{
    const std::string_view rest(mAt, size_t(mEnd - mAt));
    const size_t end = rest.find("--");
    if (end == std::string_view::npos || rest.substr(end, 3) != "-->")
        return false;
    for (const char byte : rest.substr(0, end)) {
        const TextByte kind = kTextByteKinds[uchar(byte)];
        if ((kind == TextByte::Foreign && byte != '\r') || kind == TextByte::Wide)
            return false;
    }
    mAt += end + 3;
    return true;
}

bool PlainXmlPropertyListParser::take(std::string_view markup)
{
    if (size_t(mEnd - mAt) < markup.size() || std::memcmp(mAt, markup.data(), markup.size()) != 0)
        return false;
    mAt += markup.size();
    return true;
}

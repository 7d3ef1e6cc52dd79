#include "FastXmlPropertyListParser.h"

#include "XmlReferences.h"

#include <cstring>
#include <pugixml.hpp>
#include <string_view>

namespace {

// Texts keep their entities as written, so that one this reader does not know is noticed
// rather than left in the text; XML's own five and character references are replaced here.
constexpr unsigned kParseOptions =
    pugi::parse_cdata | pugi::parse_ws_pcdata | pugi::parse_eol | pugi::parse_doctype;
// Without comments, CDATA sections and processing instructions after the declaration, blank
// text between elements is never part of a value, so the document need not hold a node for each
// line break: only a text element's sole blank text is kept.
constexpr unsigned kPlainParseOptions =
    (kParseOptions & ~pugi::parse_ws_pcdata) | pugi::parse_ws_pcdata_single;

// Offset of the first character that is not blank; the document's declaration may stand there.
qsizetype firstNonBlank(QByteArrayView utf8)
{
    qsizetype at = 0;
    while (at < utf8.size() &&
           (utf8[at] == ' ' || utf8[at] == '\t' || utf8[at] == '\n' || utf8[at] == '\r'))
        ++at;
    return at;
}

// True when no comment, CDATA section or processing instruction but the leading declaration
// could stand beside a blank text inside a value. Markers are looked for by their rare second
// character, as a search for each two-character marker costs more than the parse saves.
bool isPlainMarkup(QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return true;
    const char *const begin = utf8.data();
    const char *const end = begin + utf8.size();
    const char *const declaration = begin + firstNonBlank(utf8);
    for (const char *at = begin; (at = static_cast<const char *>(std::memchr(at, '!', end - at)));
         ++at) {
        if (at > begin && at[-1] == '<' && (at + 1 == end || at[1] == '-' || at[1] == '['))
            return false;
    }
    for (const char *at = begin; (at = static_cast<const char *>(std::memchr(at, '?', end - at)));
         ++at) {
        if (at > begin && at[-1] == '<' && at - 1 != declaration)
            return false;
    }
    return true;
}

// XML does not allow "--" inside a comment, which pugixml does not check. A comment marker that
// only looks like one, inside a CDATA section, may be taken for a comment here: the careful
// reader then reads that document.
template<typename Char> bool holdsMalformedComment(std::basic_string_view<Char> text)
{
    constexpr Char openMarker[] = {'<', '!', '-', '-'};
    constexpr Char dashes[] = {'-', '-'};
    const std::basic_string_view<Char> opening(openMarker, 4);
    const std::basic_string_view<Char> twoDashes(dashes, 2);
    for (size_t at = text.find(opening); at != text.npos; at = text.find(opening, at)) {
        const size_t close = text.find(twoDashes, at + opening.size());
        if (close == text.npos || close + 2 == text.size() || text[close + 2] != '>')
            return true;
        at = close + 3;
    }
    return false;
}

bool isTextElement(const char *name)
{
    // A <key> where a value belongs is read as a text, as the property-list library reads it.
    return std::strcmp(name, "string") == 0 || std::strcmp(name, "key") == 0;
}

bool isOtherScalarElement(const char *name)
{
    for (const char *scalar : {"integer", "real", "true", "false", "date", "data"}) {
        if (std::strcmp(name, scalar) == 0)
            return true;
    }
    return false;
}

bool isBlank(const char *text)
{
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    }
    return true;
}

bool isText(const pugi::xml_node &node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// XML does not allow "]]>" in a text outside a CDATA section, which pugixml does not check.
bool holdsCdataEnd(const pugi::xml_node &element)
{
    for (pugi::xml_node node = element.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_pcdata && std::strstr(node.value(), "]]>"))
            return true;
    }
    return false;
}

// The next element among node and its following siblings; false when a text that is not blank
// comes first, which no property list has between its elements.
bool skipToElement(pugi::xml_node &node)
{
    for (; node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element)
            return true;
        if (isText(node) && !isBlank(node.value()))
            return false;
    }
    return true;
}

// Nearly every text is ASCII, which Latin-1 decoding copies far faster than UTF-8 decoding does
// and to the same characters.
QString textFromUtf8(const char *value)
{
    const QLatin1StringView bytes(value);
    return !bytes.isEmpty() && QtPrivate::isAscii(bytes) ? QString(bytes)
                                                         : QString::fromUtf8(value);
}

} // namespace

FastXmlPropertyListParser::FastXmlPropertyListParser(const QString &text)
    : mText(text)
{
}

FastXmlPropertyListParser::FastXmlPropertyListParser(QByteArrayView utf8)
    : mUtf8(utf8)
    , mIsUtf8(true)
{
}

std::optional<PropertyListParse> FastXmlPropertyListParser::parse()
{
    const bool plainMarkup = mIsUtf8 && isPlainMarkup(mUtf8);
    if (!plainMarkup &&
        (mIsUtf8 ? holdsMalformedComment(std::string_view(mUtf8.data(), size_t(mUtf8.size())))
                 : holdsMalformedComment(std::u16string_view(
                       reinterpret_cast<const char16_t *>(mText.utf16()), size_t(mText.size())))))
        return std::nullopt;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        mIsUtf8 ? document.load_buffer(mUtf8.data(), size_t(mUtf8.size()),
                                       plainMarkup ? kPlainParseOptions : kParseOptions,
                                       pugi::encoding_utf8)
                : document.load_buffer(mText.utf16(), size_t(mText.size()) * sizeof(char16_t),
                                       kParseOptions, pugi::encoding_utf16);
    if (!parsed)
        return std::nullopt;
    pugi::xml_node node = document.first_child();
    for (; node && node.type() != pugi::node_element; node = node.next_sibling()) {
        // Entity declarations are the careful reader's; so are a document type with an '&',
        // which it refuses, and text before the first tag.
        if ((node.type() == pugi::node_doctype &&
             (std::strchr(node.value(), '[') || std::strchr(node.value(), '&'))) ||
            (isText(node) && !isBlank(node.value())))
            return std::nullopt;
    }
    PropertyListParse result;
    pugi::xml_node value = node;
    bool read = bool(node);
    if (read && std::strcmp(node.name(), "plist") == 0) {
        value = node.first_child();
        read = skipToElement(value) && value;
    }
    read = read && readValue(value, result.root, 1);
    if (mUnsure)
        return std::nullopt;
    if (mTooDeep)
        result.failure = PropertyListParse::Failure::TooDeep;
    else if (!read)
        result.failure = PropertyListParse::Failure::NotAPropertyList;
    return result;
}

bool FastXmlPropertyListParser::readValue(const pugi::xml_node &element, PropertyListValue &value,
                                          int depth)
{
    if (depth > PropertyListLimits::maximumDepth) {
        mTooDeep = true;
        return false;
    }
    const char *name = element.name();
    if (std::strcmp(name, "dict") == 0)
        return readDictionary(element, value, depth);
    if (std::strcmp(name, "array") == 0)
        return readArray(element, depth);
    if (isTextElement(name)) {
        value.kind = PropertyListValue::Kind::Text;
        return readText(element, value.text);
    }
    QString ignored;
    return isOtherScalarElement(name) && readText(element, ignored);
}

bool FastXmlPropertyListParser::readDictionary(const pugi::xml_node &element,
                                               PropertyListValue &dictionary, int depth)
{
    dictionary.kind = PropertyListValue::Kind::Dictionary;
    pugi::xml_node node = element.first_child();
    while (skipToElement(node)) {
        if (!node)
            return true;
        PropertyListEntry entry;
        if (std::strcmp(node.name(), "key") != 0 || !readText(node, entry.key))
            return false;
        node = node.next_sibling();
        if (!skipToElement(node))
            return false;
        // A key without a value at the end of a dictionary is passed over.
        if (!node)
            return true;
        if (!readValue(node, entry.value, depth + 1))
            return false;
        dictionary.entries.push_back(std::move(entry));
        node = node.next_sibling();
    }
    return false;
}

// The configuration files hold no arrays; their items are read only to know the nesting.
bool FastXmlPropertyListParser::readArray(const pugi::xml_node &element, int depth)
{
    pugi::xml_node node = element.first_child();
    while (skipToElement(node)) {
        if (!node)
            return true;
        PropertyListValue ignored;
        if (!readValue(node, ignored, depth + 1))
            return false;
        node = node.next_sibling();
    }
    return false;
}

// A text holds texts only; an element inside it makes the file no property list.
bool FastXmlPropertyListParser::readText(const pugi::xml_node &element, QString &text)
{
    // Nearly every text is one run without references, decoded straight from the document.
    const pugi::xml_node only = element.first_child();
    if (holdsCdataEnd(element)) {
        mUnsure = true;
        return false;
    }
    if (!only.next_sibling() &&
        (only.type() == pugi::node_cdata ||
         (only.type() == pugi::node_pcdata && !std::strchr(only.value(), '&')))) {
        text = textFromUtf8(only.value());
        return true;
    }
    QByteArray bytes;
    for (pugi::xml_node node = element.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element)
            return false;
        if (node.type() == pugi::node_cdata) {
            bytes += node.value();
        } else if (node.type() == pugi::node_pcdata &&
                   !appendUnescapedXmlText(node.value(), bytes)) {
            mUnsure = true;
            return false;
        }
    }
    text = QString::fromUtf8(bytes);
    return true;
}

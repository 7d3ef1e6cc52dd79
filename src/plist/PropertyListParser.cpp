/*
 * Chooses a reader for a property list's bytes: binary ones by their signature go to the binary
 * reader; UTF-8 XML goes first to the plain byte reader and then to the fast one; anything else,
 * or XML both of them decline, is decoded to text and goes to the fast reader and last to the
 * streaming XML reader, whose parse is final.
 */
#include "PropertyListParser.h"

#include "BinaryPropertyListParser.h"
#include "FastXmlPropertyListParser.h"
#include "PlainXmlPropertyListParser.h"
#include "XmlPropertyListParser.h"
#include "XmlTextDecoding.h"

PropertyListParse parsePropertyList(QByteArrayView data, const RootEntrySink *sink)
{
    if (data.startsWith("bplist00"))
        return parseBinaryPropertyList(data);
    // The usual file, UTF-8 as written, is read without decoding it first.
    if (isPlainUtf8Xml(data)) {
        if (std::optional<PropertyListParse> plain = PlainXmlPropertyListParser(data, sink).parse())
            return std::move(*plain);
        // Only the plain reader hands entries to the sink, so any it handed over before giving up
        // must be forgotten, or they would be taken twice.
        if (sink)
            sink->restart();
        if (std::optional<PropertyListParse> fast = FastXmlPropertyListParser(data).parse())
            return std::move(*fast);
    }
    const DecodedXmlText decoded = decodedXmlText(data);
    if (!decoded.text) {
        PropertyListParse result;
        result.failure = PropertyListParse::Failure::UnknownEncoding;
        result.encoding = decoded.unknownEncoding;
        return result;
    }
    if (std::optional<PropertyListParse> fast = FastXmlPropertyListParser(*decoded.text).parse())
        return std::move(*fast);
    return XmlPropertyListParser(*decoded.text).parse();
}

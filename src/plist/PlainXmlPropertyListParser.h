// Reads the shape nearly every configuration file has, straight from its UTF-8 bytes and without
// building a document tree: a declaration, a document type and comments, then <plist> around a
// dictionary whose values are texts or dictionaries of the same kind, laid out with blanks and
// comments between the elements. A document of any other shape, or holding anything the XML
// readers would read otherwise (CDATA, unknown entities, carriage returns or characters XML does
// not allow inside a text), is left to them; so what this reader takes it reads exactly as they
// do, at a fraction of their cost on the large template and user files.
#pragma once

#include "PropertyListValue.h"

#include <QByteArrayView>

#include <optional>
#include <string_view>

class PlainXmlPropertyListParser
{
public:
    // With a sink, the root dictionary's entries go to it a few at a time as they are read.
    explicit PlainXmlPropertyListParser(QByteArrayView utf8, const RootEntrySink *sink = nullptr);
    Q_DISABLE_COPY_MOVE(PlainXmlPropertyListParser)

    // The parse, or nothing when the XML readers must read this document.
    std::optional<PropertyListParse> parse();

private:
    struct TextMarks
    {
        // Bytes beyond ASCII, to be decoded as UTF-8.
        bool wide = false;
        // '&' or '>', to be looked at for references and a "]]>".
        bool marked = false;
    };

    bool readProlog();
    bool readDictionary(PropertyListValue &dictionary, int depth);
    // Hands the root's entries read so far to the sink, when there is one and they are enough
    // or the root has ended.
    void handOver(PropertyListValue &dictionary, int depth, bool ended);
    bool readEntryValue(PropertyListValue &value, int depth);
    template<size_t N> bool readText(const char (&closingTag)[N], QString &text);
    bool skipTextBytes(TextMarks &marks);
    bool skipBlanksAndComments();
    bool skipCommentBody();
    template<size_t N> bool take(const char (&markup)[N]);
    bool take(std::string_view markup);

    const char *mAt;
    const char *mEnd;
    const RootEntrySink *mSink;
};

// Reads the XML form of a property list with pugixml, several times faster than a streaming
// reader on the large template and user files. It takes only documents it reads exactly as the
// careful reader (XmlPropertyListParser) does: well-formed ones without entity declarations or
// entities other than XML's own. Anything else it leaves to that reader.
#pragma once

#include "PropertyListValue.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace pugi {
class xml_node;
}

class FastXmlPropertyListParser
{
public:
    // text is the decoded document; utf8, when given instead, the document's own UTF-8 bytes,
    // read without decoding them first.
    explicit FastXmlPropertyListParser(const QString &text);
    explicit FastXmlPropertyListParser(QByteArrayView utf8);
    Q_DISABLE_COPY_MOVE(FastXmlPropertyListParser)

    // The parse, or nothing when the careful reader must read this document.
    std::optional<PropertyListParse> parse();

private:
    bool readValue(const pugi::xml_node &element, PropertyListValue &value, int depth);
    bool readDictionary(const pugi::xml_node &element, PropertyListValue &dictionary, int depth);
    bool readArray(const pugi::xml_node &element, int depth);
    bool readText(const pugi::xml_node &element, QString &text);

    QString mText;
    QByteArrayView mUtf8;
    bool mIsUtf8 = false;
    bool mTooDeep = false;
    // Met something only the careful reader handles as the file means it.
    bool mUnsure = false;
};

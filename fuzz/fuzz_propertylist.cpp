// The configuration reader on any bytes, in both shapes it reads: no crash, no abort, no leak,
// and (with libFuzzer's -timeout) no long work. What the reader of the usual shape takes, it
// reads as the careful streaming reader does, and the entries it hands over as it reads are the
// ones it would hold.
#include "FuzzSupport.h"
#include "PlainXmlPropertyListParser.h"
#include "PropertyListReader.h"
#include "XmlPropertyListParser.h"
#include "XmlTextDecoding.h"

#include <algorithm>
#include <iterator>

namespace {

void checkHandedOverAsHeld(QByteArrayView bytes, const PropertyListParse &held)
{
    std::vector<PropertyListEntry> handed;
    const RootEntrySink sink{[&handed](std::vector<PropertyListEntry> &entries) {
                                 std::move(entries.begin(), entries.end(),
                                           std::back_inserter(handed));
                             },
                             [] {}};
    std::optional<PropertyListParse> parse = PlainXmlPropertyListParser(bytes, &sink).parse();
    if (parse)
        std::move(parse->root.entries.begin(), parse->root.entries.end(),
                  std::back_inserter(handed));
    if (!parse || handed != held.root.entries)
        broken(QStringLiteral("the plain reader hands over what it holds"),
               QString::fromUtf8(bytes));
}

void checkPlainReaderAgrees(QByteArrayView bytes)
{
    if (!isPlainUtf8Xml(bytes))
        return;
    const std::optional<PropertyListParse> plain = PlainXmlPropertyListParser(bytes).parse();
    if (plain)
        checkHandedOverAsHeld(bytes, *plain);
    const std::optional<QString> decoded = decodedXmlText(bytes).text;
    if (!plain || !decoded)
        return;
    const PropertyListParse careful = XmlPropertyListParser(*decoded).parse();
    if (plain->failure != careful.failure || !(plain->root == careful.root))
        broken(QStringLiteral("the plain reader reads as the careful one"),
               QString::fromUtf8(bytes));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = QStringLiteral("fuzzed.plist");
    stringDictionaryFromData(bytesOf(data, size), path);
    jiraUsersDictionaryFromData(bytesOf(data, size), path);
    checkPlainReaderAgrees(bytesOf(data, size));
    return 0;
}

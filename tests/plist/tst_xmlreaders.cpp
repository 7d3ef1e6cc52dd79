// The fast XML reader agrees with the careful streaming one on every document it takes, and
// leaves to the careful one what only that one reads as the file means it.
#include "FastXmlPropertyListParser.h"
#include "XmlPropertyListParser.h"
#include "XmlTextDecoding.h"

#include <QTest>

namespace {

bool sameValue(const PropertyListValue &a, const PropertyListValue &b)
{
    if (a.kind != b.kind || a.text != b.text || a.entries.size() != b.entries.size())
        return false;
    for (size_t i = 0; i < a.entries.size(); ++i) {
        if (a.entries[i].key != b.entries[i].key ||
            !sameValue(a.entries[i].value, b.entries[i].value))
            return false;
    }
    return true;
}

QByteArray plist(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
           "\n</plist>\n";
}

} // namespace

class XmlReadersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fastReader_agreesWithCarefulOrLeavesItToIt_data();
    void fastReader_agreesWithCarefulOrLeavesItToIt();
};

void XmlReadersTest::fastReader_agreesWithCarefulOrLeavesItToIt_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("fastTakesIt");
    QTest::newRow("texts and a group")
        << plist("<dict><key>A</key><string>x</string><key>G</key><dict><key>P</key>"
                 "<string>p</string></dict></dict>")
        << true;
    QTest::newRow("XML's entities and character references")
        << plist(
               "<dict><key>a &amp; b</key><string>&lt;&#65;&#x42;&gt;&quot;&apos;</string></dict>")
        << true;
    QTest::newRow("CDATA, comments and blanks kept inside a text")
        << plist("<dict><key>k</key><string> <![CDATA[<raw>]]><!-- note --> y </string></dict>")
        << true;
    QTest::newRow("texts beyond ASCII alone and beside ASCII")
        << plist("<dict><key>Zo\xc3\xab</key><string>\xf0\x9f\x98\x80</string><key>a</key>"
                 "<string>x \xe2\x80\x94 y</string></dict>")
        << true;
    QTest::newRow("blank-only text")
        << plist("<dict><key>k</key><string>   </string></dict>") << true;
    QTest::newRow("blanks around a comment inside a text")
        << plist("<dict><key>k</key><string> <!-- note --> </string></dict>") << true;
    QTest::newRow("blanks around a processing instruction inside a text")
        << plist("<dict><key>k</key><string>\t<?note x?>\n</string></dict>") << true;
    QTest::newRow("line breaks, tabs and blank lines between plain entries")
        << plist("<dict>\r\n\t<key> k </key>\n\n  <string>\n\t</string>\r\n<key>e</key>"
                 "<string></string>\n\t</dict>")
        << true;
    QTest::newRow("marks that only look like markup, then blanks beside a comment")
        << plist("<dict><key>Why?!</key><string>a &lt;? b &lt;! c</string><key>k</key>"
                 "<string> <!--x--> </string></dict>")
        << true;
    QTest::newRow("blank text, then a comment after the value")
        << plist("<dict><key>k</key><string> </string></dict>") + "<!-- end -->\n"
        << true;
    QTest::newRow("blanks around an element inside a text")
        << plist("<dict><key>k</key><string> <b/> </string></dict>") << true;
    QTest::newRow("key without a value at the end") << plist("<dict><key>k</key></dict>") << true;
    QTest::newRow("text between elements")
        << plist("<dict>stray<key>k</key><string>v</string></dict>") << true;
    QTest::newRow("element inside a text")
        << plist("<dict><key>k</key><string>a<b/>c</string></dict>") << true;
    QTest::newRow("unknown value element")
        << plist("<dict><key>k</key><widget>v</widget></dict>") << true;
    QTest::newRow("other scalars and arrays")
        << plist("<dict><key>n</key><integer>3</integer><key>t</key><true/><key>a</key>"
                 "<array><string>x</string></array></dict>")
        << true;
    QTest::newRow("deeper than allowed")
        << plist("<dict><key>d</key>" + QByteArray("<array>").repeated(40) +
                 QByteArray("</array>").repeated(40) + "</dict>")
        << true;
    QTest::newRow("empty plist") << plist("") << true;
    QTest::newRow("root dictionary without plist")
        << QByteArray("<dict><key>k</key><string>v</string></dict>") << true;
    QTest::newRow("unknown entity")
        << plist("<dict><key>k</key><string>&nbsp;</string></dict>") << false;
    QTest::newRow("entity declared in the document")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e \"x\">]>"
                      "<plist><dict><key>k</key><string>&e;</string></dict></plist>")
        << false;
    QTest::newRow("junk after the value")
        << QByteArray("<plist><dict><key>k</key><string>v</string></dict></plist><<<") << false;
}

void XmlReadersTest::fastReader_agreesWithCarefulOrLeavesItToIt()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, fastTakesIt);
    const std::optional<PropertyListParse> fast =
        FastXmlPropertyListParser(QByteArrayView(document)).parse();
    QCOMPARE(fast.has_value(), fastTakesIt);
    const std::optional<QString> decoded = decodedXmlText(document).text;
    QVERIFY(decoded);
    const std::optional<PropertyListParse> fastFromText =
        FastXmlPropertyListParser(*decoded).parse();
    QCOMPARE(fastFromText.has_value(), fastTakesIt);
    if (!fast)
        return;
    const PropertyListParse careful = XmlPropertyListParser(*decoded).parse();
    QCOMPARE(fast->failure, careful.failure);
    QVERIFY(sameValue(fast->root, careful.root));
    QCOMPARE(fastFromText->failure, careful.failure);
    QVERIFY(sameValue(fastFromText->root, careful.root));
}

QTEST_GUILESS_MAIN(XmlReadersTest)
#include "tst_xmlreaders.moc"

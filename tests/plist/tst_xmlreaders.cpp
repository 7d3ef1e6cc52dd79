// The fast XML readers agree with the careful streaming one on every document they take, and
// leave to the careful one what only that one reads as the file means it.
#include "FastXmlPropertyListParser.h"
#include "PlainXmlPropertyListParser.h"
#include "XmlPropertyListParser.h"
#include "XmlTextDecoding.h"

#include <QTest>

namespace {

// Wraps a body in the XML declaration and a plist element, so most rows differ only in what the
// dictionary holds. An empty body gives a plist element with nothing but line breaks inside.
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
    void fastReaders_agreeWithCarefulOrLeaveItToIt_data();
    void fastReaders_agreeWithCarefulOrLeaveItToIt();
};

// Each row gives a document and whether each of the two fast readers returns a result for it. An
// empty result means that reader declines and leaves the document to XmlPropertyListParser, so a
// false here is no disagreement.
void XmlReadersTest::fastReaders_agreeWithCarefulOrLeaveItToIt_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("fastTakesIt");
    QTest::addColumn<bool>("plainTakesIt");
    QTest::newRow("texts and a group")
        << plist("<dict><key>A</key><string>x</string><key>G</key><dict><key>P</key>"
                 "<string>p</string></dict></dict>")
        << true << true;
    QTest::newRow("XML's entities and character references")
        << plist(
               "<dict><key>a &amp; b</key><string>&lt;&#65;&#x42;&gt;&quot;&apos;</string></dict>")
        << true << true;
    // The fast reader takes CDATA and comments inside a text; the plain reader declines them, as
    // it does every row with markup inside a text.
    QTest::newRow("CDATA, comments and blanks kept inside a text")
        << plist("<dict><key>k</key><string> <![CDATA[<raw>]]><!-- note --> y </string></dict>")
        << true << false;
    QTest::newRow("texts beyond ASCII alone and beside ASCII")
        << plist("<dict><key>Zo\xc3\xab</key><string>\xf0\x9f\x98\x80</string><key>a</key>"
                 "<string>x \xe2\x80\x94 y</string></dict>")
        << true << true;
    QTest::newRow("blank-only text")
        << plist("<dict><key>k</key><string>   </string></dict>") << true << true;
    QTest::newRow("blanks around a comment inside a text")
        << plist("<dict><key>k</key><string> <!-- note --> </string></dict>") << true << false;
    QTest::newRow("blanks around a processing instruction inside a text")
        << plist("<dict><key>k</key><string>\t<?note x?>\n</string></dict>") << true << false;
    // Blanks, tabs and line breaks between entries and inside texts are taken by both readers, as
    // long as no markup sits inside a text.
    QTest::newRow("line breaks, tabs and blank lines between plain entries")
        << plist("<dict>\r\n\t<key> k </key>\n\n  <string>\n\t</string>\r\n<key>e</key>"
                 "<string></string>\n\t</dict>")
        << true << true;
    QTest::newRow("marks that only look like markup, then blanks beside a comment")
        << plist("<dict><key>Why?!</key><string>a &lt;? b &lt;! c</string><key>k</key>"
                 "<string> <!--x--> </string></dict>")
        << true << false;
    QTest::newRow("blank text, then a comment after the value")
        << plist("<dict><key>k</key><string> </string></dict>") + "<!-- end -->\n"
        << true << true;
    QTest::newRow("blanks around an element inside a text")
        << plist("<dict><key>k</key><string> <b/> </string></dict>") << true << false;
    QTest::newRow("key without a value at the end")
        << plist("<dict><key>k</key></dict>") << true << true;
    QTest::newRow("text between elements")
        << plist("<dict>stray<key>k</key><string>v</string></dict>") << true << false;
    QTest::newRow("element inside a text")
        << plist("<dict><key>k</key><string>a<b/>c</string></dict>") << true << false;
    QTest::newRow("unknown value element")
        << plist("<dict><key>k</key><widget>v</widget></dict>") << true << false;
    QTest::newRow("other scalars and arrays")
        << plist("<dict><key>n</key><integer>3</integer><key>t</key><true/><key>a</key>"
                 "<array><string>x</string></array></dict>")
        << true << false;
    // Forty nested arrays. The fast reader takes this depth, while the plain reader also declines
    // arrays at any depth.
    QTest::newRow("deeper than allowed")
        << plist("<dict><key>d</key>" + QByteArray("<array>").repeated(40) +
                 QByteArray("</array>").repeated(40) + "</dict>")
        << true << false;
    QTest::newRow("empty plist") << plist("") << true << false;
    QTest::newRow("root dictionary without plist")
        << QByteArray("<dict><key>k</key><string>v</string></dict>") << true << false;
    // An entity outside XML's five predefined ones is declined by both fast readers, so the
    // careful reader alone reports it.
    QTest::newRow("unknown entity")
        << plist("<dict><key>k</key><string>&nbsp;</string></dict>") << false << false;
    QTest::newRow("entity declared in the document")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e \"x\">]>"
                      "<plist><dict><key>k</key><string>&e;</string></dict></plist>")
        << false << false;
    QTest::newRow("as the property-list library writes it")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC "
                      "\"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist "
                      "version=\"1.0\">\n<dict>\n\t<key>G</key>\n\t<dict>\n\t\t<key>P</key>\n"
                      "\t\t<string>a &lt; b &amp;&amp; c &gt; d</string>\n\t</dict>\n</dict>\n"
                      "</plist>\n")
        << true << true;
    QTest::newRow("comments around the document type and between entries")
        << QByteArray("<?xml version=\"1.0\"?>\r\n<!--\r\n  note - here\r\n-->\r\n<!DOCTYPE plist "
                      "PUBLIC \"-//X//DTD\" \"x.dtd\"><!----><plist><!-- a --><dict><key>k</key>"
                      "<!-- b --><string>v</string><!-- c --></dict><!-- d --></plist><!-- e -->")
        << true << true;
    QTest::newRow("a key given twice, a key as a value, empty texts")
        << plist("<dict><key>k</key><string>1</string><key>k</key><key>2</key><key></key>"
                 "<string></string></dict>")
        << true << true;
    // Fifteen wrappers plus the innermost empty dictionary make sixteen levels, which the plain
    // reader takes. The next row adds one level, and the plain reader declines it, so its limit
    // lies between the two.
    QTest::newRow("dictionaries nested to the limit")
        << plist(QByteArray("<dict><key>d</key>").repeated(15) + "<dict></dict>" +
                 QByteArray("</dict>").repeated(15))
        << true << true;
    QTest::newRow("dictionaries nested past the limit")
        << plist(QByteArray("<dict><key>d</key>").repeated(16) + "<dict></dict>" +
                 QByteArray("</dict>").repeated(16))
        << true << false;
    // XML turns CR LF and a lone CR into LF inside text, so the plain reader declines a text
    // holding a carriage return while the fast reader takes it.
    QTest::newRow("carriage return inside a text")
        << plist("<dict><key>k</key><string>a\r\nb\rc</string></dict>") << true << false;
    // XML forbids "]]>" in character data, and "--" inside a comment, so both fast readers decline
    // these rows and the careful reader's failure stands alone.
    QTest::newRow("end of a CDATA section inside a text")
        << plist("<dict><key>k</key><string>a]]>b</string></dict>") << false << false;
    // U+FFFF is no character XML allows, even through a reference, and both fast readers decline
    // it.
    QTest::newRow("reference to a character XML does not allow")
        << plist("<dict><key>k</key><string>&#xFFFF;</string></dict>") << false << false;
    QTest::newRow("comment holding two hyphens")
        << plist("<dict><!-- a -- b --><key>k</key><string>v</string></dict>") << false << false;
    QTest::newRow("declaration of a standalone document")
        << QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?><plist><dict><key>k</key>"
                      "<string>v</string></dict></plist>")
        << true << false;
    // Both fast readers decline an ampersand inside the document type's literal.
    QTest::newRow("document type whose address holds an ampersand")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE plist PUBLIC \"-//X//DTD\" \"a&b.dtd\">"
                      "<plist><dict><key>k</key><string>v</string></dict></plist>")
        << false << false;
    // Both fast readers decline truncated input and bytes after the root element, so every failure
    // of this kind is reported by the careful reader only.
    QTest::newRow("text cut off at the end")
        << QByteArray("<plist><dict><key>k</key><string>v") << false << false;
    QTest::newRow("junk after the value")
        << QByteArray("<plist><dict><key>k</key><string>v</string></dict></plist><<<") << false
        << false;
}

// Runs every reader on the row's document and compares each result that a fast reader returns with
// the careful reader's, which is always computed and serves as the reference.
void XmlReadersTest::fastReaders_agreeWithCarefulOrLeaveItToIt()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, fastTakesIt);
    QFETCH(bool, plainTakesIt);
    const std::optional<PropertyListParse> fast =
        FastXmlPropertyListParser(QByteArrayView(document)).parse();
    QCOMPARE(fast.has_value(), fastTakesIt);
    // The decoded text must exist for every row, including rows both fast readers decline, because
    // the careful reader and the fast reader's text input are both fed from it.
    const std::optional<QString> decoded = decodedXmlText(document).text;
    QVERIFY(decoded);
    // The fast reader given the decoded QString must take or decline exactly what it takes or
    // declines from the raw bytes.
    const std::optional<PropertyListParse> fastFromText =
        FastXmlPropertyListParser(*decoded).parse();
    QCOMPARE(fastFromText.has_value(), fastTakesIt);
    const std::optional<PropertyListParse> plain =
        PlainXmlPropertyListParser(QByteArrayView(document)).parse();
    QCOMPARE(plain.has_value(), plainTakesIt);
    const PropertyListParse careful = XmlPropertyListParser(*decoded).parse();
    // The plain reader is compared only when it returned a result; when it declines, the careful
    // result alone is kept.
    if (plain) {
        QCOMPARE(plain->failure, careful.failure);
        QVERIFY(plain->root == careful.root);
    }
    if (!fast)
        return;
    // The failure is compared as well as the root, so agreement covers how a document is rejected
    // and not only the tree it yields, for both the byte input and the text input.
    QCOMPARE(fast->failure, careful.failure);
    QVERIFY(fast->root == careful.root);
    QCOMPARE(fastFromText->failure, careful.failure);
    QVERIFY(fastFromText->root == careful.root);
}

QTEST_GUILESS_MAIN(XmlReadersTest)
#include "tst_xmlreaders.moc"

// The pages of an export joined into one: repeated titles as often as the page that has most of
// them, every field under its own title and occurrence, Jira's bytes kept as written. Each
// expected file is written out whole.
#include "ExportMerge.h"

#include <QTest>

class TestExportMerge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void merged_pages_giveOneExport_data();
    void merged_pages_giveOneExport();
};

namespace {

// This concatenates text the given number of times. A count of zero or less gives an empty array.
QByteArray repeated(QByteArrayView text, qsizetype times)
{
    QByteArray out;
    for (qsizetype i = 0; i < times; ++i)
        out.append(text);
    return out;
}

} // namespace

void TestExportMerge::merged_pages_giveOneExport_data()
{
    QTest::addColumn<QByteArrayList>("pages");
    QTest::addColumn<QByteArray>("expected");

    // Each title gets as many columns as the page with most of it: Sprint has 2 on page one and 3
    // on page two, so 3 columns. A-1 then gets an empty third Sprint field.
    QTest::newRow("a later page repeats a title more often")
        << QByteArrayList{"Key,Sprint,Sprint,Created\r\nA-1,S1,S2,d1\r\n",
                          "Key,Sprint,Sprint,Sprint,Created\r\nA-2,S1,S2,S3,d2\r\nA-3,S4,,,d3\r\n"}
        << QByteArray("Key,Sprint,Sprint,Sprint,Created\r\n"
                      "A-1,S1,S2,,d1\r\n"
                      "A-2,S1,S2,S3,d2\r\n"
                      "A-3,S4,,,d3\r\n");
    QTest::newRow("the first page repeats a title more often")
        << QByteArrayList{"Key,Sprint,Sprint,Sprint,Created\r\nA-1,S1,S2,S3,d1\r\n",
                          "Key,Sprint,Created\r\nA-2,S1,d2\r\n"}
        << QByteArray("Key,Sprint,Sprint,Sprint,Created\r\n"
                      "A-1,S1,S2,S3,d1\r\n"
                      "A-2,S1,,,d2\r\n");
    // Each title takes its own maximum: Labels 2 from page one, Sprint 2 from page two. Page three
    // fills the first of each.
    QTest::newRow("two titles, each repeated more on another page")
        << QByteArrayList{"Key,Labels,Labels,Sprint,Created\r\nA-1,L1,L2,S1,d1\r\n",
                          "Key,Labels,Sprint,Sprint,Created\r\nA-2,L3,S2,S3,d2\r\n",
                          "Key,Labels,Sprint,Created\r\nA-3,L4,S4,d3\r\n"}
        << QByteArray("Key,Labels,Labels,Sprint,Sprint,Created\r\n"
                      "A-1,L1,L2,S1,,d1\r\n"
                      "A-2,L3,,S2,S3,d2\r\n"
                      "A-3,L4,,S4,,d3\r\n");
    // A title new on a later page goes after all existing columns, and earlier records get an
    // empty field for it.
    QTest::newRow("a title only a later page has is appended")
        << QByteArrayList{"Key,Created\r\nA-1,d1\r\n", "Key,Epic Link,Created\r\nA-2,E-1,d2\r\n"}
        << QByteArray("Key,Created,Epic Link\r\n"
                      "A-1,d1,\r\n"
                      "A-2,d2,E-1\r\n");
    // The extra Sprint goes after the second Sprint, which is the title's last column, not beside
    // the first before Key.
    QTest::newRow("a title repeated apart grows after its last occurrence")
        << QByteArrayList{"Sprint,Key,Sprint\r\nS1,A-1,S2\r\n",
                          "Sprint,Key,Sprint,Sprint\r\nS3,A-2,S4,S5\r\n"}
        << QByteArray("Sprint,Key,Sprint,Sprint\r\n"
                      "S1,A-1,S2,\r\n"
                      "S3,A-2,S4,S5\r\n");
    // Fields are placed by title and occurrence, not by position: S3, S4 and S5 fill the first,
    // second and third Sprint columns, and d2 goes under Created.
    QTest::newRow("a page with its columns in another order")
        << QByteArrayList{"Key,Sprint,Created,Sprint\r\nA-1,S1,d1,S2\r\n",
                          "Key,Sprint,Sprint,Sprint,Created\r\nA-2,S3,S4,S5,d2\r\n"}
        << QByteArray("Key,Sprint,Created,Sprint,Sprint\r\n"
                      "A-1,S1,d1,S2,\r\n"
                      "A-2,S3,d2,S4,S5\r\n");
    // A-3 lacks Created and leaves it empty. A-5's extra x stays at the end. U6 fills only
    // Summary, the last column.
    QTest::newRow("a page in four runs out of order, with short and long records")
        << QByteArrayList{"Key,Created,Sprint,Summary\r\nA-1,d1,S1,U1\r\n",
                          "Summary,Key,Sprint,Sprint,Created\r\nU2,A-2,S2,S3,d2\r\nU3,A-3,S4\r\n"
                          "U4,A-4,S5,S6\r\nU5,A-5,S7,S8,d5,x\r\nU6\r\n"}
        << QByteArray("Key,Created,Sprint,Sprint,Summary\r\n"
                      "A-1,d1,S1,,U1\r\n"
                      "A-2,d2,S2,S3,U2\r\n"
                      "A-3,,S4,,U3\r\n"
                      "A-4,,S5,S6,U4\r\n"
                      "A-5,d5,S7,S8,U5,x\r\n"
                      ",,,,U6\r\n");
    // Sprint grows to three columns right after its own first column, ahead of Key. Labels grows
    // to two after Labels.
    QTest::newRow("a title repeated on three pages grows after its own last column")
        << QByteArrayList{"Sprint,Key,Labels\r\nS1,A-1,L1\r\n",
                          "Key,Sprint,Sprint,Labels,Labels\r\nA-2,S2,S3,L2,L3\r\n",
                          "Labels,Sprint,Sprint,Sprint,Key\r\nL4,S4,S5,S6,A-3\r\n"}
        << QByteArray("Sprint,Sprint,Sprint,Key,Labels,Labels\r\n"
                      "S1,,,A-1,L1,\r\n"
                      "S2,S3,,A-2,L2,L3\r\n"
                      "S4,S5,S6,A-3,L4,\r\n");
    // Page two has 41 Sprints against one, so 40 columns go in before Key, and A-1 gets 40 empty
    // fields.
    QTest::newRow("forty more occurrences of a title squeezed before the next column")
        << QByteArrayList{"Sprint,Key\r\nS0,A-1\r\n",
                          repeated("Sprint,", 41) + "Key\r\n" + repeated("S,", 41) + "A-2\r\n"}
        << QByteArray("Sprint," + repeated("Sprint,", 40) + "Key\r\n" + "S0," + repeated(",", 40) +
                      "A-1\r\n" + repeated("S,", 41) + "A-2\r\n");
    QTest::newRow("a further occurrence goes after the column its page has before it")
        << QByteArrayList{"Sprint,Key,Created\r\nS1,A-1,d1\r\n",
                          "Sprint,Key,Sprint,Created\r\nS2,A-2,S3,d2\r\n"}
        << QByteArray("Sprint,Key,Sprint,Created\r\n"
                      "S1,A-1,,d1\r\n"
                      "S2,A-2,S3,d2\r\n");
    // The quoted "Sprint" counts as the title's second column and keeps its quotes, so the third
    // goes after it.
    QTest::newRow("a further occurrence goes after the title's last, not its first")
        << QByteArrayList{"Sprint,Key,\"Sprint\"\r\nS1,A-1,S2\r\n",
                          "Sprint,Sprint,Key,Sprint\r\nS3,S4,A-2,S5\r\n"}
        << QByteArray("Sprint,Key,\"Sprint\",Sprint\r\n"
                      "S1,A-1,S2,\r\n"
                      "S3,A-2,S4,S5\r\n");
    // Enough interleaved occurrences that the order of the growing header has to be rebuilt.
    QTest::newRow("a further occurrence deep in a long run of repeated titles")
        << QByteArrayList{"A,B,Key\r\n1,1,K1\r\n",
                          repeated("A,B,", 41) + "Key\r\n" + repeated("x,x,", 41) + "K2\r\n",
                          repeated("A,", 41) + repeated("B,", 40) + "\"A\"\r\n" +
                              repeated("y,", 41) + repeated("z,", 40) + "w\r\n"}
        << QByteArray(repeated("A,B,", 40) + "A,\"A\",B,Key\r\n" + "1,1" + repeated(",", 82) +
                      "K1\r\n" + repeated("x,x,", 40) + "x,,x,K2\r\n" + repeated("y,z,", 40) +
                      "y,w,,\r\n");
    // Quoted fields, including embedded commas, doubled quotes, a line break and an empty "", pass
    // through byte for byte.
    QTest::newRow("quoting, commas, doubled quotes and line breaks kept as written")
        << QByteArrayList{"Summary,Sprint,Sprint\r\n\"Fix, then \"\"test\"\"\",S1,S2\r\n",
                          "Summary,Sprint\r\n\"Two\r\nlines\",\"S, 3\"\r\nplain,\"\"\r\n"}
        << QByteArray("Summary,Sprint,Sprint\r\n"
                      "\"Fix, then \"\"test\"\"\",S1,S2\r\n"
                      "\"Two\r\nlines\",\"S, 3\",\r\n"
                      "plain,\"\",\r\n");
    // The header keeps the first page's quoted spelling of the title.
    QTest::newRow("a quoted title is the same title unquoted")
        << QByteArrayList{"Key,\"Sprint\"\r\nA-1,S1\r\n", "Key,Sprint,Sprint\r\nA-2,S2,S3\r\n"}
        << QByteArray("Key,\"Sprint\",Sprint\r\n"
                      "A-1,S1,\r\n"
                      "A-2,S2,S3\r\n");
    // Pages ending records with a line feed or a lone carriage return are rewritten with the first
    // header's CRLF.
    QTest::newRow("records end as the first page's header does")
        << QByteArrayList{"Key,Sprint\r\nA-1,S1\r\n", "Key,Sprint,Sprint\nA-2,S2,S3\nA-3,S4,\n",
                          "Key,Sprint,Sprint\rA-4,S5,S6\r"}
        << QByteArray("Key,Sprint,Sprint\r\n"
                      "A-1,S1,\r\n"
                      "A-2,S2,S3\r\n"
                      "A-3,S4,\r\n"
                      "A-4,S5,S6\r\n");
    QTest::newRow("the first page's byte-order mark stays, later ones go")
        << QByteArrayList{"\xEF\xBB\xBFKey,Sprint\r\nA-1,S1\r\n",
                          "\xEF\xBB\xBFKey,Sprint,Sprint\r\nA-2,S2,S3\r\n"}
        << QByteArray("\xEF\xBB\xBFKey,Sprint,Sprint\r\n"
                      "A-1,S1,\r\n"
                      "A-2,S2,S3\r\n");
    QTest::newRow("a last record without its line end gets one")
        << QByteArrayList{"Key,Sprint,Sprint\r\nA-1,S1,S2", "Key,Sprint\r\nA-2,S3"}
        << QByteArray("Key,Sprint,Sprint\r\n"
                      "A-1,S1,S2\r\n"
                      "A-2,S3,\r\n");
    // A-2 holds only Key and is filled to four fields. A-3's fields beyond its page's header
    // follow the merged columns.
    QTest::newRow("short records filled, fields beyond the header kept at the end")
        << QByteArrayList{"Key,Sprint,Sprint,Created\r\nA-1,S1,S2,d1\r\n",
                          "Key,Sprint,Created\r\nA-2\r\nA-3,S3,d3,extra,more\r\n"}
        << QByteArray("Key,Sprint,Sprint,Created\r\n"
                      "A-1,S1,S2,d1\r\n"
                      "A-2,,,\r\n"
                      "A-3,S3,,d3,extra,more\r\n");
    QTest::newRow("blank lines dropped from a page that is rewritten")
        << QByteArrayList{"Key,Sprint,Sprint\r\nA-1,S1,S2\r\n", "Key,Sprint\r\n\r\nA-2,S3\r\n\r\n"}
        << QByteArray("Key,Sprint,Sprint\r\n"
                      "A-1,S1,S2\r\n"
                      "A-2,S3,\r\n");
    // The empty page and the header-only page add no columns: three Sprints and Epic never appear.
    QTest::newRow("pages without records shape nothing")
        << QByteArrayList{"Key,Sprint\r\nA-1,S1\r\n", "", "Key,Sprint,Sprint,Sprint,Epic\r\n",
                          "Key,Sprint,Sprint\r\nA-2,S2,S3\r\n"}
        << QByteArray("Key,Sprint,Sprint\r\n"
                      "A-1,S1,\r\n"
                      "A-2,S2,S3\r\n");
    // A single page with records is returned unchanged, keeping its BOM, its line feeds and its
    // missing final line end.
    QTest::newRow("one page with records comes back as it is")
        << QByteArrayList{"\xEF\xBB\xBFKey,Sprint\nA-1,S1", ""}
        << QByteArray("\xEF\xBB\xBFKey,Sprint\nA-1,S1");
    // With no records anywhere the result is empty, not a bare header.
    QTest::newRow("no page with records") << QByteArrayList{"", ""} << QByteArray();
}

void TestExportMerge::merged_pages_giveOneExport()
{
    QFETCH(QByteArrayList, pages);
    QFETCH(QByteArray, expected);
    QCOMPARE(ExportMerge::merged(pages), expected);
}

QTEST_GUILESS_MAIN(TestExportMerge)
#include "tst_exportmerge.moc"

// Whole CSV records as Jira writes them, from memory and from a file read a piece at a time.
#include "CsvRecordStream.h"
#include "CsvScanner.h"
#include "CsvSplitPoint.h"

#include <QBuffer>
#include <QTest>

using Records = QList<QByteArrayList>;

namespace {

// Every record's fields, each as made by fieldOf from the raw field, from anything with
// nextRecord(fields).
template<typename Reader, typename FieldOf> Records readAll(Reader &reader, FieldOf fieldOf)
{
    // Each field is copied out as soon as its record is read, since a QByteArrayView owns no bytes
    // and the same fields object goes to every nextRecord call; the loop ends at the first false.
    Records records;
    CsvFields fields;
    while (reader.nextRecord(fields)) {
        QByteArrayList texts;
        for (const QByteArrayView field : fields)
            texts.append(fieldOf(field));
        records.append(texts);
    }
    return records;
}

// Every record's fields as text.
template<typename Reader> Records readAll(Reader &reader)
{
    // fieldText gives the text the tests compare, with surrounding and doubled quotes resolved as
    // in the quoted-field rows below.
    return readAll(reader, [](QByteArrayView raw) { return CsvScanner::fieldText(raw); });
}

// Every record's raw fields.
template<typename Reader> Records rawReadAll(Reader &reader)
{
    // Raw bytes as they stand in the record, quotes and commas included; kept rests and stretches
    // are compared this way.
    return readAll(reader, [](QByteArrayView raw) { return raw.toByteArray(); });
}

// The raw records of a scanner with either instructions and of a stream reading pieces of every
// size, each set up first.
template<typename SetUp> QList<Records> rawRecordsEachWay(const QByteArray &text, SetUp setUp)
{
    // Results come in a fixed order: the Widest scanner, the Baseline scanner, then one stream for
    // each piece size from 1 to the text's size plus one, the last reading the whole text in a
    // single piece. setUp runs before any record is read.
    QList<Records> eachWay;
    for (const auto instructions :
         {CsvScanner::Instructions::Widest, CsvScanner::Instructions::Baseline}) {
        CsvScanner scanner(text, instructions);
        setUp(scanner);
        eachWay.append(rawReadAll(scanner));
    }
    for (qsizetype chunk = 1; chunk <= text.size() + 1; ++chunk) {
        QBuffer buffer;
        buffer.setData(text);
        buffer.open(QIODevice::ReadOnly);
        CsvRecordStream stream(buffer, chunk);
        setUp(stream);
        eachWay.append(rawReadAll(stream));
    }
    return eachWay;
}

// The byte-order mark is stripped here, before the scanner sees the text, so the mark row yields a
// plain Summary title.
Records scanAll(QByteArrayView text,
                CsvScanner::Instructions instructions = CsvScanner::Instructions::Widest)
{
    CsvScanner scanner(CsvScanner::withoutByteOrderMark(text), instructions);
    return readAll(scanner);
}

// The whole text, mark included, goes to the stream, so a comparison with scanAll checks that the
// stream drops a leading mark by itself.
Records streamAll(const QByteArray &text, qsizetype chunkSize)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    CsvRecordStream stream(buffer, chunkSize);
    return readAll(stream);
}

} // namespace

class TestCsvScanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nextRecord_text_givesFields_data();
    void nextRecord_text_givesFields();
    void nextRecord_moreToCome_waitsForTheRecordsEnd_data();
    void nextRecord_moreToCome_waitsForTheRecordsEnd();
    void recordStream_anyChunkSize_readsAsAWhole();
    void recordStream_fromAnyRecord_readsTheRest();
    void likelyRecordStart_text_followsTheQuotesAround_data();
    void likelyRecordStart_text_followsTheQuotesAround();
    void likelyRecordStart_wellFormedExport_findsTheNextRecordFromAnyByte();
    void keepFields_count_givesTheRestAsOneField_data();
    void keepFields_count_givesTheRestAsOneField();
    void keepOnly_wanted_givesStretchesAsOneField_data();
    void keepOnly_wanted_givesStretchesAsOneField();
    void endsInsideQuotes_text_followsEveryQuote_data();
    void endsInsideQuotes_text_followsEveryQuote();
    void holdsQuote_quoteAnywhere_isFound();
};

void TestCsvScanner::nextRecord_text_givesFields_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Records>("records");
    QTest::newRow("LF ends records") << QByteArray("a,b\nc,d\n") << Records{{"a", "b"}, {"c", "d"}};
    QTest::newRow("CRLF ends records")
        << QByteArray("a,b\r\nc,d\r\n") << Records{{"a", "b"}, {"c", "d"}};
    QTest::newRow("lone CR ends a record")
        << QByteArray("a,b\rc,d") << Records{{"a", "b"}, {"c", "d"}};
    QTest::newRow("last record without a line end")
        << QByteArray("a\nb,c") << Records{{"a"}, {"b", "c"}};
    QTest::newRow("quoted comma, CRLF and doubled quotes")
        << QByteArray("\"x, y\",\"line 1\r\nline 2\",\"say \"\"hi\"\"\"\r\nz\r\n")
        << Records{{"x, y", "line 1\r\nline 2", "say \"hi\""}, {"z"}};
    QTest::newRow("byte-order mark before the first title")
        << QByteArray("\xEF\xBB\xBFSummary,Created\n") << Records{{"Summary", "Created"}};
    QTest::newRow("empty fields and a trailing comma")
        << QByteArray(",a,,\n") << Records{{"", "a", "", ""}};
    QTest::newRow("blank line is a record of one empty field")
        << QByteArray("a\n\nb\n") << Records{{"a"}, {""}, {"b"}};
    QTest::newRow("text after a closing quote stays in the field")
        << QByteArray("\"ab\"cd,e\n") << Records{{"abcd", "e"}};
    // A quote in the middle of a field still toggles quoting: the comma between c and d stays
    // inside the field, and both quotes are dropped from the text.
    QTest::newRow("quotes inside a field still quote, as the record count takes them")
        << QByteArray("a,b\"c,d\"e,f\n") << Records{{"a", "bc,de", "f"}};
    QTest::newRow("quotes around part of a field")
        << QByteArray("\"a\"b,c\"d\"\n") << Records{{"ab", "cd"}};
    QTest::newRow("a quote that never closes") << QByteArray("x,\"ab") << Records{{"x", "ab"}};
    // The 70 x's run past the first 64-byte block, and the quoted 60 commas and the 63 y's fall
    // across the blocks after it.
    QTest::newRow("fields across 64-byte blocks")
        << QByteArray(70, 'x') + ",\"" + QByteArray(60, ',') + "\"\r\n" + QByteArray(63, 'y') +
               "\r\nz"
        << Records{{QByteArray(70, 'x'), QByteArray(60, ',')}, {QByteArray(63, 'y')}, {"z"}};
    // Blocks are classified 64 at a time: the quote opened in one such run closes in the next.
    QTest::newRow("a quoted field across 4,096-byte runs of blocks")
        << QByteArray(4090, 'x') + ",\"" + QByteArray(10, ',') + "\nq\"\r\n" + "z,w\n"
        << Records{{QByteArray(4090, 'x'), QByteArray(10, ',') + "\nq"}, {"z", "w"}};
    QTest::newRow("unclosed quote runs to the end")
        << QByteArray("a,\"b\nc") << Records{{"a", "b\nc"}};
    QTest::newRow("empty text has no record") << QByteArray() << Records{};
}

void TestCsvScanner::nextRecord_text_givesFields()
{
    QFETCH(QByteArray, text);
    QFETCH(Records, records);
    // Both instruction settings must give the same records for every row.
    QCOMPARE(scanAll(text), records);
    QCOMPARE(scanAll(text, CsvScanner::Instructions::Baseline), records);
}

void TestCsvScanner::nextRecord_moreToCome_waitsForTheRecordsEnd_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qsizetype>("complete");
    // With moreToCome set, the scanner stops before a record that more bytes could still change,
    // and complete is that record's offset. It is 4 after a,b and its LF, and 5 after a,b and its
    // CRLF, since the final CR may be the first half of another CRLF. It is 2 before the unclosed
    // quote.
    QTest::newRow("unfinished last field") << QByteArray("a,b\nc,d") << qsizetype(4);
    QTest::newRow("CR that a LF may follow") << QByteArray("a,b\r\nc\r") << qsizetype(5);
    QTest::newRow("open quote") << QByteArray("a\n\"b\nc") << qsizetype(2);
    QTest::newRow("all records ended") << QByteArray("a\nb\n") << qsizetype(4);
}

void TestCsvScanner::nextRecord_moreToCome_waitsForTheRecordsEnd()
{
    QFETCH(QByteArray, text);
    QFETCH(qsizetype, complete);
    CsvScanner scanner(text);
    CsvFields fields;
    // The loop reads until nextRecord refuses, so position() ends at the first record held back.
    while (scanner.nextRecord(fields, true)) {
    }
    QCOMPARE(scanner.position(), complete);
    // After the refusal fields are left empty, so a held-back record cannot be mistaken for one
    // that was read.
    QVERIFY(fields.empty());
}

void TestCsvScanner::recordStream_anyChunkSize_readsAsAWhole()
{
    // Every piece boundary falls somewhere awkward for some size: inside quotes, between CR and
    // LF, inside the byte-order mark's record, inside a field longer than the piece.
    const QByteArray text = "\xEF\xBB\xBFKey,Summary,Created\r\n"
                            "A-1,\"two\r\nlines, \"\"quoted\"\"\",17/Feb/20 8:05 AM\r\n"
                            "A-2,plain,\r\n"
                            "A-3,\"" +
                            QByteArray(300, 'x') + "\",2020-02-01\rA-4,\"\"\"\",x";
    // Five records: the titles, then A-1 to A-4; this single scan is the reference every stream
    // must equal.
    const Records whole = scanAll(text);
    QCOMPARE(whole.size(), 5);
    // Piece sizes run from one byte to one past the text's size, so every boundary is tried and
    // the last size reads everything at once.
    for (qsizetype chunk = 1; chunk <= text.size() + 1; ++chunk)
        QCOMPARE(streamAll(text, chunk), whole);
}

// A stream begun inside the file where another stream's next record begins (bytesScanned, a
// byte-order mark counted) reads the records that one still has to read, even one that begins
// with the bytes of a mark.
void TestCsvScanner::recordStream_fromAnyRecord_readsTheRest()
{
    const QByteArray text = "\xEF\xBB\xBFKey,Summary\r\nA-1,\"two\r\nlines\"\r\n\r\n"
                            "\xEF\xBB\xBF"
                            "A-2,x\rA-3,\"\"\"\"\nA-4,last";
    // Six records: the titles, A-1 with its quoted CRLF, the blank line, the record that starts
    // with mark bytes, A-3 and A-4.
    const Records whole = scanAll(text);
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    // Pieces of 4 bytes cut the mark, the CRLFs and the quoted field apart.
    CsvRecordStream stream(buffer, 4);
    CsvFields fields;
    // After the last record the rest is empty and whole.sliced(read) is an empty list, so the
    // file's end is checked too.
    for (qsizetype read = 1; read <= whole.size(); ++read) {
        QVERIFY(stream.nextRecord(fields));
        const QByteArray rest = text.sliced(stream.bytesScanned());
        QBuffer restBuffer;
        restBuffer.setData(rest);
        restBuffer.open(QIODevice::ReadOnly);
        CsvRecordStream restStream(restBuffer, 4);
        // Called before any read, since the rest does not begin the file.
        restStream.startInsideFile();
        QCOMPARE(readAll(restStream), whole.sliced(read));
    }
}

void TestCsvScanner::likelyRecordStart_text_followsTheQuotesAround_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qsizetype>("start");
    // The result is an offset into the slice, or -1 when no start can be told; the CRLF at 5 and 6
    // ends the first line, so the start is 7.
    QTest::newRow("no quote") << QByteArray("ab,cd\r\nA-2") << qsizetype(7);
    // A leading LF is taken as the end of a CRLF that the slice cut, so the record starts right
    // after it.
    QTest::newRow("LF of a CRLF first") << QByteArray("\nA-2,x\n") << qsizetype(1);
    QTest::newRow("CR-only line ends") << QByteArray("x\rA-2\r") << qsizetype(2);
    // The quote at offset 9 follows an s, so it closes a field; the LF at 3 was quoted, and the
    // start comes after the LF at 14.
    QTest::newRow("inside: a quote after a field's character closes")
        << QByteArray("two\nlines\",A-1\nA-2") << qsizetype(15);
    // The quote at 2 follows a comma, so it opens; the LF at 4 is quoted, and the LF at 9 ends the
    // record.
    QTest::newRow("outside: a quote after a comma opens")
        << QByteArray("x,\"a\nb\",c\nA-2") << qsizetype(10);
    // A run of doubled quotes could be text inside quotes or an empty field outside them. The
    // quote at 7 follows a comma and opens, so the LF at 1 was outside.
    QTest::newRow("doubled quotes are unclear, the next quote tells")
        << QByteArray("a\n\"\"\"\",\"b\nc\"\nA-2") << qsizetype(2);
    // The quote at 12 follows an e and closes, so the doubled quotes were inside and the LF at 1
    // was quoted; the start comes after the LF at 15.
    QTest::newRow("inside, doubled quotes then a closing one")
        << QByteArray("a\n\"\"q\"\" done\",x\nA-2") << qsizetype(16);
    // A quote as the first byte is read as opening, so the LF at 2 is quoted and the start follows
    // the LF at 7.
    QTest::newRow("the first byte a quote that opens")
        << QByteArray("\"a\nb\",c\nA") << qsizetype(8);
    // A final CR gives no start, since an LF in the next slice could still belong to it.
    QTest::newRow("a CR last, which an LF may follow") << QByteArray("abc\r") << qsizetype(-1);
    QTest::newRow("no line end") << QByteArray("abc,def") << qsizetype(-1);
    QTest::newRow("line ends only inside quotes") << QByteArray("a,\"b\nc\nd") << qsizetype(-1);
    QTest::newRow("empty") << QByteArray() << qsizetype(-1);
}

void TestCsvScanner::likelyRecordStart_text_followsTheQuotesAround()
{
    QFETCH(QByteArray, text);
    QFETCH(qsizetype, start);
    QCOMPARE(CsvSplitPoint::likelyRecordStart(text), start);
}

// In an export as Jira writes it, the guess from any byte is right, the next record's start, once
// a quote's place tells: the last record's opening quote tells for a field that ends in a line
// break.
void TestCsvScanner::likelyRecordStart_wellFormedExport_findsTheNextRecordFromAnyByte()
{
    const QByteArray text = "Summary,Issue key,Description,Created\r\n"
                            "\"Login fails, sometimes\",BRV-1,\"Steps:\r\n1. \"\"Log in\"\", then "
                            "wait.\r\n2. \"\"Retry\"\",\r\nnow\",17/Feb/20 8:05 AM\r\n"
                            "Plain,BRV-2,,18/Feb/20 9:00 AM\r\n"
                            "\"\"\"Quoted\"\" title\",BRV-3,\"\",19/Feb/20\r\n"
                            "\"a,\"\"b\"\"\",BRV-4,\"x\r\n\"\"\"\"\r\n\",20/Feb/20\r\n"
                            "\"Last\",BRV-5,,21/Feb/20\r\n";
    QList<qsizetype> starts;
    CsvScanner scanner(text);
    CsvFields fields;
    // position() after each record is where the next one begins, so starts holds six record ends,
    // the last at the text's end.
    while (scanner.nextRecord(fields))
        starts.append(scanner.position());
    QCOMPARE(starts.size(), 6);
    // Offsets start at 1, since 0 is itself a start, and stop before BRV-5's start, so find_if
    // always has a later start to return.
    for (qsizetype from = 1; from < starts[4]; ++from) {
        const qsizetype next = *std::find_if(starts.cbegin(), starts.cend(),
                                             [from](qsizetype start) { return start > from; });
        // The guess is relative to the slice, so from is added back before it is compared with the
        // absolute start.
        QCOMPARE(from + CsvSplitPoint::likelyRecordStart(text.sliced(from)), next);
    }
}

void TestCsvScanner::keepFields_count_givesTheRestAsOneField_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Records>("records");
    // keepFields(2) splits off the first two fields and keeps everything after the second comma
    // raw, as one field.
    QTest::newRow("the rest, commas and all")
        << QByteArray("a,b,c,d\r\ne,f,g\n") << Records{{"a", "b", "c,d"}, {"e", "f", "g"}};
    // A rest of bare commas, such as the two after a,b, becomes one empty field.
    QTest::newRow("a rest of empty fields is one empty field")
        << QByteArray("a,b,,,\n,,,\n") << Records{{"a", "b", ""}, {"", "", ""}};
    // The rest, a comma and two quotes, is kept as written, since its quotes make it more than
    // commas.
    QTest::newRow("a rest of an empty quoted field is not empty")
        << QByteArray(",,,\"\"\n") << Records{{"", "", ",\"\""}};
    // Shorter records come out whole, and the trailing comma of d,e gives an empty third field.
    QTest::newRow("records no longer than the fields kept, whole")
        << QByteArray("a\nb,c\r\nd,e,") << Records{{"a"}, {"b", "c"}, {"d", "e", ""}};
    // The quoted CRLF and LF in the rests do not end their records; the second rest runs 70 bytes
    // past its quotes to the text's end.
    QTest::newRow("quoted line breaks in the rest")
        << QByteArray("a,b,\"x\r\ny\",z\rc,d,\"\n\"") + QByteArray(70, 'q')
        << Records{{"a", "b", "\"x\r\ny\",z"}, {"c", "d", "\"\n\"" + QByteArray(70, 'q')}};
}

// Raw fields, as the rest is no field to decode; from memory and streamed in pieces of every size.
void TestCsvScanner::keepFields_count_givesTheRestAsOneField()
{
    QFETCH(QByteArray, text);
    QFETCH(Records, records);
    // Every result of rawRecordsEachWay must match: both scanners and a stream for every piece
    // size.
    for (const Records &read : rawRecordsEachWay(text, [](auto &reader) { reader.keepFields(2); }))
        QCOMPARE(read, records);
}

void TestCsvScanner::keepOnly_wanted_givesStretchesAsOneField_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<qsizetype>>("wanted");
    QTest::addColumn<Records>("records");
    // Wanted fields may be listed in any order. With 3 and 0, fields 0 and 3 are kept, the stretch
    // b,c between them becomes one field, and the rest e follows the last.
    QTest::newRow("a stretch between wanted fields, then the rest")
        << QByteArray("a,b,c,d,e\n") << QList<qsizetype>{3, 0} << Records{{"a", "b,c", "d", "e"}};
    QTest::newRow("a stretch of empty fields is empty")
        << QByteArray("a,,,d\n") << QList<qsizetype>{0, 3} << Records{{"a", "", "d"}};
    // As with kept rests, a stretch of only commas is empty, but one holding an empty quoted field
    // stays raw.
    QTest::newRow("a stretch of an empty quoted field is not empty")
        << QByteArray("a,\"\",,d\n") << QList<qsizetype>{0, 3} << Records{{"a", "\"\",", "d"}};
    // A record that ends inside a stretch gives what it has: in a,b the stretch is b, and c stands
    // alone.
    QTest::newRow("a record that ends inside a stretch")
        << QByteArray("a,b\nc\r\nd,e,f,g") << QList<qsizetype>{0, 3}
        << Records{{"a", "b"}, {"c"}, {"d", "e,f", "g"}};
    QTest::newRow("quoted commas and line breaks stay in the stretch")
        << QByteArray("a,\"x,\r\ny\",c,d\r\n") << QList<qsizetype>{0, 3}
        << Records{{"a", "\"x,\r\ny\",c", "d"}};
    // The LF of the CRLF before is no separator of the next record's first stretch.
    QTest::newRow("a stretch at the start of each record")
        << QByteArray("a,b,c\r\n,,f\r\ng,h\r\n") << QList<qsizetype>{2}
        << Records{{"a,b", "c"}, {"", "f"}, {"g,h"}};
    // The same where the CRLF's LF begins a 64-byte step.
    QTest::newRow("a stretch at the start of a record after a CR that ends a step")
        << QByteArray("a,b,") + QByteArray(59, 'c') + "\r\n,,f\r\n"
        << QList<qsizetype>{2} << Records{{"a,b", QByteArray(59, 'c')}, {"", "f"}};
    // Fields 0 to 68 are x and field 69 is y, so wanting only 69 makes a 137-byte stretch across
    // three 64-byte steps.
    QByteArray manyFields = QByteArray("x,").repeated(69) + "y\n";
    QByteArrayList manyRead{QByteArray("x,").repeated(68) + "x"};
    manyRead << "y";
    QTest::newRow("a stretch over several 64-byte steps")
        << manyFields.repeated(2) << QList<qsizetype>{69} << Records{manyRead, manyRead};
    // Field 0 is empty and field 80 is the two quotes. The stretch of fields 1 to 99 is 79 commas,
    // the quotes and 19 commas. Field 100 is empty, and the rest of 20 empty fields collapses to
    // one empty field.
    QByteArrayList quoteRead{"", QByteArray(79, ',') + "\"\"" + QByteArray(19, ',')};
    quoteRead << ""
              << "";
    QTest::newRow("a quote after many empty fields")
        << QByteArray(80, ',') + "\"\"" + QByteArray(40, ',') << QList<qsizetype>{0, 100}
        << Records{quoteRead};
}

// Raw fields; from memory and streamed in pieces of every size.
void TestCsvScanner::keepOnly_wanted_givesStretchesAsOneField()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<qsizetype>, wanted);
    QFETCH(Records, records);
    for (const Records &read :
         rawRecordsEachWay(text, [&wanted](auto &reader) { reader.keepOnly(wanted); }))
        QCOMPARE(read, records);
    // Each wanted field a record has is found at its place.
    const QList<qsizetype> places = CsvScanner::placesOf(wanted);
    CsvScanner whole(text);
    const Records wholeRecords = rawReadAll(whole);
    QCOMPARE(wholeRecords.size(), records.size());
    for (qsizetype record = 0; record < records.size(); ++record) {
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            // Only fields the record actually has are compared, since a short record keeps fewer
            // places.
            if (wanted[i] < wholeRecords[record].size())
                QCOMPARE(records[record].value(places[i]), wholeRecords[record][wanted[i]]);
        }
    }
}

void TestCsvScanner::endsInsideQuotes_text_followsEveryQuote_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("inside");
    // The result is true when a quote is still open after the last byte; the doubled-quotes row
    // holds six quotes and ends closed.
    QTest::newRow("no text") << QByteArray() << false;
    QTest::newRow("a closed field") << QByteArray("a,\"b,c\"\r\n") << false;
    QTest::newRow("a field cut short") << QByteArray("a,\"b,c\r\n") << true;
    QTest::newRow("doubled quotes inside a closed field") << QByteArray("\"x\"\"y\"\"\"") << false;
    // The 64-byte steps the text is read in carry the open quote over.
    QTest::newRow("opened in one step, closed in the next")
        << QByteArray(63, 'a') + "\"" + QByteArray(64, 'b') + "\"" << false;
    // The quote is byte 63, the last of the only 64-byte step, and must still count as open at the
    // end.
    QTest::newRow("opened as the last byte of a step") << QByteArray(63, 'a') + "\"" << true;
    // The quote is the first byte of the second step, after a full step with none.
    QTest::newRow("opened after a whole step") << QByteArray(64, 'a') + "\"b" << true;
}

void TestCsvScanner::endsInsideQuotes_text_followsEveryQuote()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, inside);
    QCOMPARE(CsvScanner::endsInsideQuotes(text), inside);
}

void TestCsvScanner::holdsQuote_quoteAnywhere_isFound()
{
    // Every length read a word at a time, with and without its overlapping last word, and past
    // the length looked at by a general search; bytes that differ from a quote in one bit, bytes
    // that borrow and bytes with their top bit set, which no quote has.
    for (qsizetype length = 0; length <= 80; ++length) {
        const QByteArray plain(length, '#');
        QVERIFY2(!CsvScanner::holdsQuote(plain), qPrintable(QString::number(length)));
        QVERIFY(!CsvScanner::holdsQuote(QByteArray(length, '\x01')));
        // Half as many é as the length gives an even byte count, two bytes per character, each
        // with its top bit set.
        QVERIFY(!CsvScanner::holdsQuote(QString(length / 2, u'\u00E9').toUtf8()));
        for (qsizetype at = 0; at < length; ++at) {
            QByteArray quoted = plain;
            // Exactly one quote, at each position in turn, must be found.
            quoted[at] = '"';
            QVERIFY2(CsvScanner::holdsQuote(quoted),
                     qPrintable(QStringLiteral("%1 of %2").arg(at).arg(length)));
        }
    }
}

QTEST_GUILESS_MAIN(TestCsvScanner)
#include "tst_csvscanner.moc"

// The sprint report's issue list sorts itself: days as numbers with open issues below, keys by
// project and number, summaries whatever their case, ties in the export's order, and a selected
// issue stays selected.
#include "ExportAnalysis.h"
#include "SprintReportTable.h"

#include <QPersistentModelIndex>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSprintReportTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sort_byColumn_ordersAsAPersonWould_data();
    void sort_byColumn_ordersAsAPersonWould();
    void setReport_listsSlowestFirst();
    void sort_keepsTheSelectedIssue();
    void longSummary_isCutAtACharacter_data();
    void longSummary_isCutAtACharacter();

private:
    static SprintReport report();
    static QStringList keys(const SprintReportTable &table);
};

// Five issues, each there for an order's trap. AB-10 and AB-2 both took three days (1 to 4 March)
// and AA-100 took four. AB-9 is open, and AB-011 is open with a created date that cannot be read.
// Alpha and ALPHA differ only in case, and AB-011's number is 11 although its text sorts before
// AB-10.
SprintReport TestSprintReportTable::report()
{
    return ExportAnalysis::ofData("Issue key,Summary,Created,Resolved\n"
                                  "AB-10,beta,01/Mar/20,04/Mar/20\n"
                                  "AB-9,Alpha,01/Mar/20,\n"
                                  "AA-100,gamma,01/Mar/20,05/Mar/20\n"
                                  "AB-011,delta,never,\n"
                                  "AB-2,ALPHA,01/Mar/20,04/Mar/20\n");
}

// Reads keyAt for every row from the top, so one comparison checks the whole shown order.
QStringList TestSprintReportTable::keys(const SprintReportTable &table)
{
    QStringList keys;
    for (int row = 0; row < table.rowCount(); ++row)
        keys.append(table.keyAt(row));
    return keys;
}

void TestSprintReportTable::sort_byColumn_ordersAsAPersonWould_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("keys");
    // Descending days give 4, 3, 3, then the open AB-9 and the unusable AB-011; AB-10 stays above
    // AB-2 because it comes first in the export.
    QTest::newRow("as shown first: slowest first, ties as exported, then open, then unusable")
        << int(SprintReportTable::DaysColumn) << Qt::DescendingOrder
        << QStringList{u"AA-100"_s, u"AB-10"_s, u"AB-2"_s, u"AB-9"_s, u"AB-011"_s};
    // Ascending flips only the rank: unusable and open come first, yet the tie of AB-10 and AB-2
    // keeps the export's order instead of reversing.
    QTest::newRow("days ascending")
        << int(SprintReportTable::DaysColumn) << Qt::AscendingOrder
        << QStringList{u"AB-011"_s, u"AB-9"_s, u"AB-10"_s, u"AB-2"_s, u"AA-100"_s};
    // AA sorts before AB, then numbers compare as numbers: 2, 9, 10, then 011 as 11.
    QTest::newRow("keys by project, then number")
        << int(SprintReportTable::KeyColumn) << Qt::AscendingOrder
        << QStringList{u"AA-100"_s, u"AB-2"_s, u"AB-9"_s, u"AB-10"_s, u"AB-011"_s};
    QTest::newRow("keys descending")
        << int(SprintReportTable::KeyColumn) << Qt::DescendingOrder
        << QStringList{u"AB-011"_s, u"AB-10"_s, u"AB-9"_s, u"AB-2"_s, u"AA-100"_s};
    // Case is ignored, so Alpha (AB-9) and ALPHA (AB-2) tie and keep their export order, ahead of
    // beta, delta and gamma.
    QTest::newRow("summaries whatever their case, ties as exported")
        << int(SprintReportTable::SummaryColumn) << Qt::AscendingOrder
        << QStringList{u"AB-9"_s, u"AB-2"_s, u"AB-10"_s, u"AB-011"_s, u"AA-100"_s};
}

void TestSprintReportTable::sort_byColumn_ordersAsAPersonWould()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, keys);
    SprintReportTable table;
    table.setReport(report());
    // From another order, so that each sort has work to do.
    table.sort(SprintReportTable::KeyColumn, Qt::AscendingOrder);
    table.sort(SprintReportTable::SummaryColumn, Qt::DescendingOrder);
    // The expected ties follow the export's order, whatever order the two sorts above left them
    // in.
    table.sort(column, order);
    QCOMPARE(this->keys(table), keys);
}

void TestSprintReportTable::setReport_listsSlowestFirst()
{
    SprintReportTable table;
    table.setReport(report());
    // With no sort call at all, the table already shows days descending, as in the first data row.
    QCOMPARE(keys(table),
             (QStringList{u"AA-100"_s, u"AB-10"_s, u"AB-2"_s, u"AB-9"_s, u"AB-011"_s}));
}

void TestSprintReportTable::sort_keepsTheSelectedIssue()
{
    SprintReportTable table;
    table.setReport(report());
    // A QPersistentModelIndex moves with its row only if the model updates persistent indexes
    // while sorting; row 0 is AA-100, the slowest issue.
    const QPersistentModelIndex selected = table.index(0, SprintReportTable::SummaryColumn);
    QCOMPARE(selected.data().toString(), u"gamma"_s);
    table.sort(SprintReportTable::KeyColumn, Qt::DescendingOrder);
    // Keys descending put AA-100 last, at row 4 of the five.
    QCOMPARE(selected.row(), 4);
    QCOMPARE(selected.data().toString(), u"gamma"_s);
}

void TestSprintReportTable::longSummary_isCutAtACharacter_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("shown");
    // What is shown is at most 1,024 bytes of UTF-8, then an ellipsis. Here 1,025 x's become 1,024
    // plus U+2026, the 2,200 quote bytes read as 1,100 quotes and are cut to 1,024, and 3,000,000
    // two-byte é are cut to 512 characters, exactly 1,024 bytes.
    const QString longest(1024, u'x');
    QTest::newRow("as long as kept") << longest << longest;
    QTest::newRow("a byte longer") << longest + u'y' << longest + QChar(0x2026);
    // Written doubled, so that the bytes read for the longest text hold no more than it.
    QTest::newRow("quotes, more than kept")
        << QString(2200, u'"') << QString(1024, u'"') + QChar(0x2026);
    // Two-byte characters, so that the cut falls inside one unless it looks for a start.
    QTest::newRow("megabytes, cut at a character")
        << QString(3'000'000, QChar(0x00E9)) << QString(512, QChar(0x00E9)) + QChar(0x2026);
}

void TestSprintReportTable::longSummary_isCutAtACharacter()
{
    QFETCH(QString, summary);
    QFETCH(QString, shown);
    SprintReportTable table;
    // The summary goes between quotes without its own quotes being doubled, so a run of 2,200
    // quotes reads as 1,100; the issue was resolved a day after it was created.
    const QByteArray csv = "Issue key,Summary,Created,Resolved\nA-1,\"" + summary.toUtf8() +
                           "\",01/Mar/20,02/Mar/20\n";
    table.setReport(ExportAnalysis::ofData(csv));
    QCOMPARE(table.index(0, SprintReportTable::SummaryColumn).data().toString(), shown);
}

QTEST_MAIN(TestSprintReportTable)
#include "tst_sprintreporttable.moc"

// The sprint report of an export: its dates, its spans in whole days and the spreadsheet's numbers
// over them. Every expected number here was worked out by hand from the fixture.
#include "DateColumn.h"
#include "ExportAnalysis.h"
#include "ExportHeader.h"
#include "ShownTexts.h"
#include "UtcTime.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Fixtures are found under the source directory named by the environment variable. When the
// variable is unset the path begins at "/tests", the file does not open, and exportData returns an
// empty array.
QString exportPath(const QString &name)
{
    return qEnvironmentVariable("BREVANT_SOURCE_DIR") + u"/tests/report/exports/"_s + name;
}

QByteArray exportData(const QString &name)
{
    QFile file(exportPath(name));
    // An unreadable fixture becomes empty data rather than a failure here, and the analysis reads
    // empty data as an empty export, so a missing file shows up as a wrong outcome in the test
    // that uses it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Milliseconds since the epoch of a UTC wall time, the form in which instants are compared here.
// The defaults make utc(2021, 3, 1) midnight at the start of that day.
qint64 utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return UtcTime::at(QDate(y, mo, d), QTime(h, mi, s, ms)).toMSecsSinceEpoch();
}

// A progress callback that never asks to stop; the bytes read and the total it receives are
// ignored.
bool keepReading(qint64, qint64)
{
    return true;
}

// The data as a file in home, and the report one thread reads from it.
std::optional<SprintReport> oneThreadReportOf(const QTemporaryDir &home, const QByteArray &data,
                                              QString &path)
{
    // The path is handed back through the out-parameter so callers can run ofFile again on the
    // same file with other split points.
    path = home.filePath(u"export.csv"_s);
    QFile file(path);
    // A short write returns no report, so the caller's check fails instead of comparing against a
    // report of partial data.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return std::nullopt;
    file.close();
    // kOneThread makes one reader go through the whole file, which gives the reference report that
    // split and taken-over runs must equal.
    return ExportAnalysis::ofFile(path, keepReading, ExportAnalysis::kOneThread);
}

// An export whose start and end dates name more months than a column keeps names for: the first
// half's names are not the second half's.
QByteArray manyMonthNames()
{
    QByteArray data = "Issue key,Created,Resolved\r\n";
    for (int n = 0; n < 100; ++n) {
        // The name is "Q" plus two letters taken from n / 26 and n % 26: n = 0 gives "Qaa", n = 27
        // gives "Qbb" and n = 99 gives "Qdv", so all hundred names differ.
        const QByteArray name = QByteArray("Q") + char('a' + n / 26) + char('a' + n % 26);
        // Each issue is created on day 01 at 9:00 AM and resolved on day 02, both under the same
        // name, so Created and Resolved each hold a hundred distinct names.
        data += "A-" + QByteArray::number(n) + ",01/" + name + "/20 9:00 AM,02/" + name + "/20\r\n";
    }
    return data;
}

// "key days" per issue, "open" and "unusable" for the others.
QStringList spans(const SprintReport &report)
{
    // Keys come through report.key, because rows hold only places and sizes within the report's
    // shared text blocks, as the row-equality test below shows.
    QStringList spans;
    for (const ReportIssue &issue : report.rows) {
        // A resolved issue gives its whole days, such as "A-1 0" for one that ended as it started.
        const QString span = issue.span == ReportIssue::Span::Days   ? QString::number(issue.days)
                             : issue.span == ReportIssue::Span::Open ? u"open"_s
                                                                     : u"unusable"_s;
        spans.append(QString::fromUtf8(report.key(issue)) + u' ' + span);
    }
    return spans;
}

// Every value of a resolved column as the report reads them, which completes its notes.
QList<std::optional<qint64>> datesOf(DateColumn &column)
{
    // Fills one instant per value, starting at value 0. noteReadings must follow instantsOf,
    // because the notes are only complete once the readings are handed back.
    QList<qint64> instants(column.size());
    DateColumn::Readings readings;
    column.instantsOf(0, std::span(instants.data(), instants.size()), readings);
    column.noteReadings(readings);
    QList<std::optional<qint64>> dates;
    for (const qint64 instant : std::as_const(instants))
        dates.append(DateColumn::dateOf(instant));
    return dates;
}

// The value read alone, as the only one of its column, for an English-speaking user.
std::optional<qint64> instantAlone(QByteArrayView text)
{
    DateColumn column;
    column.add(text);
    // Resolved as for a US English user, with no order known from another column, so numeric dates
    // fall back to the user's month-first order unless the column settles it.
    column.resolve(QLocale(QLocale::English, QLocale::UnitedStates), DateColumn::Order::Unknown);
    // value(0) gives an empty optional rather than failing if the column yields no instant.
    return datesOf(column).value(0);
}

// A date's parts and month name in words, to compare two readings; "none" for no date.
QString partsOf(const std::optional<WrittenDate> &date, QByteArrayView monthName)
{
    if (!date)
        return u"none"_s;
    // The month's name is printed only for the named form, so two numeric readings compare equal
    // whatever name view each reader leaves behind.
    return u"form %1, %2 %3 %4, %5 ms, name \"%6\""_s.arg(int(date->form))
        .arg(date->first)
        .arg(date->second)
        .arg(date->year)
        .arg(date->msecsOfDay)
        .arg(QString::fromUtf8(date->form == WrittenDate::Form::Named ? monthName : ""));
}

// count dates of 1 January 2020, the month's name spelled in as many ways of upper and lower case.
QByteArrayList caseVariants(const QByteArray &name, int count)
{
    QByteArrayList dates;
    for (int variant = 0; variant < count; ++variant) {
        QByteArray spelled = name;
        for (qsizetype letter = 0; letter < spelled.size(); ++letter) {
            // Bit number letter of variant upper-cases that letter. For "january", variant 0 is
            // all lower case and variant 96, binary 1100000, upper-cases letters 5 and 6, giving
            // "januaRY". The step assumes lower-case ASCII letters.
            if (variant & (1 << letter))
                spelled[letter] = static_cast<char>(spelled[letter] - 'a' + 'A');
        }
        dates.append("01/" + spelled + "/20");
    }
    return dates;
}

// The statistics of the days worked out from the days listed and from their counts, which must
// agree.
std::optional<SpanStatistics> statisticsOf(const QList<qint64> &days)
{
    // Statistics from the list itself. An empty list returns at once, since it has no least day to
    // count from.
    const auto listed = SpanStatistics::of(days);
    if (days.isEmpty())
        return listed;
    const qint64 first = *std::min_element(days.cbegin(), days.cend());
    std::vector<qsizetype> counts;
    for (const qint64 day : days) {
        // Each day is counted at its offset from the least day. Days {4, 1, 3, 2} have first 1 and
        // give counts {1, 1, 1, 1}; {0, 0, 0} gives {3}.
        const auto at = static_cast<size_t>(day - first);
        counts.resize(std::max(counts.size(), at + 1), 0);
        ++counts[at];
    }
    const auto counted = SpanStatistics::ofCounts(DayCounts(first, counts));
    // Disagreement returns no statistics, so each caller's check on the result fails and the
    // warning says why.
    if (counted != listed) {
        qWarning() << "counted days give other statistics than listed ones";
        return std::nullopt;
    }
    return listed;
}

} // namespace

class TestSprintReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void analysis_export_givesHandWorkedNumbers_data();
    void analysis_export_givesHandWorkedNumbers();
    void analysis_ambiguousOrder_followsTheLocale_data();
    void analysis_ambiguousOrder_followsTheLocale();
    void analysis_records_giveTheirSpans_data();
    void analysis_records_giveTheirSpans();
    void analysis_daysOnBarEdges_fallInTheirBars_data();
    void analysis_daysOnBarEdges_fallInTheirBars();
    void analysis_sprintExport_listsEverySpan();
    void analysis_file_givesWhatTheDataGive();
    void analysis_splitAnywhere_givesTheOneThreadReport_data();
    void analysis_splitAnywhere_givesTheOneThreadReport();
    void analysis_takenOverAnywhere_givesTheOneThreadReport_data();
    void analysis_takenOverAnywhere_givesTheOneThreadReport();
    void analysis_largeFile_givesTheOneThreadReport();
    void analysis_splitFile_tellsProgressToItsEnd();
    void analysis_manyIssues_eachKeepsItsOwnSpan();
    void analysis_daysFarApart_giveTheSortedStatistics();
    void analysis_stoppedFile_givesNothing_data();
    void analysis_stoppedFile_givesNothing();
    void analysis_unusableHeader_saysWhy_data();
    void analysis_unusableHeader_saysWhy();
    void instant_exportDate_readsJirasFormats_data();
    void instant_exportDate_readsJirasFormats();
    void commonDate_text_readsAsTheGeneralReader_data();
    void commonDate_text_readsAsTheGeneralReader();
    void statistics_days_asTheSpreadsheet_data();
    void statistics_days_asTheSpreadsheet();
    void percentile_anyCount_equalsTheExactValue_data();
    void percentile_anyCount_equalsTheExactValue();
    void dateColumn_values_readAsTheirColumnSays_data();
    void dateColumn_values_readAsTheirColumnSays();
    void dateColumn_nameOfTwoMonthsForTheUser_isReadByAnotherLanguage();
    void report_rows_equalByWhatTheyShow();
    void shownTexts_pastTheLatestRowStart_beginANewBlock();
    void roundedDays_halves_awayFromZero_data();
    void roundedDays_halves_awayFromZero();
};

// The C locale becomes the default for every test, so readings that fall back on the user's locale
// do not depend on the machine running the tests. Tests that need another locale set it and
// restore this one.
void TestSprintReport::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestSprintReport::analysis_export_givesHandWorkedNumbers_data()
{
    // counts holds issues, done, open and unusable in that order. line is the summary line: sprint
    // start, sprint end, issues, done, median, 85th percentile and maximum, without the mean.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("span");
    QTest::addColumn<QList<qsizetype>>("counts");
    QTest::addColumn<QList<double>>("numbers");
    QTest::addColumn<QString>("line");
    // Days 4, 2, 8, 0 and 50: median 4, mean 64/5, rank 3.4 gives 8 + 0.4 × 42.
    QTest::newRow("quoted line breaks, repeated titles, open, bad and negative spans")
        << u"sprint.csv"_s << u"Days from Created to Resolved"_s << QList<qsizetype>{9, 5, 2, 2}
        << QList<double>{4, 12.8, 24.8, 50} << u"2020-02-14\t2020-02-28\t9\t5\t4\t24.8\t50"_s;
    // Days 2, 1 and 11: median 2, mean 14/3, rank 1.7 gives 2 + 0.7 × 9.
    QTest::newRow("seventy titles, Created in column AE")
        << u"wide.csv"_s << u"Days from Created to Resolved"_s << QList<qsizetype>{4, 3, 1, 0}
        << QList<double>{2, 14.0 / 3, 8.3, 11} << u"2020-02-14\t2020-02-28\t4\t3\t2\t8.3\t11"_s;
    // 3 Mär 9:15 to 5 Mär 16:40 is 2 d 7 h: 2; 28 Feb to 2 Mär 2020 (a leap year) and an hour:
    // 3; 1 to 15 Okt and 13 h: 15; 30 Nov 9:00 to 2 Dez 21:00 is 2.5: 3; "März" a day: 1.
    // Sorted 1 2 3 3 15: median 3, mean 24/5, rank 3.4 gives 3 + 0.4 × 12.
    QTest::newRow("German month names, older and newer Java")
        << u"german.csv"_s << u"Days from Created to Resolved"_s << QList<qsizetype>{6, 5, 1, 0}
        << QList<double>{3, 4.8, 7.8, 15} << u"2020-02-14\t2020-02-28\t6\t5\t3\t7.8\t15"_s;
    // 6 to 8 janv., 12 h more: 2.5, so 3; 28 févr. to 2 mars 2020: 3; 15 juil. to 20 août: 36;
    // 30 avr. 23:00 to 4 mai 10:00: 3 d 11 h, so 3; 3 sept. to 10 oct.: 37.
    // Sorted 3 3 3 36 37: median 3, mean 82/5, rank 3.4 gives 36 + 0.4 × 1.
    QTest::newRow("French month names with their dots")
        << u"french.csv"_s << u"Days from Created to Resolved"_s << QList<qsizetype>{6, 5, 1, 0}
        << QList<double>{3, 16.4, 36.4, 37} << u"2020-02-14\t2020-02-28\t6\t5\t3\t36.4\t37"_s;
    // 16 to 18 March, 7 h more: 2; 27 Feb to 2 Mar 2020, an hour more: 4; 30 Dec 13:00 to
    // 2 Jan 1:00: 2.5, so 3; 5 to 25 Jan: 20; midnight to noon: 1.
    // Sorted 1 2 3 4 20: median 3, mean 30/5, rank 3.4 gives 4 + 0.4 × 16.
    QTest::newRow("US month first, 12-hour clock")
        << u"us.csv"_s << u"Days from Created to Resolved"_s << QList<qsizetype>{6, 5, 1, 0}
        << QList<double>{3, 6, 10.4, 20} << u"2020-02-14\t2020-02-28\t6\t5\t3\t10.4\t20"_s;
    // 16 Mar 9:15 to 20 Mar 17:15: 4; 28 Feb 22:00 to 1 Mar 10:00 (both +01:00) in 2020: 1.5,
    // so 2; 31 Dec to 10 Jan: 10; noon to 23:59: 0.
    // Sorted 0 2 4 10: median 3, mean 16/4, rank 2.55 gives 4 + 0.55 × 6.
    QTest::newRow("ISO dates, with zones and without times")
        << u"iso.csv"_s << u"Days from Created to Resolved"_s << QList<qsizetype>{5, 4, 1, 0}
        << QList<double>{3, 4, 7.3, 10} << u"2020-02-14\t2020-02-28\t5\t4\t3\t7.3\t10"_s;
    // 16.03. 9:15 to 18.03. 21:15: 2.5, so 3; 28.02.2021 23:00 to 01.03. 8:00: 0; 1 to 13 Oct:
    // 12; 5 May to 6 June: 32; 31.12. 23:59 to 02.01. 0:00: 1.
    // Sorted 0 1 3 12 32: median 3, mean 48/5, rank 3.4 gives 12 + 0.4 × 20.
    QTest::newRow("day first, dotted, 24-hour clock")
        << u"dayfirst.csv"_s << u"Days from Created to Resolved"_s << QList<qsizetype>{6, 5, 1, 0}
        << QList<double>{3, 9.6, 20, 32} << u"2020-02-14\t2020-02-28\t6\t5\t3\t20\t32"_s;
}

void TestSprintReport::analysis_export_givesHandWorkedNumbers()
{
    QFETCH(QString, file);
    QFETCH(QString, span);
    QFETCH(QList<qsizetype>, counts);
    QFETCH(QList<double>, numbers);
    QFETCH(QString, line);
    // The sprint dates are set after the analysis and show only in the summary line's first two
    // fields.
    SprintReport report = ExportAnalysis::ofData(exportData(file));
    report.sprintStart = u"2020-02-14"_s;
    report.sprintEnd = u"2020-02-28"_s;
    QCOMPARE(report.outcome, SprintReport::Outcome::Ready);
    QCOMPARE(report.spanTitle(), span);
    QCOMPARE((QList<qsizetype>{report.issues, report.done, report.open, report.unusable}), counts);
    QVERIFY(report.statistics);
    QCOMPARE(report.statistics->median, numbers[0]);
    QCOMPARE(report.statistics->mean, numbers[1]);
    QCOMPARE(report.statistics->percentile85, numbers[2]);
    QCOMPARE(double(report.statistics->maximum), numbers[3]);
    QCOMPARE(report.summaryLine(), line);
    // With every issue usable there must be no notes at all. With unusable issues the notes are
    // left unchecked here.
    if (report.unusable == 0)
        QCOMPARE(report.notes.join(u'|'), QString());
}

void TestSprintReport::analysis_ambiguousOrder_followsTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QList<double>>("numbers");
    QTest::addColumn<QString>("order");
    // Day first: 1 to 3 Feb, 2 to 4 Mar, 5 to 10 June: 2, 2 and 5; rank 1.7 gives 2 + 0.7 × 3.
    QTest::newRow("German writes the day first")
        << QLocale(QLocale::German, QLocale::Germany) << QList<double>{2, 4.1, 5}
        << u"day/month, as de_DE"_s;
    // Month first: 2 Jan to 2 Mar 2020, 3 Feb to 3 Apr, 6 May to 6 Oct: 60, 60 and 153;
    // rank 1.7 gives 60 + 0.7 × 93.
    QTest::newRow("US English writes the month first")
        << QLocale(QLocale::English, QLocale::UnitedStates) << QList<double>{60, 125.1, 153}
        << u"month/day, as en_US"_s;
}

void TestSprintReport::analysis_ambiguousOrder_followsTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QList<double>, numbers);
    QFETCH(QString, order);
    // The default locale is what ofData falls back on for day/month order. It is set only around
    // the analysis and put back to C at once, so later tests read as before.
    QLocale::setDefault(locale);
    const SprintReport report = ExportAnalysis::ofData(exportData(u"ambiguous.csv"_s));
    QLocale::setDefault(QLocale::c());
    // Four issues, three done and one open.
    QCOMPARE((QList<qsizetype>{report.issues, report.done, report.open}),
             (QList<qsizetype>{4, 3, 1}));
    QVERIFY(report.statistics);
    QCOMPARE(report.statistics->median, numbers[0]);
    QCOMPARE(report.statistics->percentile85, numbers[1]);
    QCOMPARE(double(report.statistics->maximum), numbers[2]);
    // The first note, on Created, must name the order the locale gave; the note on Resolved is
    // only checked to exist.
    const QString said = u"could be either way round: read as "_s + order + u" writes dates."_s;
    QCOMPARE(report.notes.size(), 2);
    QVERIFY2(report.notes[0].startsWith(u"No date in \"Created\" has a number over 12"_s) &&
                 report.notes[0].endsWith(said),
             qPrintable(report.notes[0]));
    QVERIFY2(report.notes[1].startsWith(u"No date in \"Resolved\""_s), qPrintable(report.notes[1]));
}

void TestSprintReport::analysis_records_giveTheirSpans_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("spans");
    QTest::addColumn<QStringList>("slowestFirst");
    const QByteArray header = "Issue key,Created,Resolved\n";
    // A-1 ends at the instant it starts and gives 0 days. A-2 ends the day before it starts, and a
    // negative span is unusable.
    QTest::newRow("ended as it started: no days, not unusable")
        << header + "A-1,17/Feb/20 8:05 AM,17/Feb/20 8:05 AM\nA-2,17/Feb/20,16/Feb/20\n"
        << QStringList{u"A-1 0"_s, u"A-2 unusable"_s} << QStringList{u"A-1"_s, u"A-2"_s};
    // Quotes around a date, or around a part of it, are CSV's and not the date's.
    QTest::newRow("quoted dates") << header + "A-1,\"17/Feb/20 8:05 AM\",\"19/Feb/20 8:05 AM\"\n"
                                              "A-2,17/\"Feb\"/20,\"20\"/Feb/20\nA-3,\"\",\"\"\"\"\n"
                                  << QStringList{u"A-1 2"_s, u"A-2 3"_s, u"A-3 unusable"_s}
                                  << QStringList{u"A-2"_s, u"A-1"_s, u"A-3"_s};
    QTest::newRow("blank lines are no issues")
        << header + "A-1,17/Feb/20,18/Feb/20\n\n,,\r\nA-2,17/Feb/20,\n"
        << QStringList{u"A-1 1"_s, u"A-2 open"_s} << QStringList{u"A-1"_s, u"A-2"_s};
    // Resolved has a second number over 12, so Created's 01/02 is 2 January too.
    QTest::newRow("open Created follows Resolved's order")
        << header + "A-1,01/02/20,02/13/20\nA-2,02/03/20,\n"
        << QStringList{u"A-1 42"_s, u"A-2 open"_s} << QStringList{u"A-1"_s, u"A-2"_s};
    // Created has a second number over 12, so Resolved's 03/01 is 1 March.
    QTest::newRow("open Resolved follows Created's order")
        << header + "A-1,02/13/20,03/01/20\nA-2,02/14/20,03/02/20\n"
        << QStringList{u"A-1 17"_s, u"A-2 17"_s} << QStringList{u"A-1"_s, u"A-2"_s};
    QTest::newRow("slowest first, ties as exported, open, then unusable")
        << header + "A-1,17/Feb/20,x\nA-2,17/Feb/20,\nA-3,17/Feb/20,19/Feb/20\n"
                    "A-4,17/Feb/20,20/Feb/20\nA-5,17/Feb/20,19/Feb/20\nA-6,x,\n"
        << QStringList{u"A-1 unusable"_s, u"A-2 open"_s, u"A-3 2"_s,
                       u"A-4 3"_s,        u"A-5 2"_s,    u"A-6 unusable"_s}
        << QStringList{u"A-4"_s, u"A-3"_s, u"A-5"_s, u"A-2"_s, u"A-1"_s, u"A-6"_s};
    // Columns after the last one the report reads still tell a record from a blank line.
    QTest::newRow("a record with text only in a column not read")
        << QByteArray("Issue key,Created,Resolved,Labels,Sprint\n"
                      "A-1,17/Feb/20,18/Feb/20,x,y\n,,,,\n,,,x,\n,,,,\"\"\n")
        << QStringList{u"A-1 1"_s, u" unusable"_s, u" unusable"_s}
        << QStringList{u"A-1"_s, QString(), QString()};
    // Spans two centuries apart are too far apart to be counted day by day.
    QTest::newRow("slowest first over centuries of days")
        << header + "A-1,1900-01-01,1900-01-03\nA-2,1900-01-01,2100-01-01\nA-3,x,\n"
                    "A-4,1900-01-01,\nA-5,1900-01-01,1900-01-03\n"
        << QStringList{u"A-1 2"_s, u"A-2 73049"_s, u"A-3 unusable"_s, u"A-4 open"_s, u"A-5 2"_s}
        << QStringList{u"A-2"_s, u"A-1"_s, u"A-5"_s, u"A-4"_s, u"A-3"_s};
}

void TestSprintReport::analysis_records_giveTheirSpans()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, spans);
    QFETCH(QStringList, slowestFirst);
    const SprintReport report = ExportAnalysis::ofData(csv);
    // The global qualifier reaches the free function, which the local list named spans hides.
    QCOMPARE(::spans(report), spans);
    // Unusable and open issues count as issues too, so the count equals the number of rows listed.
    QCOMPARE(report.issues, spans.size());
    QStringList keys;
    // slowestFirst holds indexes into rows, turned back into keys here to compare the order.
    for (const qint32 row : report.slowestFirst)
        keys.append(QString::fromUtf8(report.key(report.rows[row])));
    QCOMPARE(keys, slowestFirst);
}

// Bars three days wide from 0 to 40: a day on a bar's first or last day is in that bar.
void TestSprintReport::analysis_daysOnBarEdges_fallInTheirBars_data()
{
    // days are the spans, each becoming an issue created on 1 February 2020 and resolved that many
    // days later. issues is the count in each bar from first to last, and lastFrom and lastTo are
    // the last bar's first and last day, both inclusive.
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<QList<qsizetype>>("issues");
    QTest::addColumn<qint64>("lastFrom");
    QTest::addColumn<qint64>("lastTo");
    // 0 to 40 in bars three days wide: 0 to 2, 3 to 5, 6 to 8, ... 39 to 41.
    QTest::newRow("bars three days wide")
        << QList<int>{0, 3, 5, 6, 8, 40}
        << QList<qsizetype>{1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1} << qint64(39) << qint64(41);
    // Days {0, 1, 0, 5} in bars one day wide give 2, 1, 0, 0, 0 and 1, and the last bar runs from
    // day 5 to day 5.
    QTest::newRow("bars a day wide, the first of no days")
        << QList<int>{0, 1, 0, 5} << QList<qsizetype>{2, 1, 0, 0, 0, 1} << qint64(5) << qint64(5);
}

void TestSprintReport::analysis_daysOnBarEdges_fallInTheirBars()
{
    QFETCH(QList<int>, days);
    QFETCH(QList<qsizetype>, issues);
    QFETCH(qint64, lastFrom);
    QFETCH(qint64, lastTo);
    QByteArray csv = "Issue key,Created,Resolved\n";
    for (const int span : days) {
        // Keys are A- plus the span, so equal spans give equal keys (A-0 twice in the second row),
        // which the histogram does not care about.
        csv += "A-" + QByteArray::number(span) + ",2020-02-01," +
               QDate(2020, 2, 1).addDays(span).toString(Qt::ISODate).toLatin1() + '\n';
    }
    const SprintReport report = ExportAnalysis::ofData(csv);
    QList<qsizetype> counted;
    for (const HistogramBin &bin : report.histogram)
        counted.append(bin.issues);
    QCOMPARE(counted, issues);
    QCOMPARE(report.histogram.last().from, lastFrom);
    QCOMPARE(report.histogram.last().to, lastTo);
}

void TestSprintReport::analysis_sprintExport_listsEverySpan()
{
    // sprint.csv read without sprint dates, so only the spans, summaries and bars are checked.
    const SprintReport report = ExportAnalysis::ofData(exportData(u"sprint.csv"_s));
    QCOMPARE(spans(report), (QStringList{u"BRV-1 4"_s, u"BRV-2 2"_s, u"BRV-3 open"_s,
                                         u"BRV-4 unusable"_s, u"BRV-5 unusable"_s, u"BRV-6 8"_s,
                                         u"BRV-7 open"_s, u"BRV-8 0"_s, u"BRV-9 50"_s}));
    // The quoted summary comes back with its doubled quotes made single and its line break kept.
    QCOMPARE(report.summary(report.rows[1]), "Two-line\r\nsummary with \"quotes\"");
    QCOMPARE(report.summary(report.rows[0]), "Login fails, sometimes");
    // 0 to 50 in bars three days wide: 0 and 2, then 4, 8 and 50.
    QCOMPARE(report.histogram.size(), 17);
    // The bars run three days wide from 0: 0 to 2 holds 0 and 2, 3 to 5 holds 4, and 6 to 8 holds
    // 8.
    QCOMPARE(report.histogram[0].issues, 2);
    QCOMPARE(report.histogram[1].issues, 1);
    QCOMPARE(report.histogram[2].issues, 1);
    // Seventeen bars of three days cover 0 to 50, so the last runs from 48 to 50 and holds the
    // 50-day issue.
    QCOMPARE(report.histogram[16].from, 48);
    QCOMPARE(report.histogram[16].to, 50);
    QCOMPARE(report.histogram[16].issues, 1);
}

void TestSprintReport::analysis_file_givesWhatTheDataGive()
{
    qint64 lastRead = 0;
    const auto report =
        ExportAnalysis::ofFile(exportPath(u"sprint.csv"_s), [&](qint64 read, qint64) {
            lastRead = read;
            return true;
        });
    QVERIFY(report);
    const SprintReport fromData = ExportAnalysis::ofData(exportData(u"sprint.csv"_s));
    QCOMPARE(spans(*report), spans(fromData));
    QCOMPARE(report->summaryLine(), fromData.summaryLine());
    // The last report of progress must equal the file's size, so the reader tells of every byte,
    // not only of the part before its last record.
    QCOMPARE(lastRead, QFile(exportPath(u"sprint.csv"_s)).size());
}

void TestSprintReport::analysis_splitAnywhere_givesTheOneThreadReport_data()
{
    QTest::addColumn<QByteArray>("data");
    // The fixture exports plus crafted data built to test record boundaries: quotes, line ends,
    // byte-order marks and unclosed fields.
    for (const QString &name : {u"sprint.csv"_s, u"german.csv"_s, u"us.csv"_s, u"wide.csv"_s})
        QTest::newRow(qPrintable(name)) << exportData(name);
    const QByteArray header = "Issue key,Summary,Created,Resolved";
    // Doubled quotes, a multi-line quoted summary, a quote inside an unquoted field, quoted dates
    // and an empty quoted Resolved: each can make a byte in the middle of a record look like the
    // start of one.
    QTest::newRow("quotes everywhere")
        << header + "\r\n\"A-1\",\"say \"\"hi\"\", then, \"\"bye\"\"\",17/Feb/20 8:05 AM,"
                    "20/Feb/20 8:05 PM\r\nA-2,\"\"\"\"\"\"\",18/Feb/20 9:00 AM,\r\n"
                    "A-3,\"multi\r\nline\r\n\"\"quoted\"\"\r\n\",01/Feb/20 10:00 AM,"
                    "03/Feb/20 10:00 AM\r\nA-4,stray\"quote,05/Feb/20 10:00 AM,06/Feb/20\r\n"
                    "A-5,closing\" here,\"07/Feb/20\",08/Feb/20\r\nA-6,\"\",\"09/Feb/20\",\"\"\r\n";
    // Lone CRs end the lines, and one sits inside a quoted summary where it ends no record.
    QTest::newRow("CR-only line ends")
        << header + "\rA-1,\"two\rlines\",17/Feb/20 8:05 AM,20/Feb/20\rA-2,x,"
                    "18/Feb/20,\r\rA-3,\"a,b\",19/Feb/20,21/Feb/20\r";
    // A byte-order mark at the start of the file and again at the start of a later record, blank
    // lines, and a record of empty fields.
    QTest::newRow("byte-order mark, blank lines, a mark-like record")
        << "\xEF\xBB\xBF" + header +
               "\r\n\r\n\nA-1,s,17/Feb/20,20/Feb/20\r\n\r\n"
               "\xEF\xBB\xBF"
               "A-2,s,18/Feb/20,19/Feb/20\n,,,\n\n";
    // From A-2's opening quote onwards, the rest of the file lies inside one field, so no later
    // line starts a record.
    QTest::newRow("a quote never closed")
        << header + "\nA-1,s,17/Feb/20,20/Feb/20\nA-2,\"open,18/Feb/20,\nA-3,s,19/Feb/20,"
                    "21/Feb/20\nA-4,s,\"20/Feb/20\",22/Feb/20\n";
    // The later lines hold what settles the earlier ones: a month-first 03/16/20, a day-first
    // 25/04/20, and German names. A part read alone sees less of each column than the whole file
    // shows.
    QTest::newRow("what the later part alone shows")
        << header + "\nA-1,s,03/04/20,05/04/20\nA-2,s,03/04/20,\nA-3,s,01/Feb/20,02/Mar/20\n"
                    "A-4,s,03/16/20,25/04/20\nA-5,s,yesterday,05/Apr/20\nA-6,s,17. Okt. 2020,"
                    "19/Mai/20\nA-7,s,12/31/20,\n";
    QTest::newRow("more month names than a column keeps") << manyMonthNames();
    // Without a Created column, the records, including the quoted line break in A-2, must still be
    // counted alike however the file is split.
    QTest::newRow("no Created column") << QByteArray("Issue key,Resolved\nA-1,x\n\nA-2,\"y\n\"\n");
}

// However the file is split between two threads, even at a record's every byte, the report is
// the one a single thread gives: the part after a split that is no record start is read again.
void TestSprintReport::analysis_splitAnywhere_givesTheOneThreadReport()
{
    QFETCH(QByteArray, data);
    QTemporaryDir home;
    QString path;
    const auto oneThread = oneThreadReportOf(home, data, path);
    QVERIFY(oneThread);
    // The one-thread file report must also equal the report from the same bytes in memory.
    QVERIFY(*oneThread == ExportAnalysis::ofData(data));
    // Every split point from 0 to the file's size is tried, including the very end, where the
    // later part is empty.
    for (qint64 near = 0; near <= data.size(); ++near) {
        const auto split = ExportAnalysis::ofFile(path, keepReading, near);
        // Reports are compared with ==, which compares what rows show and not where their texts
        // lie in blocks, so reports joined from parts can equal the one-thread report.
        QVERIFY2(split && *split == *oneThread, qPrintable(u"split near byte %1"_s.arg(near)));
    }
}

void TestSprintReport::analysis_takenOverAnywhere_givesTheOneThreadReport_data()
{
    // The same rows as for splitting, so both ways of cutting the file meet the same record
    // boundaries.
    analysis_splitAnywhere_givesTheOneThreadReport_data();
}

// The part after the split is cut again wherever the first thread takes over its last records,
// and the parts join up to the one-thread report however the cuts fall.
void TestSprintReport::analysis_takenOverAnywhere_givesTheOneThreadReport()
{
    QFETCH(QByteArray, data);
    QTemporaryDir home;
    QString path;
    const auto oneThread = oneThreadReportOf(home, data, path);
    QVERIFY(oneThread);
    // The split stays at a third of the file, while the take-over point moves through every byte
    // from there to the end.
    const qint64 splitNear = data.size() / 3;
    for (qint64 near = splitNear; near <= data.size(); ++near) {
        const auto taken = ExportAnalysis::ofFile(path, keepReading, splitNear, near);
        QVERIFY2(taken && *taken == *oneThread, qPrintable(u"taken over near byte %1"_s.arg(near)));
    }
}

// An export large enough to be split by itself, whose later part the first thread may take over
// in turn, depending on how fast each thread runs: the report is the one-thread report either way.
void TestSprintReport::analysis_largeFile_givesTheOneThreadReport()
{
    QByteArray data = "Issue key,Summary,Created,Resolved\r\n";
    const QByteArrayList months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun"};
    // Issues are added until the data reaches three times kLeastSplitSize, so the default
    // arguments split the file without any point being forced.
    for (int n = 0; data.size() < 3 * ExportAnalysis::kLeastSplitSize; ++n) {
        // Days run from 1 to 28, which every month has. The month changes every thousand issues
        // and cycles through January to June.
        const QByteArray day = QByteArray::number(1 + n % 28);
        const QByteArray month = months[(n / 1000) % months.size()];
        // The quoted summary holds a comma. Every seventh issue (n % 7 == 0) has no Resolved value
        // and stays open. Issue 1 is created on 2/Jan and resolved on 7/Jul, since 1 + (1 + 5) %
        // 28 is 7.
        data += "A-" + QByteArray::number(n) + ",\"Summary, of " + QByteArray::number(n) + "\"," +
                day + '/' + month + "/20 9:15 AM," +
                (n % 7 == 0 ? QByteArray() : QByteArray::number(1 + (n + 5) % 28) + "/Jul/20") +
                "\r\n";
    }
    // A last value that only the end of the file holds.
    data += "A-last,s,2/Dec/20 1:00 PM,31/Dec/20\r\n";
    QTemporaryDir home;
    QString path;
    const auto oneThread = oneThreadReportOf(home, data, path);
    // Default split and take-over arguments, so which thread reads the later part depends on
    // timing; the report must match either way.
    const auto split = ExportAnalysis::ofFile(path, keepReading);
    QVERIFY(oneThread && split);
    QVERIFY(*split == *oneThread);
    // One row per issue, so no record is lost or read twice where the parts join.
    QCOMPARE(split->rows.size(), split->issues);
}

void TestSprintReport::analysis_splitFile_tellsProgressToItsEnd()
{
    const QString path = exportPath(u"sprint.csv"_s);
    const qint64 size = QFile(path).size();
    // Every split point is tried. Even ones keep the default take-over rule, and odd ones force a
    // take-over halfway between the split and the end.
    for (qint64 near = 0; near < size; ++near) {
        qint64 lastRead = 0;
        bool forward = true;
        // Every other split has its later part taken over halfway to the end.
        const qint64 takeOverNear =
            near % 2 == 0 ? ExportAnalysis::kTakeOverWhenAhead : near + (size - near) / 2;
        const auto report = ExportAnalysis::ofFile(
            path,
            [&](qint64 read, qint64 total) {
                // Progress must never go back and must always report the file's full size as the
                // total, across both threads and the take-over.
                forward = forward && read >= lastRead && total == size;
                lastRead = read;
                return true;
            },
            near, takeOverNear);
        QVERIFY(report);
        QVERIFY2(forward, qPrintable(u"split near byte %1"_s.arg(near)));
        QCOMPARE(lastRead, size);
    }
}

// Enough issues that the columns are read and the rows ordered side by side: each row keeps the
// span of its own dates, and the order and numbers take every row.
void TestSprintReport::analysis_manyIssues_eachKeepsItsOwnSpan()
{
    constexpr int kIssues = 40000;
    QByteArray data = "Issue key,Created,Resolved\n";
    const QDate first(2020, 2, 1);
    for (int n = 0; n < kIssues; ++n) {
        // Created cycles through 20 days. Every fifth issue is open, and the rest resolve n % 8
        // days later, so 8,000 are open and 32,000 done.
        const QDate created = first.addDays(n % 20);
        data +=
            "A-" + QByteArray::number(n) + ',' + created.toString(Qt::ISODate).toLatin1() + ',' +
            (n % 5 == 0 ? QByteArray() : created.addDays(n % 8).toString(Qt::ISODate).toLatin1()) +
            '\n';
    }
    const SprintReport report = ExportAnalysis::ofData(data);
    QCOMPARE(report.rows.size(), kIssues);
    QCOMPARE(report.open, kIssues / 5);
    QCOMPARE(report.done, kIssues - kIssues / 5);
    for (int n = 0; n < kIssues; ++n) {
        const ReportIssue &issue = report.rows[n];
        QCOMPARE(issue.span, n % 5 == 0 ? ReportIssue::Span::Open : ReportIssue::Span::Days);
        if (n % 5 != 0)
            QCOMPARE(issue.days, n % 8);
    }
    // The slowest (7 days) first in the export's order, the open ones last.
    QCOMPARE(report.slowestFirst.first(), 7);
    QCOMPARE(report.slowestFirst.last(), kIssues - 5);
    QCOMPARE(report.statistics->maximum, 7);
    // Spans run from 0 to 7 days, and eight bars cover them.
    QCOMPARE(report.histogram.size(), 8);
    // 4,000 each of 0 to 7 days: ranks 15,999.5 and 27,199.15 of 32,000.
    QCOMPARE(report.statistics->median, 3.5);
    QCOMPARE(report.statistics->percentile85, 6.0);
    QCOMPARE(report.statistics->mean, 3.5);
}

void TestSprintReport::analysis_daysFarApart_giveTheSortedStatistics()
{
    // Too many days apart to be counted day by day, and not in order.
    const SprintReport report = ExportAnalysis::ofData(
        "Issue key,Created,Resolved\nA-1,1900-01-01,2100-01-01\nA-2,2020-02-01,2020-02-03\n"
        "A-3,2020-02-01,2020-02-02\n");
    QVERIFY(report.statistics);
    // Sorted, the spans are 1, 2 and 73,049, so the median is 2, and the two short spans share the
    // first bar.
    QCOMPARE(report.statistics->median, 2.0);
    QCOMPARE(report.statistics->maximum, 73049);
    QCOMPARE(report.histogram.first().issues, 2);
}

void TestSprintReport::analysis_stoppedFile_givesNothing_data()
{
    QTest::addColumn<qint64>("splitNear");
    QTest::addColumn<qint64>("takeOverNear");
    QTest::addColumn<int>("answersBeforeStop");
    // kTakeOverWhenAhead keeps the default take-over rule; only the last row forces a take-over
    // near byte 600.
    constexpr qint64 kWhenAhead = ExportAnalysis::kTakeOverWhenAhead;
    QTest::newRow("one thread") << ExportAnalysis::kOneThread << kWhenAhead << 0;
    QTest::newRow("two threads, at once") << qint64(400) << kWhenAhead << 0;
    QTest::newRow("two threads, once the first part is read") << qint64(400) << kWhenAhead << 1;
    QTest::newRow("while the later part's end is taken over") << qint64(400) << qint64(600) << 1;
}

void TestSprintReport::analysis_stoppedFile_givesNothing()
{
    QFETCH(qint64, splitNear);
    QFETCH(qint64, takeOverNear);
    QFETCH(int, answersBeforeStop);
    int answers = 0;
    QVERIFY(!ExportAnalysis::ofFile(
        exportPath(u"sprint.csv"_s), [&](qint64, qint64) { return answers++ < answersBeforeStop; },
        splitNear, takeOverNear));
}

void TestSprintReport::analysis_unusableHeader_saysWhy_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<SprintReport::Outcome>("outcome");
    QTest::addColumn<qsizetype>("issues");
    QTest::addColumn<QString>("problem");
    // The issues are still counted when the header leaves nothing to measure: two records under
    // "Created last".
    QTest::newRow("no Created column")
        << QByteArray("Issue key,Resolved\nA-1,x\n") << SprintReport::Outcome::NoCreatedColumn
        << qsizetype(1)
        << u"The export has no \"Created\" column, so there is no span to measure."_s;
    QTest::newRow("Created last")
        << QByteArray("Issue key,Created\r\nA-1,17/Feb/20 8:05 AM\r\nA-2,\r\n")
        << SprintReport::Outcome::NoColumnAfterCreated << qsizetype(2)
        << u"\"Created\" is the export's last column, so there is no end date to measure to."_s;
    QTest::newRow("empty file") << QByteArray() << SprintReport::Outcome::Empty << qsizetype(0)
                                << u"The export is empty: it has no header line."_s;
    // A header with no records is ready and has no problem to state, but with no issues it has no
    // statistics, as every row of this test checks.
    QTest::newRow("header only") << QByteArray("Created,Resolved\n") << SprintReport::Outcome::Ready
                                 << qsizetype(0) << QString();
}

void TestSprintReport::analysis_unusableHeader_saysWhy()
{
    QFETCH(QByteArray, data);
    QFETCH(SprintReport::Outcome, outcome);
    QFETCH(qsizetype, issues);
    QFETCH(QString, problem);
    const SprintReport report = ExportAnalysis::ofData(data);
    QCOMPARE(report.outcome, outcome);
    QCOMPARE(report.issues, issues);
    QCOMPARE(report.problem(), problem);
    QVERIFY(!report.statistics);
}

void TestSprintReport::instant_exportDate_readsJirasFormats_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<qint64>>("instant");
    using I = std::optional<qint64>;
    QTest::newRow("Jira's default") << QByteArray("17/Feb/20 8:05 AM") << I(utc(2020, 2, 17, 8, 5));
    QTest::newRow("afternoon") << QByteArray("17/Feb/20 8:05 PM") << I(utc(2020, 2, 17, 20, 5));
    QTest::newRow("12 AM is midnight") << QByteArray("01/Mar/21 12:00 AM") << I(utc(2021, 3, 1));
    QTest::newRow("12 PM is noon") << QByteArray("01/Mar/21 12:00 PM") << I(utc(2021, 3, 1, 12));
    QTest::newRow("p.m. with dots")
        << QByteArray("01/Mar/21 1:30 p.m.") << I(utc(2021, 3, 1, 13, 30));
    // Alone, a numeric date is read in the user's order: month first in the US.
    QTest::newRow("a. m. with a blank")
        << QByteArray("01/03/2021 11:30 a. m.") << I(utc(2021, 1, 3, 11, 30));
    QTest::newRow("no half of the day") << QByteArray("01/Mar/21 1:30 xm") << I();
    QTest::newRow("more than a half") << QByteArray("01/Mar/21 1:30 pmx") << I();
    QTest::newRow("month in capitals, blanks around")
        << QByteArray("  03/DEC/19 11:59 pm ") << I(utc(2019, 12, 3, 23, 59));
    QTest::newRow("month in full") << QByteArray("3/September/2020") << I(utc(2020, 9, 3));
    QTest::newRow("24-hour clock") << QByteArray("17/Feb/20 20:05") << I(utc(2020, 2, 17, 20, 5));
    QTest::newRow("four-digit year, no time") << QByteArray("29/Feb/2020") << I(utc(2020, 2, 29));
    QTest::newRow("ISO with minutes")
        << QByteArray("2020-02-17 08:05") << I(utc(2020, 2, 17, 8, 5));
    QTest::newRow("ISO with seconds")
        << QByteArray("2020-02-17 08:05:09") << I(utc(2020, 2, 17, 8, 5, 9));
    QTest::newRow("ISO with T and fraction")
        << QByteArray("2020-02-17T08:05:09.5") << I(utc(2020, 2, 17, 8, 5, 9, 500));
    // 08:05 at +01:00 is 07:05 UTC.
    QTest::newRow("ISO with a zone, taken off")
        << QByteArray("2020-02-17T08:05:00.000+0100") << I(utc(2020, 2, 17, 7, 5));
    QTest::newRow("ISO in UTC") << QByteArray("2020-02-17T08:05Z") << I(utc(2020, 2, 17, 8, 5));
    // 00:30 at +14:00 is 10:30 UTC on the 16th, and 23:59:59.999 at -18:00 is 17:59:59.999 UTC on
    // the 18th: offsets of +14 and -18 hours are both taken, and +19 is not.
    QTest::newRow("ISO zone east, into the day before")
        << QByteArray("2020-02-17T00:30+14:00") << I(utc(2020, 2, 16, 10, 30));
    QTest::newRow("ISO zone west, into the day after")
        << QByteArray("2020-02-17T23:59:59.999-18:00") << I(utc(2020, 2, 18, 17, 59, 59, 999));
    QTest::newRow("no zone is 19 hours off") << QByteArray("2020-02-17T08:05+19:00") << I();
    QTest::newRow("ISO date alone") << QByteArray("2020-02-17") << I(utc(2020, 2, 17));
    // ".1239" becomes 123 ms; the fourth digit is dropped rather than rounded.
    QTest::newRow("fraction cut, not rounded, to the millisecond")
        << QByteArray("2020-02-17T08:05:09.1239") << I(utc(2020, 2, 17, 8, 5, 9, 123));
    QTest::newRow("a three-digit year first") << QByteArray("123-02-17") << I();
    QTest::newRow("no such day") << QByteArray("30/Feb/20 8:05 AM") << I();
    QTest::newRow("day 0") << QByteArray("00/Feb/20 8:05 AM") << I();
    QTest::newRow("the month's last day") << QByteArray("31/Dec/20") << I(utc(2020, 12, 31));
    QTest::newRow("no such month") << QByteArray("17/Fbr/20 8:05 AM") << I();
    QTest::newRow("13 PM") << QByteArray("17/Feb/20 13:05 PM") << I();
    QTest::newRow("minute 60") << QByteArray("2020-02-17 08:60") << I();
    QTest::newRow("trailing text") << QByteArray("2020-02-17 08:05 tomorrow") << I();
    QTest::newRow("words") << QByteArray("yesterday") << I();
    // A bare decimal number is not read as a date.
    QTest::newRow("number alone") << QByteArray("43878.33") << I();
    QTest::newRow("blank") << QByteArray("  ") << I();
}

void TestSprintReport::instant_exportDate_readsJirasFormats()
{
    QFETCH(QByteArray, text);
    QFETCH(std::optional<qint64>, instant);
    QCOMPARE(instantAlone(text), instant);
}

void TestSprintReport::commonDate_text_readsAsTheGeneralReader_data()
{
    QTest::addColumn<QByteArray>("text");
    // Whether the common forms' reader takes it; when not, the general reader decides alone.
    QTest::addColumn<bool>("common");
    QTest::newRow("Jira's default") << QByteArray("17/Feb/20 8:05 AM") << true;
    QTest::newRow("afternoon, lower case") << QByteArray("7/feb/20 8:05 pm") << true;
    QTest::newRow("12 AM is midnight") << QByteArray("01/Mar/21 12:00 AM") << true;
    QTest::newRow("12 PM is noon") << QByteArray("01/Mar/21 12:00 PM") << true;
    QTest::newRow("German name, older Java") << QByteArray("03/Mär/20 9:15 AM") << true;
    QTest::newRow("US numbers") << QByteArray("03/16/20 9:15 AM") << true;
    QTest::newRow("dots, four-digit year, 24-hour clock") << QByteArray("16.03.2020 23:59") << true;
    QTest::newRow("dashes, no time") << QByteArray("17-Feb-2020") << true;
    QTest::newRow("a day no month has, checked later") << QByteArray("32/13/20 0:00") << true;
    QTest::newRow("midnight on a 24-hour clock") << QByteArray("17/Feb/20 0:00") << true;
    QTest::newRow("p.m. with dots") << QByteArray("01/Mar/21 1:30 p.m.") << false;
    QTest::newRow("blanks around") << QByteArray(" 03/DEC/19 11:59 pm ") << false;
    QTest::newRow("two blanks before the time") << QByteArray("17/Feb/20  8:05 AM") << false;
    QTest::newRow("two blanks before the half") << QByteArray("17/Feb/20 8:05  AM") << false;
    QTest::newRow("a tab before the time") << QByteArray("17/Feb/20\t8:05 AM") << false;
    QTest::newRow("a comma before the time") << QByteArray("17/Feb/20, 8:05 AM") << false;
    QTest::newRow("a blank after the mark") << QByteArray("17/ Feb/20") << false;
    QTest::newRow("a name's dot for the mark") << QByteArray("16.Okt.2020") << false;
    QTest::newRow("a name's dot before the mark") << QByteArray("03/févr./20") << false;
    QTest::newRow("seconds") << QByteArray("17/Feb/20 08:05:09") << false;
    QTest::newRow("year first") << QByteArray("2020-02-17 08:05") << false;
    QTest::newRow("a day of three digits") << QByteArray("123/Feb/20") << false;
    QTest::newRow("a month of three digits") << QByteArray("1/123/20") << false;
    QTest::newRow("a year of three digits") << QByteArray("17/Feb/202") << false;
    QTest::newRow("a year of five digits") << QByteArray("17/Feb/20201") << false;
    QTest::newRow("a year of one digit") << QByteArray("17/Feb/2") << false;
    QTest::newRow("13 PM") << QByteArray("17/Feb/20 13:05 PM") << false;
    QTest::newRow("0 AM") << QByteArray("17/Feb/20 0:05 AM") << false;
    QTest::newRow("hour 24") << QByteArray("17/Feb/20 24:00") << false;
    QTest::newRow("minute 60") << QByteArray("17/Feb/20 8:60") << false;
    QTest::newRow("a minute of one digit") << QByteArray("17/Feb/20 8:5") << false;
    QTest::newRow("a minute of three digits") << QByteArray("17/Feb/20 8:050") << false;
    QTest::newRow("an hour of three digits") << QByteArray("17/Feb/20 108:05") << false;
    QTest::newRow("more than a half") << QByteArray("17/Feb/20 8:05 AMX") << false;
    QTest::newRow("no half of the day") << QByteArray("17/Feb/20 8:05 XM") << false;
    QTest::newRow("no M") << QByteArray("17/Feb/20 8:05 AX") << false;
    QTest::newRow("a comma before the half") << QByteArray("17/Feb/20 8:05,PM") << false;
    QTest::newRow("a mark of its own") << QByteArray("17:Feb:20") << false;
    QTest::newRow("a first mark of its own") << QByteArray("17:Feb/20") << false;
    QTest::newRow("no name") << QByteArray("17//20") << false;
    // Values cut short where a piece of the file ended.
    QTest::newRow("cut in the half") << QByteArray("17/Feb/20 8:05 A") << false;
    QTest::newRow("cut after the hour") << QByteArray("17/Feb/20 8:") << false;
    QTest::newRow("cut after the year's blank") << QByteArray("17/Feb/20 ") << false;
    QTest::newRow("cut after the name") << QByteArray("17/Feb") << false;
    QTest::newRow("cut after the day") << QByteArray("17/") << false;
    QTest::newRow("blank") << QByteArray() << false;
}

void TestSprintReport::commonDate_text_readsAsTheGeneralReader()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, common);
    QByteArrayView generalName;
    // The general reader runs on every row and hands back the month name it read, which partsOf
    // uses only for named dates.
    const auto general = ExportDates::read(text, generalName);
    QByteArrayView commonName;
    WrittenDate fast;
    // CommonDate::read must take exactly the rows marked common. When it does, its reading must
    // equal the general reader's; when it does not, no parts are compared, because the general
    // reader decides alone.
    QCOMPARE(CommonDate::read(text, fast, commonName), common);
    if (common)
        QCOMPARE(partsOf(fast, commonName), partsOf(general, generalName));
}

void TestSprintReport::statistics_days_asTheSpreadsheet_data()
{
    QTest::addColumn<QList<qint64>>("days");
    QTest::addColumn<QList<double>>("numbers");
    // Columns are median, mean, 85th percentile and maximum.
    QTest::newRow("one issue") << QList<qint64>{5} << QList<double>{5, 5, 5, 5};
    // Median of 2 and 3; rank 0.85 × 3 = 2.55 between 3 and 4.
    QTest::newRow("even count, unsorted")
        << QList<qint64>{4, 1, 3, 2} << QList<double>{2.5, 2.5, 3.55, 4};
    // Sorted 0 to 8, then 100: rank 0.85 × 9 = 7.65 lies between 7 and 8; the mean feels the 100.
    QTest::newRow("one slow issue")
        << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 100, 0} << QList<double>{4.5, 13.6, 7.65, 100};
    // Rank 0.85 × 4 = 3.4 lies between 8 and 100.
    QTest::newRow("slowest two apart")
        << QList<qint64>{0, 2, 4, 8, 100} << QList<double>{4, 22.8, 44.8, 100};
    // Equal days make every statistic that day.
    QTest::newRow("all the same") << QList<qint64>{0, 0, 0} << QList<double>{0, 0, 0, 0};
}

void TestSprintReport::statistics_days_asTheSpreadsheet()
{
    QFETCH(QList<qint64>, days);
    QFETCH(QList<double>, numbers);
    // statisticsOf checks that the listed days and their counts agree before any number is
    // compared.
    const auto statistics = statisticsOf(days);
    QVERIFY(statistics);
    QCOMPARE(statistics->median, numbers[0]);
    QCOMPARE(statistics->mean, numbers[1]);
    QCOMPARE(statistics->percentile85, numbers[2]);
    QCOMPARE(double(statistics->maximum), numbers[3]);
}

void TestSprintReport::percentile_anyCount_equalsTheExactValue_data()
{
    // fast issues of fastDays each, then slow ones of slowDays: rank 0.85 × (n − 1) lands among
    // the fast ones, or between the last fast one and the first slow one. Each expected value is
    // the fraction worked out exactly, as a spreadsheet shows it; a rank worked out in floating
    // point misses each of these in the 15th digit.
    QTest::addColumn<QList<qint64>>("runs");
    QTest::addColumn<QString>("median");
    QTest::addColumn<QString>("percentile85");
    using Runs = QList<qint64>;
    QTest::newRow("one") << Runs{1, 4, 0, 0} << u"4"_s << u"4"_s;
    QTest::newRow("two: 0.85 between") << Runs{1, 1, 1, 3} << u"2"_s << u"2.7"_s;
    QTest::newRow("7: rank 5.1") << Runs{6, 1, 1, 16} << u"1"_s << u"2.5"_s;
    QTest::newRow("10: rank 7.65") << Runs{8, 1, 2, 11} << u"1"_s << u"7.5"_s;
    QTest::newRow("12: rank 9.35") << Runs{10, 1, 2, 16} << u"1"_s << u"6.25"_s;
    QTest::newRow("13: rank 10.2") << Runs{11, 1, 2, 9} << u"1"_s << u"2.6"_s;
    QTest::newRow("14: the spreadsheet's 2.25")
        << Runs{4, 1, 8, 2, 1, 7, 1, 9} << u"2"_s << u"2.25"_s;
    QTest::newRow("17: rank 13.6") << Runs{14, 1, 3, 16} << u"1"_s << u"10"_s;
    QTest::newRow("21: rank 17, whole") << Runs{18, 1, 3, 16} << u"1"_s << u"1"_s;
    QTest::newRow("22: rank 17.85") << Runs{18, 1, 4, 4} << u"1"_s << u"3.55"_s;
    QTest::newRow("24: rank 19.55") << Runs{20, 1, 4, 9} << u"1"_s << u"5.4"_s;
    QTest::newRow("32: rank 26.35") << Runs{27, 1, 5, 4} << u"1"_s << u"2.05"_s;
    QTest::newRow("34: rank 28.05") << Runs{29, 1, 5, 9} << u"1"_s << u"1.4"_s;
    QTest::newRow("44: rank 36.55") << Runs{37, 1, 7, 3} << u"1"_s << u"2.1"_s;
    QTest::newRow("54: rank 45.05") << Runs{46, 1, 8, 3} << u"1"_s << u"1.1"_s;
    QTest::newRow("57: rank 47.6") << Runs{48, 1, 9, 5} << u"1"_s << u"3.4"_s;
    QTest::newRow("80: rank 67.15") << Runs{68, 1, 12, 2} << u"1"_s << u"1.15"_s;
    QTest::newRow("98: rank 82.45") << Runs{83, 1, 15, 3} << u"1"_s << u"1.9"_s;
    QTest::newRow("100: rank 84.15") << Runs{85, 1, 15, 2} << u"1"_s << u"1.15"_s;
    // Median of an even count: the middle two's mean.
    QTest::newRow("median between 3 and 8") << Runs{2, 3, 2, 8} << u"5.5"_s << u"8"_s;
    // Days near two billion: the median 2,000,000,000.5 and the percentile 2,000,000,000.85 still
    // come out exact at fifteen digits.
    QTest::newRow("large days") << Runs{1, 2'000'000'000, 1, 2'000'000'001} << u"2000000000.5"_s
                                << u"2000000000.85"_s;
}

void TestSprintReport::percentile_anyCount_equalsTheExactValue()
{
    QFETCH(QList<qint64>, runs);
    QFETCH(QString, median);
    QFETCH(QString, percentile85);
    QList<qint64> days;
    // runs holds pairs of count and day: {1, 1, 1, 3} gives days {1, 3}, with median 2 and rank
    // 0.85 giving 1 + 0.85 × 2 = 2.7. An odd last element is ignored.
    for (qsizetype run = 0; run + 1 < runs.size(); run += 2)
        days.append(QList<qint64>(runs[run], runs[run + 1]));
    const auto statistics = statisticsOf(days);
    QVERIFY(statistics);
    // Fifteen significant digits print each expected fraction exactly as written, so any error in
    // the last digits shows as a different string.
    QCOMPARE(QString::number(statistics->median, 'g', 15), median);
    QCOMPARE(QString::number(statistics->percentile85, 'g', 15), percentile85);
}

void TestSprintReport::dateColumn_values_readAsTheirColumnSays_data()
{
    QTest::addColumn<QByteArrayList>("values");
    QTest::addColumn<QLocale>("preferred");
    QTest::addColumn<DateColumn::Order>("otherColumn");
    QTest::addColumn<QList<std::optional<qint64>>>("instants");
    // How the first note begins; none when empty.
    QTest::addColumn<QString>("note");
    using Dates = QList<std::optional<qint64>>;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    const QLocale croatian(QLocale::Croatian, QLocale::Croatia);
    // Unknown means the other column gives no day/month order to follow.
    const auto none = DateColumn::Order::Unknown;
    QTest::newRow("German in capitals, dotted, in full, shortened")
        << QByteArrayList{"03/MÄR/20", "16. Okt. 2020", "1/Dezember/2020", "02/mär./20"} << english
        << none << Dates{utc(2020, 3, 3), utc(2020, 10, 16), utc(2020, 12, 1), utc(2020, 3, 2)}
        << QString();
    // "lis" is November in Czech and October in Croatian, "pro" December in both.
    // French writes "févr." and "déc."; Jira on older Java wrote the first three letters.
    QTest::newRow("French, the first three letters of long names")
        << QByteArrayList{"03/fév/20", "05/déc/20"} << english << none
        << Dates{utc(2020, 2, 3), utc(2020, 12, 5)} << QString();
    // "kor" begins Albanian July (korrik), and is Fulah June in full. The language is named as
    // the locale data of this Qt names it ("Fula" from Qt 6.8).
    QTest::newRow("a whole name beats the first letters of one")
        << QByteArrayList{"05/kor/20"} << QLocale(QLocale::German, QLocale::Germany) << none
        << Dates{utc(2020, 6, 5)}
        << u"The month names of \"\" were read as "_s + QLocale::languageToString(QLocale::Fulah) +
               u';';
    QTest::newRow("names that differ in one letter, one after the other")
        << QByteArrayList{"01/Jun/20", "02/Jul/20", "03/Jun/20"} << english << none
        << Dates{utc(2020, 6, 1), utc(2020, 7, 2), utc(2020, 6, 3)} << QString();
    QTest::newRow("lis for a Czech user")
        << QByteArrayList{"05/lis/20", "10/pro/20"} << czech << none
        << Dates{utc(2020, 11, 5), utc(2020, 12, 10)} << QString();
    QTest::newRow("lis for a Croatian user")
        << QByteArrayList{"05/lis/20", "10/pro/20"} << croatian << none
        << Dates{utc(2020, 10, 5), utc(2020, 12, 10)} << QString();
    QTest::newRow("lis for an English user: one reading, the other said")
        << QByteArrayList{"05/lis/20", "10/pro/20"} << english << none
        << Dates{utc(2020, 10, 5), utc(2020, 12, 10)}
        << u"The month names of \"\" were read as Croatian; Czech would read them as other "
           "months."_s;
    QTest::newRow("a day over 12 puts the day first")
        << QByteArrayList{"05/04/20 9:00", "13/04/20 17:30"} << english << none
        << Dates{utc(2020, 4, 5, 9), utc(2020, 4, 13, 17, 30)} << QString();
    QTest::newRow("a second number over 12 puts the month first")
        << QByteArrayList{"05/04/2020", "12/13/2020"} << english << none
        << Dates{utc(2020, 5, 4), utc(2020, 12, 13)} << QString();
    QTest::newRow("an open order follows the other column")
        << QByteArrayList{"05/04/2020 1:05 PM"} << english << DateColumn::Order::DayFirst
        << Dates{utc(2020, 4, 5, 13, 5)} << QString();
    QTest::newRow("both orders: no numeric date")
        << QByteArrayList{"13/01/20", "01/13/20", "2020/01/13"} << english << none
        << Dates{std::nullopt, std::nullopt, utc(2020, 1, 13)}
        << u"\"\" has dates with the day first and dates with the month first, so its numeric "
           "dates cannot be read."_s;
    QTest::newRow("no date at all")
        << QByteArrayList{"soon", "later"} << english << none << Dates{std::nullopt, std::nullopt}
        << u"\"\" holds no date that can be read, such as \"soon\"."_s;
    QTest::newRow("one word among dates")
        << QByteArrayList{"17/Feb/20", "tbd", "18/Feb/20"} << english << none
        << Dates{utc(2020, 2, 17), std::nullopt, utc(2020, 2, 18)}
        << u"\"\" has 1 value that cannot be read as dates, such as \"tbd\"."_s;
    QTest::newRow("no such day") << QByteArrayList{"29/Feb/21", "28/Feb/21", "31/04/2021"}
                                 << english << none
                                 << Dates{std::nullopt, utc(2021, 2, 28), std::nullopt}
                                 << u"\"\" has 2 values naming no day of the calendar."_s;
    QTest::newRow("more spellings than a column of dates has")
        << caseVariants("january", 97) << english << none
        << Dates(96, utc(2020, 1, 1)) + Dates{std::nullopt}
        << u"\"\" has 1 value that cannot be read as dates, such as \"01/januaRY/20\"."_s;
    QTest::newRow("names no language reads")
        << QByteArrayList{"01/Foo/20", "02/Bar/20"} << english << none
        << Dates{std::nullopt, std::nullopt}
        << u"\"\" holds no date that can be read, such as \"01/Foo/20\"."_s;
}

// Adds the values, resolves the column for the preferred locale and the other column's order, and
// compares the instants. The notes quote an empty column name, as no name is given to these
// columns.
void TestSprintReport::dateColumn_values_readAsTheirColumnSays()
{
    QFETCH(QByteArrayList, values);
    QFETCH(QLocale, preferred);
    QFETCH(DateColumn::Order, otherColumn);
    QFETCH(QList<std::optional<qint64>>, instants);
    QFETCH(QString, note);
    DateColumn column;
    for (const QByteArray &value : values)
        column.add(value);
    column.resolve(preferred, otherColumn);
    QCOMPARE(datesOf(column), instants);
    // An empty expected note means the column must make no notes at all; otherwise only the first
    // note's beginning is checked.
    if (note.isEmpty())
        QCOMPARE(column.notes(), QStringList());
    else
        QVERIFY2(column.notes().value(0).startsWith(note), qPrintable(column.notes().value(0)));
}

// "maa" begins two Western Frisian months (maart, maaie): Frisian cannot read it, and a language
// with one month that begins so reads it instead. Which language that is follows the locale data
// of this Qt, so the reading is checked against that data.
void TestSprintReport::dateColumn_nameOfTwoMonthsForTheUser_isReadByAnotherLanguage()
{
    DateColumn column;
    column.add("05/maa/20");
    column.resolve(QLocale(QLocale::WesternFrisian, QLocale::Netherlands),
                   DateColumn::Order::Unknown);
    const QString note = column.notes().value(0);
    const QRegularExpressionMatch readAs =
        QRegularExpression(u"^The month names of \"\" were read as ([^;.]+)"_s).match(note);
    QVERIFY2(readAs.hasMatch(), qPrintable(note));
    QLocale::Language reader = QLocale::AnyLanguage;
    // The language is found by comparing each language's name in this Qt with the captured one; if
    // two share a name, the last one wins.
    for (int language = QLocale::C; language <= QLocale::LastLanguage; ++language) {
        if (QLocale::languageToString(QLocale::Language(language)) == readAs.captured(1))
            reader = QLocale::Language(language);
    }
    QVERIFY2(reader != QLocale::AnyLanguage && reader != QLocale::WesternFrisian, qPrintable(note));
    const QList<std::optional<qint64>> dates = datesOf(column);
    QCOMPARE(dates.size(), 1);
    QVERIFY(dates[0]);
    // The month is left open, since it depends on the reader language; only the year and day are
    // fixed by the value.
    const QDate day = UtcTime::fromMSecsSinceEpoch(*dates[0]).date();
    QCOMPARE(QPair(day.year(), day.day()), QPair(2020, 5));
    const QLocale readerLocale(reader);
    // The month read must be one whose name in the reader's locale begins with "maa", in either
    // its ordinary or its standalone form.
    QVERIFY2(
        readerLocale.monthName(day.month()).startsWith(u"maa"_s, Qt::CaseInsensitive) ||
            readerLocale.standaloneMonthName(day.month()).startsWith(u"maa"_s, Qt::CaseInsensitive),
        qPrintable(readerLocale.monthName(day.month())));
}

void TestSprintReport::report_rows_equalByWhatTheyShow()
{
    const SprintReport report = ExportAnalysis::ofData("Issue key,Summary,Created,Resolved\n"
                                                       "A-1,First,2020-02-01,2020-02-03\n"
                                                       "A-2,Second,2020-02-01,\n");
    // One resolved and one open issue.
    QCOMPARE(report.rows.size(), 2);
    // The same texts in other blocks, as joined parts hold them.
    SprintReport moved = report;
    // The same keys and summaries as the report holds, placed in other blocks and at other
    // offsets: row 0 at the start of block 1, and row 1 one byte into block 2, past the "x". The
    // reports must still be equal.
    moved.rowTexts = {QByteArray("unused"), QByteArray("A-1First"), QByteArray("xA-2Second")};
    moved.rows[0].textBlock = 1;
    moved.rows[0].textAt = 0;
    moved.rows[1].textBlock = 2;
    moved.rows[1].textAt = 1;
    QCOMPARE(moved, report);

    SprintReport otherSummary = moved;
    // One changed letter in a summary, or in a key, makes the reports differ, even with everything
    // else the same.
    otherSummary.rowTexts[2] = "xA-2Secont";
    QVERIFY(otherSummary != report);
    SprintReport otherKey = moved;
    otherKey.rowTexts[1] = "A-9First";
    QVERIFY(otherKey != report);
    SprintReport otherCut = moved;
    // The same bytes "A-1First" cut as key "A-" and summary "1First" differ from "A-1" and
    // "First", so the cut counts as well as the bytes.
    otherCut.rows[0].keySize = 2;
    otherCut.rows[0].summarySize = 6;
    QVERIFY(otherCut != report);
    SprintReport otherDays = report;
    otherDays.rows[0].days = 3;
    QVERIFY(otherDays != report);
    SprintReport otherSpan = report;
    otherSpan.rows[1].span = ReportIssue::Span::Unusable;
    QVERIFY(otherSpan != report);
    // Every other member, one at a time.
    const std::vector<std::function<void(SprintReport &)>> changes{
        [](SprintReport &r) { r.outcome = SprintReport::Outcome::Empty; },
        [](SprintReport &r) { r.readError = u"gone"_s; },
        [](SprintReport &r) { r.startTitle = u"Updated"_s; },
        [](SprintReport &r) { r.endTitle = u"Updated"_s; },
        [](SprintReport &r) { ++r.issues; },
        [](SprintReport &r) { ++r.done; },
        [](SprintReport &r) { ++r.open; },
        [](SprintReport &r) { ++r.unusable; },
        [](SprintReport &r) { std::reverse(r.slowestFirst.begin(), r.slowestFirst.end()); },
        [](SprintReport &r) { r.statistics->percentile85 += 1; },
        [](SprintReport &r) { ++r.histogram.first().issues; },
        [](SprintReport &r) { r.notes.append(u"note"_s); },
        [](SprintReport &r) { r.sprintStart = u"2020-02-14"_s; },
        [](SprintReport &r) { r.sprintEnd = u"2020-02-28"_s; }};
    for (size_t change = 0; change < changes.size(); ++change) {
        SprintReport other = report;
        changes[change](other);
        QVERIFY2(other != report, qPrintable(QString::number(change)));
    }
}

void TestSprintReport::shownTexts_pastTheLatestRowStart_beginANewBlock()
{
    // Eight is the latest offset a row may start at within a block, as the places checked below
    // show.
    ShownTexts texts(8);
    QList<ShownTexts::Place> places;
    for (const auto &[key, summary] :
         {std::pair{"A-1", "First"}, std::pair{"A-2", "\"Second\""}, std::pair{"A-3", "Third"}}) {
        places.append(texts.rowStart());
        texts.append(key);
        // The summary is appended inside CSV quotes and stored without them, as the taken blocks
        // show.
        texts.append(summary);
    }
    // A row may begin at the latest byte, and its texts run past it.
    QCOMPARE(places[1].block, 0);
    // "A-1First" is eight bytes, so the second row starts at offset 8, the latest allowed, and its
    // texts run on past it in block 0. The third row would start past 8, so it begins block 1.
    QCOMPARE(places[1].at, 8u);
    QCOMPARE(places[2].block, 1);
    QCOMPARE(places[2].at, 0u);

    ShownTexts later;
    later.rowStart();
    later.append("B-1");
    // Appending another ShownTexts moves its blocks after the existing ones and returns the index
    // of its first block, here 2.
    QCOMPARE(texts.append(std::move(later)), 2);
    // After the join the next row starts a fresh block 3, which take returns empty as the last of
    // four blocks.
    QCOMPARE(texts.rowStart().block, 3);
    QCOMPARE(texts.take(),
             (QList<QByteArray>{"A-1FirstA-2Second", "A-3Third", "B-1", QByteArray()}));
}

void TestSprintReport::roundedDays_halves_awayFromZero_data()
{
    QTest::addColumn<qint64>("msecs");
    QTest::addColumn<qint64>("days");
    // Milliseconds in a day.
    constexpr qint64 day = 86'400'000;
    // Exactly half a day rounds up to 1, and minus half a day rounds to -1, while one millisecond
    // less than half gives 0. Two and a half days give 3.
    QTest::newRow("half a day") << day / 2 << qint64(1);
    QTest::newRow("just under half") << day / 2 - 1 << qint64(0);
    QTest::newRow("two and a half") << 5 * day / 2 << qint64(3);
    QTest::newRow("minus half a day") << -day / 2 << qint64(-1);
    QTest::newRow("zero") << qint64(0) << qint64(0);
}

void TestSprintReport::roundedDays_halves_awayFromZero()
{
    QFETCH(qint64, msecs);
    QFETCH(qint64, days);
    QCOMPARE(roundedDays(msecs), days);
}

QTEST_GUILESS_MAIN(TestSprintReport)
#include "tst_sprintreport.moc"

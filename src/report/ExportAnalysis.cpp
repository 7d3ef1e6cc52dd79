#include "ExportAnalysis.h"

#include "CsvRecordStream.h"
#include "CsvScanner.h"
#include "CsvSplitPoint.h"
#include "DayCounts.h"
#include "ExportLaterPart.h"
#include "ExportTakenParts.h"
#include "Log.h"
#include "TwoTasks.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <numeric>
#include <span>
#include <vector>

namespace {

// More bars than this make a histogram hard to read; wider bars are used instead.
constexpr qint64 kMostBars = 20;
// Rows are ordered and their days sorted by counting while no span is this many days long; a
// longer one, from dates far apart, has them sorted by comparison.
constexpr qint64 kMostCountedPlaces = qint64(1) << 16;
// Reports of fewer rows take less time to finish than a thread takes to start.
constexpr qsizetype kLeastRowsSideBySide = qsizetype(1) << 14;
// No issue's record is shorter than this, which bounds a guess from a sample of short records.
constexpr qint64 kShortestRecord = 16;

qsizetype titleIndex(const CsvFields &titles, QByteArrayView title)
{
    for (qsizetype i = 0; i < std::ssize(titles); ++i) {
        if (CsvScanner::fieldText(titles[i]) == title)
            return i;
    }
    return -1;
}

QByteArrayView fieldAt(const CsvFields &fields, qsizetype index)
{
    return index >= 0 && index < std::ssize(fields) ? fields[index] : QByteArrayView();
}

// Where a row stands among the slowest first: its days, else below every span.
qint64 slownessOf(const ReportIssue &issue)
{
    return issue.span == ReportIssue::Span::Days   ? qint64(issue.days)
           : issue.span == ReportIssue::Span::Open ? qint64(-1)
                                                   : qint64(-2);
}

QList<qint32> sortedSlowestFirst(const QList<ReportIssue> &rows)
{
    QList<qint32> order(rows.size());
    std::iota(order.begin(), order.end(), qint32(0));
    // Ties by row rather than a stable sort, which would want room for half the order again.
    std::sort(order.begin(), order.end(), [&rows](qint32 a, qint32 b) {
        const qint64 aRank = slownessOf(rows[a]);
        const qint64 bRank = slownessOf(rows[b]);
        return aRank != bRank ? aRank > bRank : a < b;
    });
    return order;
}

// A row's place in the slowest-first order, counted from the end: 0 for a row without a span, 1
// for an open issue, 2 and up for a span of days.
qint64 placeOf(const ReportIssue &issue)
{
    return slownessOf(issue) + 2;
}

// How many rows a stretch of rows holds of each kind, and at each place while the places are few
// enough to count (else places is empty and countable false).
struct SpanCounts
{
    qsizetype done = 0;
    qsizetype open = 0;
    qsizetype unusable = 0;
    std::vector<qsizetype> places;
    bool countable = true;

    void count(const ReportIssue &issue)
    {
        switch (issue.span) {
        case ReportIssue::Span::Days:
            ++done;
            break;
        case ReportIssue::Span::Open:
            ++open;
            break;
        case ReportIssue::Span::Unusable:
            ++unusable;
            break;
        }
        if (!countable)
            return;
        const auto place = static_cast<size_t>(placeOf(issue));
        if (place >= static_cast<size_t>(kMostCountedPlaces)) {
            countable = false;
            places = {};
            return;
        }
        if (place >= places.size())
            places.resize(place + 1, 0);
        ++places[place];
    }

    void add(const SpanCounts &other)
    {
        done += other.done;
        open += other.open;
        unusable += other.unusable;
        countable = countable && other.countable;
        if (!countable) {
            places = {};
            return;
        }
        places.resize(std::max(places.size(), other.places.size()), 0);
        for (size_t place = 0; place < other.places.size(); ++place)
            places[place] += other.places[place];
    }
};

// Slowest first, then open issues, then those without a span; ties in the export's order. Spans
// are whole days over a short range, so the rows counted into one place per day are laid out in
// one pass, in the export's order within a day: this gives where each place's rows begin, the
// highest place first, past those that rows counted in before (if any) take.
std::vector<qsizetype> placeStarts(const SpanCounts &counts, const SpanCounts *before)
{
    std::vector<qsizetype> start(counts.places.size(), 0);
    qsizetype next = 0;
    for (size_t place = counts.places.size(); place-- > 0;) {
        start[place] = next + (before && place < before->places.size() ? before->places[place] : 0);
        next += counts.places[place];
    }
    return start;
}

// Puts the rows from first to end in the order at their places' starts.
void layOut(const QList<ReportIssue> &rows, qint32 first, qint32 end, std::vector<qsizetype> starts,
            qint32 *order)
{
    for (qint32 row = first; row < end; ++row)
        order[starts[static_cast<size_t>(placeOf(rows[row]))]++] = row;
}

// The bars over days sorted from the shortest: each bar's days end where the next's begin.
// upTo(day) tells how many of the days are at most day.
template<typename Sorted, typename UpTo>
QList<HistogramBin> histogramOf(const Sorted &days, const UpTo &upTo)
{
    if (days.isEmpty())
        return {};
    const qint64 low = days[0];
    const qint64 high = days[days.size() - 1];
    const qint64 width = (high - low) / kMostBars + 1;
    QList<HistogramBin> bins;
    qsizetype before = 0;
    for (qint64 from = low; from <= high; from += width) {
        const qsizetype upToEnd = upTo(from + width - 1);
        bins.append({from, from + width - 1, upToEnd - before});
        before = upToEnd;
    }
    return bins;
}

// The histogram and statistics of the rows' spans of days: from how many there are of each day
// while the days are few enough to count, else from the days sorted.
void workOutStatistics(SprintReport &report, const SpanCounts &counts)
{
    if (counts.countable) {
        // The places of spans of days begin at 2, for 0 days.
        const auto places = std::span(counts.places);
        const DayCounts days(0, places.subspan(std::min<size_t>(2, places.size())));
        report.histogram = histogramOf(days, [&days](qint64 day) { return days.countUpTo(day); });
        report.statistics = SpanStatistics::ofCounts(days);
        return;
    }
    QList<qint64> days;
    days.reserve(counts.done);
    for (const ReportIssue &issue : std::as_const(report.rows)) {
        if (issue.span == ReportIssue::Span::Days)
            days.append(issue.days);
    }
    std::sort(days.begin(), days.end());
    report.histogram = histogramOf(days, [&days](qint64 day) {
        return std::upper_bound(days.cbegin(), days.cend(), day) - days.cbegin();
    });
    report.statistics = SpanStatistics::ofSorted(days);
}

ReportIssue::Span spanOf(std::optional<qint64> started, std::optional<qint64> ended, bool open,
                         qint32 &days)
{
    if (!started)
        return ReportIssue::Span::Unusable;
    if (open)
        return ReportIssue::Span::Open;
    if (!ended || *ended < *started)
        return ReportIssue::Span::Unusable;
    days = static_cast<qint32>(roundedDays(*ended - *started));
    return ReportIssue::Span::Days;
}

// Does both, side by side for a report of enough rows to repay starting a thread.
void bothAtOnce(qsizetype rows, const std::function<void()> &first,
                const std::function<void()> &second)
{
    if (rows >= kLeastRowsSideBySide) {
        TwoTasks::run(first, second);
        return;
    }
    first();
    second();
}

// What measuring a stretch of rows counted: their spans, and the dates of each column.
struct Measures
{
    SpanCounts spans;
    DateColumn::Readings starts;
    DateColumn::Readings ends;

    void add(const Measures &other)
    {
        spans.add(other.spans);
        starts.add(other.starts);
        ends.add(other.ends);
    }
};

// Gives each row its span, the first being the dates' row firstRow. The dates are read a block
// at a time, both columns' blocks together small enough to stay in the cache.
Measures measureRows(std::span<ReportIssue> rows, qsizetype firstRow, const DateColumn &starts,
                     const DateColumn &ends)
{
    constexpr size_t kBlock = 1024;
    Measures measures;
    std::array<qint64, kBlock> started{};
    std::array<qint64, kBlock> ended{};
    for (size_t at = 0; at < rows.size(); at += kBlock) {
        const size_t count = std::min(kBlock, rows.size() - at);
        const auto row = firstRow + static_cast<qsizetype>(at);
        starts.instantsOf(row, std::span(started).first(count), measures.starts);
        ends.instantsOf(row, std::span(ended).first(count), measures.ends);
        for (size_t i = 0; i < count; ++i) {
            ReportIssue &issue = rows[at + i];
            issue.span = spanOf(DateColumn::dateOf(started[i]), DateColumn::dateOf(ended[i]),
                                DateColumn::isBlank(ended[i]), issue.days);
            measures.spans.count(issue);
        }
    }
    return measures;
}

// The first half of the rows, which one thread takes while another takes the rest.
std::span<ReportIssue> firstHalfOf(QList<ReportIssue> &rows)
{
    return std::span(rows.data(), static_cast<size_t>(rows.size() / 2));
}

// Gives every row its span, each thread half of them, as each row is measured on its own; what
// was counted in each half.
std::pair<Measures, Measures> measuredRows(QList<ReportIssue> &rows, const DateColumn &starts,
                                           const DateColumn &ends)
{
    const std::span<ReportIssue> firstHalf = firstHalfOf(rows);
    const std::span<ReportIssue> laterHalf(rows.data() + firstHalf.size(),
                                           static_cast<size_t>(rows.size()) - firstHalf.size());
    std::pair<Measures, Measures> measures;
    bothAtOnce(
        rows.size(), [&] { measures.first = measureRows(firstHalf, 0, starts, ends); },
        [&] {
            measures.second =
                measureRows(laterHalf, static_cast<qsizetype>(firstHalf.size()), starts, ends);
        });
    return measures;
}

// The report of a file that could not be read to its end, with a log line that says why.
SprintReport unreadable(const QString &failedStep, const QString &path, const QString &error)
{
    logLine(QStringLiteral("Sprint report: could not %1 %2: %3").arg(failedStep, path, error));
    SprintReport report;
    report.outcome = SprintReport::Outcome::Unreadable;
    report.readError = error;
    return report;
}

} // namespace

SprintReport ExportAnalysis::ofData(QByteArrayView data)
{
    CsvScanner scanner(CsvScanner::withoutByteOrderMark(data));
    ExportAnalysis analysis;
    CsvFields fields;
    if (scanner.nextRecord(fields))
        analysis.addHeader(fields);
    scanner.keepOnly(analysis.fieldsRead());
    while (scanner.nextRecord(fields))
        analysis.addRecord(fields);
    return analysis.finish();
}

std::optional<SprintReport> ExportAnalysis::ofFile(const QString &path, const Progress &progress,
                                                   qint64 splitNear, qint64 takeOverNear)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(QStringLiteral("open"), path, file.errorString());
    const qint64 total = file.size();
    CsvRecordStream stream(file);
    ExportAnalysis analysis;
    CsvFields fields;
    if (stream.nextRecord(fields))
        analysis.addHeader(fields);
    stream.keepOnly(analysis.fieldsRead());
    if (splitNear == kSplitLargeFiles)
        splitNear = total >= kLeastSplitSize ? total / 2 : kOneThread;
    const qint64 split = splitNear < 0 ? -1
                                       : CsvSplitPoint::likelyRecordStartInFile(
                                             path, std::max(splitNear, stream.bytesScanned()));
    // Progress never goes back, though this thread may read the later part's bytes again.
    qint64 lastRead = -1;
    qint64 reported = 0;
    bool stopped = false;
    const auto tell = [&](qint64 read) {
        if (read != lastRead) {
            lastRead = read;
            reported = std::clamp(read, reported, total);
            stopped = !progress(reported, total);
        }
        return !stopped;
    };
    // Until the later part's records are taken, the rest of the file is this thread's to read.
    Stop stop = Stop::PastLimit;
    if (split >= 0) {
        const ExportAnalysis titled = analysis;
        const qint64 takeOver =
            takeOverNear < 0
                ? -1
                : CsvSplitPoint::likelyRecordStartInFile(path, std::max(takeOverNear, split));
        ExportLaterPart later(path, split, titled,
                              takeOver < 0 ? ExportLaterPart::kFileEnd : takeOver);
        ExportTakenParts taken(path, total, split, titled);
        const auto laterRead = [&] { return later.bytesRead() + taken.bytesRead(); };
        stop = analysis.addRecords(stream, total, later.isRunning() ? split : -1, [&](qint64 read) {
            return tell(std::min(read, split) + laterRead());
        });
        if (stop == Stop::AtLimit) {
            const auto toldTaken = [&](qint64) { return tell(split + laterRead()); };
            if (!(takeOver < 0 ? taken.takeOver(later, toldTaken)
                               : taken.takeFrom(takeOver, toldTaken)))
                return std::nullopt;
            auto rest = later.result([&](qint64) { return tell(split + laterRead()); });
            if (stopped || !tell(split + laterRead()))
                return std::nullopt;
            const qint64 joined = taken.appendTo(analysis, std::move(rest), later.end());
            return joined == total ? analysis.finish() : analysis.finishFrom(path, joined, tell);
        }
    }
    if (stop == Stop::PastLimit)
        stop = analysis.addRecords(stream, total, -1, tell);
    if (stop == Stop::Stopped)
        return std::nullopt;
    if (stream.failed())
        return unreadable(QStringLiteral("read"), path, file.errorString());
    return analysis.finish();
}

std::optional<SprintReport> ExportAnalysis::finishFrom(const QString &path, qint64 start,
                                                       const std::function<bool(qint64)> &tell)
{
    bool stopped = false;
    QString error;
    const qint64 end = addPart(
        path, start, ExportLaterPart::kFileEnd,
        [&](qint64 read) {
            stopped = !tell(start + read);
            return !stopped;
        },
        &error);
    if (stopped)
        return std::nullopt;
    if (end < 0)
        return unreadable(QStringLiteral("read"), path, error);
    return finish();
}

qint64 ExportAnalysis::addPart(const QString &path, qint64 start, qint64 end,
                               const std::function<bool(qint64 read)> &told, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(start)) {
        if (error)
            *error = file.errorString();
        return -1;
    }
    CsvRecordStream stream(file);
    stream.startInsideFile();
    stream.keepOnly(fieldsRead());
    const qint64 total = file.size() - start;
    Stop stop = addRecords(stream, total, end < file.size() ? end - start : -1, told);
    if (stop == Stop::PastLimit)
        stop = addRecords(stream, total, -1, told);
    if (stop == Stop::Stopped || stream.failed()) {
        if (error)
            *error = file.errorString();
        return -1;
    }
    return start + stream.bytesScanned();
}

ExportAnalysis::Stop ExportAnalysis::addRecords(CsvRecordStream &stream, qint64 total, qint64 limit,
                                                const std::function<bool(qint64 read)> &told)
{
    CsvFields fields;
    qint64 toldRead = -1;
    for (;;) {
        if (limit >= 0 && stream.bytesScanned() >= limit)
            return stream.bytesScanned() == limit ? Stop::AtLimit : Stop::PastLimit;
        if (!stream.nextRecord(fields))
            return Stop::AtEnd;
        addRecord(fields);
        // The report's lists grow with every issue; made to measure, they are never copied into
        // larger ones, whose old copies would stay resident as holes in the heap.
        expectIssuesOf(stream.bytesScanned(), total);
        // Told once for each piece read rather than for each record.
        if (stream.bytesRead() != toldRead) {
            toldRead = stream.bytesRead();
            if (!told(toldRead))
                return Stop::Stopped;
        }
    }
}

void ExportAnalysis::addHeader(const CsvFields &titles)
{
    mKeyColumn = titleIndex(titles, "Issue key");
    mSummaryColumn = titleIndex(titles, "Summary");
    // The first "Created" decides, as it does for the work-days formula.
    mStartColumn = titleIndex(titles, "Created");
    placeFieldsRead();
    if (mStartColumn < 0) {
        mReport.outcome = SprintReport::Outcome::NoCreatedColumn;
        return;
    }
    mReport.startTitle = QString::fromUtf8(CsvScanner::fieldText(titles[mStartColumn]));
    if (mStartColumn + 1 >= std::ssize(titles)) {
        mReport.outcome = SprintReport::Outcome::NoColumnAfterCreated;
        return;
    }
    mReport.endTitle = QString::fromUtf8(CsvScanner::fieldText(titles[mStartColumn + 1]));
    mStartDates = DateColumn(mReport.startTitle);
    mEndDates = DateColumn(mReport.endTitle);
    mReport.outcome = SprintReport::Outcome::Ready;
}

void ExportAnalysis::placeFieldsRead()
{
    const QList<qsizetype> read = fieldsRead();
    const QList<qsizetype> places = CsvScanner::placesOf(read);
    const auto placeOf = [&](qsizetype column) {
        const qsizetype at = column < 0 ? -1 : read.indexOf(column);
        return at < 0 ? qsizetype(-1) : places[at];
    };
    mKeyPlace = placeOf(mKeyColumn);
    mSummaryPlace = placeOf(mSummaryColumn);
    mStartPlace = placeOf(mStartColumn);
    mEndPlace = placeOf(mStartColumn < 0 ? -1 : mStartColumn + 1);
}

QList<qsizetype> ExportAnalysis::fieldsRead() const
{
    QList<qsizetype> read;
    for (const qsizetype column : {mKeyColumn, mSummaryColumn}) {
        if (column >= 0)
            read.append(column);
    }
    if (mStartColumn >= 0)
        read << mStartColumn << mStartColumn + 1;
    return read;
}

void ExportAnalysis::makeRoomFor(qint64 scanned, qint64 total)
{
    const qsizetype sofar = mReport.rows.size();
    if (sofar == 0)
        return;
    mRoomMade = true;
    // A quarter more, for records shorter than those seen; never more than the shortest records
    // could make.
    const qint64 guess = sofar * total / scanned;
    const auto issues =
        static_cast<qsizetype>(std::min(guess + guess / 4, total / kShortestRecord));
    const qsizetype textPerIssue = mTexts.size() / sofar;
    mReport.rows.reserve(issues);
    mTexts.reserve(issues * (textPerIssue + textPerIssue / 4 + 1));
    mStartDates.reserve(issues);
    mEndDates.reserve(issues);
}

void ExportAnalysis::addRecord(const CsvFields &fields)
{
    if (CsvScanner::isBlank(fields))
        return;
    ++mReport.issues;
    if (mReport.outcome != SprintReport::Outcome::Ready)
        return;
    ReportIssue issue;
    const ShownTexts::Place texts = mTexts.rowStart();
    issue.textBlock = texts.block;
    issue.textAt = texts.at;
    issue.keySize = mTexts.append(fieldAt(fields, mKeyPlace));
    issue.summarySize = mTexts.append(fieldAt(fields, mSummaryPlace));
    mStartDates.addField(fieldAt(fields, mStartPlace), mStartText);
    mEndDates.addField(fieldAt(fields, mEndPlace), mEndText);
    mReport.rows.append(issue);
}

bool ExportAnalysis::append(ExportAnalysis &&later)
{
    if (!mTexts.canAppend(later.mTexts) || !mStartDates.canAppend(later.mStartDates) ||
        !mEndDates.canAppend(later.mEndDates))
        return false;
    mReport.issues += later.mReport.issues;
    // Only the rows are copied: the texts and the dates' values are taken over as they are.
    const quint16 firstBlock = mTexts.append(std::move(later.mTexts));
    const qsizetype rowsBefore = mReport.rows.size();
    mReport.rows.append(later.mReport.rows);
    later.mReport.rows = QList<ReportIssue>();
    for (auto issue = mReport.rows.begin() + rowsBefore; issue != mReport.rows.end(); ++issue)
        issue->textBlock += firstBlock;
    mStartDates.append(std::move(later.mStartDates));
    mEndDates.append(std::move(later.mEndDates));
    return true;
}

// The dates mean what their whole columns say, so they are read once every record is in.
void ExportAnalysis::resolveDates()
{
    const QLocale preferred;
    const DateColumn::Order startOrder = mStartDates.evidence();
    mStartDates.resolve(preferred, mEndDates.evidence());
    mEndDates.resolve(preferred, startOrder);
}

SprintReport ExportAnalysis::finish()
{
    mReport.rowTexts = mTexts.take();
    resolveDates();
    const std::pair<Measures, Measures> halves = measuredRows(mReport.rows, mStartDates, mEndDates);
    Measures measures = halves.first;
    measures.add(halves.second);
    mStartDates.noteReadings(measures.starts);
    mEndDates.noteReadings(measures.ends);
    mReport.notes = mStartDates.notes() + mEndDates.notes();
    const SpanCounts &counts = measures.spans;
    mReport.done = counts.done;
    mReport.open = counts.open;
    mReport.unusable = counts.unusable;
    // The rows hold their spans now; the room goes to the order and the statistics.
    mStartDates = DateColumn();
    mEndDates = DateColumn();
    const qsizetype rows = mReport.rows.size();
    if (!counts.countable) {
        bothAtOnce(
            rows, [&] { mReport.slowestFirst = sortedSlowestFirst(mReport.rows); },
            [&] { workOutStatistics(mReport, counts); });
        return std::move(mReport);
    }
    // Each thread lays out the rows of the half it measured, those of the later half after the
    // first half's of the same place.
    mReport.slowestFirst = QList<qint32>(rows);
    qint32 *const order = mReport.slowestFirst.data();
    const auto half = static_cast<qint32>(firstHalfOf(mReport.rows).size());
    bothAtOnce(
        rows, [&] { layOut(mReport.rows, 0, half, placeStarts(counts, nullptr), order); },
        [&] {
            layOut(mReport.rows, half, static_cast<qint32>(rows),
                   placeStarts(counts, &halves.first.spans), order);
        });
    workOutStatistics(mReport, counts);
    return std::move(mReport);
}

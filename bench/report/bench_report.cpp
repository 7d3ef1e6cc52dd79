// The sprint report's analysis, in one run: a 1,000-issue export of 78 columns (the size Jira's CSV
// export stops at) in under 20 ms; a 100 MB export file in at most twice a bare memchr line count
// of it (read a mebibyte at a time, as the analysis reads), with a plain QFile::readAll beside
// them, and peak memory beyond what was resident before at most half the file; and an event loop
// that, while the loader analyses that file on its worker thread, never waits 100 ms or more.
// Exits non-zero when a goal is missed.
#include "ExportAnalysis.h"
#include "JiraExportShape.h"
#include "PeakMemory.h"
#include "SprintReportLoader.h"
#include "TemporaryHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kSmallIssues = 1000;
constexpr qsizetype kLargeSize = 100 * 1000 * 1000;
constexpr int kSmallRounds = 21;
constexpr int kLargeRounds = 5;

// The columns of Jira's export of all fields: "Created" past column Z.
struct ExportShape
{
    QByteArray header;
    qsizetype columns = 0;
    qsizetype created = 0;
};

ExportShape jiraShape()
{
    ExportShape shape;
    shape.header = "\xEF\xBB\xBF" + jiraShapedHeader(shape.created) + "\r\n";
    shape.columns = shape.header.count(',') + 1;
    return shape;
}

// One issue the way Jira writes it: quoted texts with commas and line breaks, its dates in the
// default export format, most custom fields empty.
QByteArray issue(const ExportShape &shape, int n)
{
    QByteArrayList fields(shape.columns);
    const QByteArray number = QByteArray::number(n);
    fields[0] = "\"Summary of issue " + number + ", with a comma\"";
    fields[1] = "ABC-" + number;
    fields[2] = QByteArray::number(10000 + n);
    fields[4] = "Story";
    fields[5] = n % 5 == 0 ? "In Progress" : "Done";
    fields[11] = "Major";
    fields[13] = "dev.ana";
    fields[shape.created - 1] = "\"As a user I want the export to be fast.\r\nSteps:\r\n1. "
                                "\"\"Export\"\", then wait.\r\n2. Look at the numbers.\"";
    const int day = 1 + n % 20;
    fields[shape.created] = QByteArray::number(day).rightJustified(2, '0') + "/Feb/20 9:15 AM";
    // The column after "Created", which the report measures to.
    fields[shape.created + 1] =
        n % 5 == 0 ? QByteArray()
                   : QByteArray::number(day + n % 8).rightJustified(2, '0') + "/Mar/20 4:40 PM";
    return fields.join(',') + "\r\n";
}

QByteArray exportOf(int issues)
{
    const ExportShape shape = jiraShape();
    QByteArray body = shape.header;
    for (int n = 0; n < issues; ++n)
        body += issue(shape, n);
    return body;
}

QByteArray exportOfSize(qsizetype size)
{
    const ExportShape shape = jiraShape();
    QByteArray body = shape.header;
    body.reserve(size + 4096);
    for (int n = 0; body.size() < size; ++n)
        body += issue(shape, n);
    return body;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double smallAnalysisMs(const QByteArray &body)
{
    std::vector<double> times;
    for (int round = 0; round < kSmallRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const SprintReport report = ExportAnalysis::ofData(body);
        times.push_back(elapsedMs(timer));
        if (report.issues != kSmallIssues)
            return -1;
    }
    return median(times);
}

double readAllMs(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.readAll().size() != file.size())
        return -1;
    return elapsedMs(timer);
}

// The floor: every byte read once and looked at once.
double memchrLinesMs(const QString &path)
{
    constexpr qsizetype kPiece = qsizetype(1) << 20;
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    std::vector<char> piece(kPiece);
    qint64 lines = 0;
    qint64 got = 0;
    while ((got = file.read(piece.data(), kPiece)) > 0) {
        const char *at = piece.data();
        const char *const end = at + got;
        while ((at = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at))))) {
            ++lines;
            ++at;
        }
    }
    return lines > 0 ? elapsedMs(timer) : -1;
}

// The longest the event loop waited for its turn while the loader analysed the file.
double longestEventWaitMs(const QString &path)
{
    SprintReportLoader loader;
    QEventLoop loop;
    QObject::connect(&loader, &SprintReportLoader::loaded, &loop, &QEventLoop::quit);
    QTimer tick;
    tick.setInterval(5);
    QElapsedTimer sinceTick;
    double longest = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, elapsedMs(sinceTick));
        sinceTick.restart();
    });
    loader.load(path, {}, {});
    sinceTick.start();
    tick.start();
    loop.exec();
    // The report's arrival is part of the wait.
    return std::max(longest, elapsedMs(sinceTick));
}

struct FileAnalysis
{
    double ms = -1;
    qint64 extraKilobytes = -1;
    qsizetype issues = 0;
};

FileAnalysis analyseFile(const QString &path)
{
    PeakMemory::reset();
    const qint64 baseline = PeakMemory::residentKilobytes();
    QElapsedTimer timer;
    timer.start();
    const auto report = ExportAnalysis::ofFile(path, [](qint64, qint64) { return true; });
    FileAnalysis analysis{elapsedMs(timer), PeakMemory::peakKilobytes() - baseline,
                          report ? report->issues : 0};
    return analysis;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    const double smallMs = smallAnalysisMs(exportOf(kSmallIssues));
    const bool smallMet = smallMs >= 0 && smallMs < 20;
    out << "1,000 issues, " << jiraShape().columns << " columns (median of " << kSmallRounds
        << "): " << smallMs << " ms (goal < 20)\n";

    TemporaryHome home;
    const QString path = home.path() + QStringLiteral("/large.csv");
    qsizetype fileSize = 0;
    {
        const QByteArray body = exportOfSize(kLargeSize);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size())
            return 2;
        fileSize = body.size();
    }
    std::vector<double> plain, floor, analysed;
    qint64 extraKilobytes = 0;
    qsizetype issues = 0;
    // Alternating, so that no side always meets a warm or a cold page cache.
    for (int round = 0; round < kLargeRounds; ++round) {
        if (round % 2 == 0) {
            plain.push_back(readAllMs(path));
            floor.push_back(memchrLinesMs(path));
        }
        const FileAnalysis analysis = analyseFile(path);
        analysed.push_back(analysis.ms);
        extraKilobytes = std::max(extraKilobytes, analysis.extraKilobytes);
        issues = analysis.issues;
        if (round % 2 == 1) {
            floor.push_back(memchrLinesMs(path));
            plain.push_back(readAllMs(path));
        }
    }
    const double plainMs = median(plain);
    const double floorMs = median(floor);
    const double analysedMs = median(analysed);
    const double waitMs = longestEventWaitMs(path);
    const qint64 fileKilobytes = fileSize / 1024;
    const bool timeMet = floorMs > 0 && analysedMs <= 2 * floorMs;
    const bool memoryMet = extraKilobytes >= 0 && extraKilobytes <= fileKilobytes / 2;
    const bool waitMet = waitMs < 100;
    out << "large export: " << fileKilobytes << " KiB, " << issues << " issues\n"
        << "memchr line count (median of " << floor.size() << "): " << floorMs << " ms\n"
        << "plain QFile::readAll (median of " << plain.size() << "): " << plainMs << " ms\n"
        << "analysis (median of " << kLargeRounds << "): " << analysedMs << " ms, "
        << analysedMs / floorMs << " x memchr (goal <= 2), " << analysedMs / plainMs
        << " x readAll\n"
        << "peak memory beyond the resident (worst round): " << extraKilobytes << " KiB, "
        << double(extraKilobytes) / double(fileKilobytes) << " of the file (goal <= 0.5)\n"
        << "longest event-loop wait while the loader analyses it: " << waitMs
        << " ms (goal < 100)\n";
    return smallMet && timeMet && memoryMet && waitMet ? 0 : 1;
}

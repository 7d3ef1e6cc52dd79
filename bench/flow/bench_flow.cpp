// The flow figures of 10,000 issues with 20 status changes each: the analysis (started, done,
// cycle days, percentiles, weekly throughput, aging work) in under 200 ms, and writing them to
// a new store in one refresh in under 1 s; medians of several rounds. Reading them back is
// reported beside. Exits non-zero when a goal is missed.
#include "FlowFigures.h"
#include "FlowStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

constexpr int kIssues = 10000;
// 10,000 issues with 20 changes each give 200,000 status changes.
constexpr int kChanges = 20;
// An odd count, so the median is the middle round: index 10 of 21.
constexpr int kAnalysisRounds = 21;
// Each store round writes to a file of its own, so every save meets an empty store.
constexpr int kStoreRounds = 5;
constexpr double kAnalysisGoalMs = 200;
constexpr double kStoreGoalMs = 1000;
constexpr qint64 kHour = 3600 * 1000;
// Site and query together name the rows that are saved and then read back.
const QString kSite = QStringLiteral("https://jira.example.com");
const QString kQuery = QStringLiteral("project = BENCH ORDER BY key");

// Work that goes back and forth between to do, progress, review and done, and ends done for
// two issues in three.
JiraHistoryDownload download()
{
    JiraHistoryDownload download;
    download.statuses = {
        {QStringLiteral("1"), QStringLiteral("To Do"), QStringLiteral("new")},
        {QStringLiteral("3"), QStringLiteral("In Progress"), QStringLiteral("indeterminate")},
        {QStringLiteral("4"), QStringLiteral("In Review"), QStringLiteral("indeterminate")},
        {QStringLiteral("5"), QStringLiteral("Done"), QStringLiteral("done")}};
    const QString path[] = {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("3"),
                            QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4"),
                            QStringLiteral("5")};
    constexpr qint64 kStart = 1577836800000; // 2020-01-01
    for (int n = 0; n < kIssues; ++n) {
        JiraIssueRecord issue;
        issue.key = QStringLiteral("BENCH-%1").arg(n + 1);
        issue.summary = QStringLiteral("Benchmark issue number %1").arg(n + 1);
        issue.createdMsecs = kStart + n * kHour;
        // Each issue starts in status 1, the from of its first change.
        QString status = QStringLiteral("1");
        for (int c = 0; c < kChanges; ++c) {
            // The path is entered at a point that shifts with the issue: for issue 0 the last
            // change, c = 19, goes to path[5], In Review; for issue 1 it goes to path[6], Done.
            const QString to = path[(c + n) % 7];
            // Change c falls (c + 1) * (n % 50 + 1) hours after creation: issue 0 changes every
            // hour, up to 20 h; issue 49 changes every 50 h, up to 1000 h. The change ids 100000 +
            // n * 20 + c never repeat, with issue 0 at 100000 to 100019 and issue 1 from 100020.
            issue.changes.append({issue.createdMsecs + (c + 1) * (n % 50 + 1) * kHour,
                                  QString::number(100000 + n * kChanges + c),
                                  QStringLiteral("status"), QStringLiteral("status"), status,
                                  QString(), to, QString()});
            status = to;
        }
        issue.statusId = status;
        // The issue's status and update time are those of its last change.
        issue.updatedMsecs = issue.changes.constLast().atMsecs;
        download.memberKeys.append(issue.key);
        download.issues.append(std::move(issue));
    }
    return download;
}

// For an even count this takes the upper of the two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const JiraHistoryDownload data = download();
    const StatusRoles roles = StatusRoles::byCategory(data.statuses);
    const QTimeZone zone("Europe/Berlin");
    // The last issue is created 9,999 h after the start and changes for at most 1,000 h more,
    // about 458 days in all, so every creation and change falls within these two years.
    const FlowPeriod period = FlowPeriod::ofDays(QDate(2020, 1, 1), QDate(2021, 12, 31), zone);
    const qint64 now = 1640995200000; // 2022-01-01

    std::vector<double> analysis;
    qsizetype done = 0;
    for (int round = 0; round < kAnalysisRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const FlowFigures figures = FlowFigures::of(data.issues, roles, period, now, zone);
        analysis.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        // Overwritten each round, so the last round's count is the one reported.
        done = figures.done.size();
    }

    QTemporaryDir folder;
    std::vector<double> storing;
    std::vector<double> reading;
    for (int round = 0; round < kStoreRounds; ++round) {
        QString error;
        const auto store =
            FlowStore::open(folder.filePath(QStringLiteral("flow-%1.sqlite").arg(round)), &error);
        if (!store) {
            out << "The store could not be opened: " << error << Qt::endl;
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        if (!store->save({kSite, kQuery, now, data}, &error)) {
            out << "The store could not be written: " << error << Qt::endl;
            return 1;
        }
        storing.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        // Restarted so that the read time leaves out the save.
        timer.restart();
        const qsizetype read = store->issues(kSite, kQuery).size();
        reading.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        // A short read ends the run with 1, even when both goals are met.
        if (read != kIssues) {
            out << "The store gave back " << read << " issues of " << kIssues << Qt::endl;
            return 1;
        }
    }

    const double analysed = median(analysis);
    const double stored = median(storing);
    out << kIssues << " issues x " << kChanges << " status changes (" << done << " done)\n"
        << "analysis: median " << analysed << " ms (goal < " << kAnalysisGoalMs << " ms)\n"
        << "store, one refresh into a new file: median " << stored << " ms (goal < " << kStoreGoalMs
        << " ms)\n"
        << "read back from the store: median " << median(reading) << " ms" << Qt::endl;
    // Both medians must be strictly below their goals; the read time is only reported.
    return analysed < kAnalysisGoalMs && stored < kStoreGoalMs ? 0 : 1;
}

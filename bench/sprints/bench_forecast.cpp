// The Monte Carlo forecast: 10,000 trials drawn from 26 past sprints, for "how many sprints for
// 120 items" and "how many items in 6 sprints", goal under 50 ms each; medians of several rounds.
// Exits non-zero when a goal is missed.
#include "SprintForecast.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int kRounds = 21;
constexpr double kGoalMs = 50;
// Half a year of sprints, a team that completes 2 to 14 items.
const QList<qint64> kPast{7, 4, 9, 6, 2,  8, 5, 11, 6, 7, 3, 9,  14,
                          6, 8, 5, 7, 10, 4, 6, 9,  8, 5, 7, 12, 6};

double medianMs(const std::function<qint64(quint32)> &run)
{
    std::vector<double> times;
    qint64 sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        sink += run(static_cast<quint32>(round + 1));
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // Keeps the answers alive, so that no round is optimised away.
    if (sink < 0)
        QTextStream(stdout) << sink;
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const double periodsMs =
        medianMs([](quint32 seed) { return SprintForecast(kPast, seed).periodsFor(120)->at85; });
    const double itemsMs =
        medianMs([](quint32 seed) { return SprintForecast(kPast, seed).itemsIn(6)->at85; });
    out << "forecast, 10000 trials over 26 sprints: sprints for 120 items " << periodsMs
        << " ms, items in 6 sprints " << itemsMs << " ms (goal under " << kGoalMs << " ms)\n";
    const bool met = periodsMs < kGoalMs && itemsMs < kGoalMs;
    out << (met ? "goal met\n" : "GOAL MISSED\n");
    return met ? 0 : 1;
}

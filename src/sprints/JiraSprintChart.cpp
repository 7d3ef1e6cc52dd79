/*
 * Builds a JiraSprintChart from the JSON of Jira's sprint report. It reads the sprint's id, name,
 * state and dates, and the issue keys of its four lists along with any current estimates. It also
 * reads the set of keys added during the sprint. Text that is not JSON, or that lacks the contents
 * or sprint object, gives none with a reason in error.
 */
#include "JiraSprintChart.h"

#include "AgileDates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

std::optional<double> estimateOf(const QJsonObject &issue)
{
    // Each missing level reads as an empty object, so an issue without an estimate ends with an
    // undefined value and gives none.
    const QJsonValue value = issue.value(QLatin1String("currentEstimateStatistic"))
                                 .toObject()
                                 .value(QLatin1String("statFieldValue"))
                                 .toObject()
                                 .value(QLatin1String("value"));
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

QStringList keysOf(const QJsonObject &contents, const char *list, JiraSprintChart &chart)
{
    QStringList keys;
    const QJsonArray issues = contents.value(QLatin1String(list)).toArray();
    for (const QJsonValue &value : issues) {
        const QJsonObject issue = value.toObject();
        const QString key = issue.value(QLatin1String("key")).toString();
        // Entries without a key are dropped, so they get neither a place in a list nor an
        // estimate.
        if (key.isEmpty())
            continue;
        keys.append(key);
        if (const auto points = estimateOf(issue))
            chart.pointsNow.insert(key, *points);
    }
    return keys;
}

std::optional<qint64> dateOf(const QJsonObject &sprint, const QString &name, const QTimeZone &zone)
{
    // "startDate" becomes "isoStartDate"; name must not be empty.
    const QString iso = QStringLiteral("iso") + name.at(0).toUpper() + name.mid(1);
    return AgileDates::sprintReportInstant(sprint.value(iso).toString(),
                                           sprint.value(name).toString(), zone);
}

} // namespace

QStringList JiraSprintChart::keys() const
{
    QStringList all = completed + notCompleted + punted + completedElsewhere;
    // The first occurrence is kept, so an issue in two lists stays where the earlier list puts it.
    all.removeDuplicates();
    return all;
}

std::optional<JiraSprintChart> JiraSprintChart::read(const QByteArray &json,
                                                     const QTimeZone &displayZone, QString *error)
{
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    const QJsonObject contents = object.value(QLatin1String("contents")).toObject();
    const QJsonObject sprint = object.value(QLatin1String("sprint")).toObject();
    if (contents.isEmpty() || sprint.isEmpty()) {
        *error = QStringLiteral("no sprint report (neither contents nor sprint)");
        return std::nullopt;
    }
    JiraSprintChart chart;
    // A sprint without an id reads as 0.
    chart.sprintId = sprint.value(QLatin1String("id")).toInteger(0);
    chart.name = sprint.value(QLatin1String("name")).toString();
    chart.state = sprint.value(QLatin1String("state")).toString();
    chart.startMsecs = dateOf(sprint, QStringLiteral("startDate"), displayZone);
    chart.endMsecs = dateOf(sprint, QStringLiteral("endDate"), displayZone);
    chart.completeMsecs = dateOf(sprint, QStringLiteral("completeDate"), displayZone);
    chart.completed = keysOf(contents, "completedIssues", chart);
    chart.notCompleted = keysOf(contents, "issuesNotCompletedInCurrentSprint", chart);
    chart.punted = keysOf(contents, "puntedIssues", chart);
    chart.completedElsewhere = keysOf(contents, "issuesCompletedInAnotherSprint", chart);
    const QJsonObject added =
        contents.value(QLatin1String("issueKeysAddedDuringSprint")).toObject();
    for (auto it = added.constBegin(); it != added.constEnd(); ++it) {
        // A value that is not a boolean counts as added; only an explicit false leaves a key out.
        if (it.value().toBool(true))
            chart.addedDuringSprint.insert(it.key());
    }
    return chart;
}

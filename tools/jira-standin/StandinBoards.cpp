/*
 * Answers three Jira-like GET routes, the board list, a board's sprints and the greenhopper sprint
 * report, from the fixed tables kBoards, kSprints and kReports. addRoutes binds each route to a
 * lambda that answers 401 without a session and otherwise reads the shape (Cloud or Server) on
 * every request, so a change of shape applies from the next call. The list routes build every
 * object, then cut one page out with page(). Dates are kept as UTC text and turned into each
 * shape's form only when written. Errors use Jira's body of errorMessages and errors.
 */
#include "StandinBoards.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTimeZone>
#include <QUrlQuery>

#include <algorithm>

namespace {

using StandinRest::Shape;

struct Board
{
    int id;
    const char *name;
    const char *type;
};

// The three date fields are either empty or parseable by utc(); an empty one leaves its key out of
// both the sprint list and the report.
struct Sprint
{
    int id;
    const char *name;
    const char *state;
    // UTC, yyyy-MM-dd HH:mm; empty where the sprint has none.
    const char *start;
    const char *end;
    const char *complete;
};

// Issue keys per report section; added feeds issueKeysAddedDuringSprint, where a key may also
// appear in another section.
struct SprintReport
{
    int sprintId;
    QStringList completed;
    QStringList notCompleted;
    QStringList punted;
    QStringList added;
};

const Board kBoards[] = {
    {1, "ABC board", "scrum"}, {2, "ABC support", "kanban"}, {3, "ABC planning", "scrum"}};

// Only board 1 lists these, because sprints() admits sprints for that board alone.
const Sprint kSprints[] = {
    {1, "ABC Sprint 1", "closed", "2020-01-13 09:00", "2020-01-24 17:00", "2020-01-24 17:00"},
    {2, "ABC Sprint 2", "closed", "2020-01-27 09:00", "2020-02-07 17:00", "2020-02-07 16:00"},
    {3, "ABC Sprint 3", "active", "2020-02-24 09:00", "2020-03-06 17:00", ""},
    {4, "ABC Sprint 4", "future", "", "", ""},
};

// As Jira reports the two closed sprints of StandinHistories' issues.
const SprintReport kReports[] = {
    {1, {}, {"ABC-102"}, {"ABC-101"}, {"ABC-102"}},
    {2, {"ABC-102", "ABC-103"}, {}, {"ABC-101"}, {"ABC-101", "ABC-103"}},
};

// Serializes compactly with the status given; any status other than 200 must be passed explicitly.
HttpResponse json(const QJsonObject &object, int status = 200)
{
    return HttpResponse("application/json;charset=UTF-8",
                        QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

// Example: errorAnswer(404, "Not found.") gives {"errorMessages":["Not found."],"errors":{}} with
// status 404.
HttpResponse errorAnswer(int status, const QString &message)
{
    return json(QJsonObject{{QStringLiteral("errorMessages"), QJsonArray{message}},
                            {QStringLiteral("errors"), QJsonObject{}}},
                status);
}

QString item(const HttpRequest &request, const char *key)
{
    return request.query().queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

// A missing, non-numeric or negative value all give the fallback; for example "startAt=-3" reads
// as 0 when the fallback is 0.
qsizetype number(const HttpRequest &request, const char *key, qsizetype fallback)
{
    bool valid = false;
    const qsizetype value = item(request, key).toLongLong(&valid);
    return valid && value >= 0 ? value : fallback;
}

// fromString reads the text as local wall-clock time, and setTimeZone then keeps that wall-clock
// time and marks it UTC. The stored text is therefore taken as UTC whatever the machine's zone is.
QDateTime utc(const char *text)
{
    QDateTime instant =
        QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    instant.setTimeZone(QTimeZone::utc());
    return instant;
}

// A Server writes its own zone, here an hour east of UTC; Cloud writes UTC.
QString agileInstant(const char *text, Shape shape)
{
    // Example for "2020-01-13 09:00": Cloud gives "2020-01-13T09:00:00.000Z", and Server gives
    // "2020-01-13T10:00:00.000+01:00". The offset is appended by hand because the format string
    // writes none.
    if (shape == Shape::Cloud)
        return utc(text).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    return utc(text).toOffsetFromUtc(3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("+01:00");
}

// base carries only scheme, host and port, so self becomes that origin followed by the board's own
// REST path.
QJsonObject boardObject(const Board &board, const QUrl &base)
{
    QUrl self = base;
    self.setPath(QStringLiteral("/rest/agile/1.0/board/%1").arg(board.id));
    return {{QStringLiteral("id"), board.id},
            {QStringLiteral("self"), self.toString()},
            {QStringLiteral("name"), QString::fromLatin1(board.name)},
            {QStringLiteral("type"), QString::fromLatin1(board.type)}};
}

// originBoardId is 1 for every sprint, matching the only board that lists them.
QJsonObject sprintObject(const Sprint &sprint, Shape shape)
{
    QJsonObject object{{QStringLiteral("id"), sprint.id},
                       {QStringLiteral("state"), QString::fromLatin1(sprint.state)},
                       {QStringLiteral("name"), QString::fromLatin1(sprint.name)},
                       {QStringLiteral("originBoardId"), 1}};
    const std::pair<const char *, const char *> dates[] = {
        {"startDate", sprint.start}, {"endDate", sprint.end}, {"completeDate", sprint.complete}};
    for (const auto &[name, value] : dates) {
        // Skips empty date texts, so a future sprint has no dates at all and an active one has no
        // completeDate.
        if (*value)
            object.insert(QLatin1String(name), agileInstant(value, shape));
    }
    return object;
}

// mid() gives an empty slice when startAt is past the end. Example with 3 boards and size 2:
// startAt 0 gives boards 1 and 2 with isLast false (0+2 < 3), and startAt 2 gives board 3 with
// isLast true.
template<typename Value>
QJsonObject page(const QList<Value> &values, qsizetype startAt, qsizetype size, bool withTotal)
{
    QJsonArray slice;
    for (const Value &value : values.mid(startAt, size))
        slice.append(value);
    // maxResults echoes the page size asked for, not how many values the slice holds.
    QJsonObject object{{QStringLiteral("maxResults"), size},
                       {QStringLiteral("startAt"), startAt},
                       {QStringLiteral("isLast"), startAt + size >= values.size()},
                       {QStringLiteral("values"), slice}};
    // Only the board list on Server sends total; Cloud boards and all sprint pages leave it out.
    if (withTotal)
        object.insert(QStringLiteral("total"), values.size());
    return object;
}

// Clamps maxResults into 1..cap. With cap 2, maxResults=0 gives 1, maxResults=50 gives 2, and no
// maxResults gives 2.
qsizetype pageSize(const HttpRequest &request, int cap)
{
    return std::clamp<qsizetype>(number(request, "maxResults", cap), 1, cap);
}

// The base for self is the request's own URL without path and query, so links follow whatever host
// and port the client used.
HttpResponse boards(const HttpRequest &request, Shape shape)
{
    QList<QJsonObject> all;
    for (const Board &board : kBoards)
        all.append(boardObject(board, request.url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery)));
    return json(page(all, number(request, "startAt", 0),
                     pageSize(request, StandinBoards::kBoardsPerPage), shape == Shape::Server));
}

const Board *boardOf(int id)
{
    const auto found = std::find_if(std::begin(kBoards), std::end(kBoards),
                                    [id](const Board &board) { return board.id == id; });
    return found == std::end(kBoards) ? nullptr : found;
}

// Checks run in order: an unknown board gives 404, and a kanban board gives 400. A scrum board
// other than 1 gets an empty page.
HttpResponse sprints(int boardId, const HttpRequest &request, Shape shape)
{
    const Board *board = boardOf(boardId);
    if (!board)
        return errorAnswer(404,
                           QStringLiteral("Board does not exist or you do not have permission to "
                                          "see it."));
    if (QLatin1String(board->type) != QLatin1String("scrum"))
        return errorAnswer(400, QStringLiteral("The board does not support sprints"));
    // state is a comma list such as "active,future"; empty parts are dropped, and no state at all
    // admits every sprint.
    const QStringList states = item(request, "state").split(QLatin1Char(','), Qt::SkipEmptyParts);
    QList<QJsonObject> all;
    for (const Sprint &sprint : kSprints) {
        const bool onBoard = board->id == 1;
        if (onBoard && (states.isEmpty() || states.contains(QLatin1String(sprint.state))))
            all.append(sprintObject(sprint, shape));
    }
    return json(page(all, number(request, "startAt", 0),
                     pageSize(request, StandinBoards::kSprintsPerPage), false));
}

// Story points exist for ABC-101 (3) and ABC-103 (5); any other key gets an empty statFieldValue
// object. Both estimate fields carry the same object.
QJsonArray reportIssues(const QStringList &keys, bool done)
{
    QJsonArray issues;
    for (const QString &key : keys) {
        const int points = key == QLatin1String("ABC-101")   ? 3
                           : key == QLatin1String("ABC-103") ? 5
                                                             : 0;
        QJsonObject estimate{
            {QStringLiteral("statFieldId"), QStringLiteral("customfield_10016")},
            {QStringLiteral("statFieldValue"),
             points ? QJsonObject{{QStringLiteral("value"), double(points)}} : QJsonObject{}}};
        issues.append(QJsonObject{{QStringLiteral("key"), key},
                                  {QStringLiteral("done"), done},
                                  {QStringLiteral("estimateStatistic"), estimate},
                                  {QStringLiteral("currentEstimateStatistic"), estimate}});
    }
    return issues;
}

// The sprint report's dates: "13/Jan/20 10:00 AM" in the user's zone (here the server's), and
// the same instant in ISO form.
void addReportDate(QJsonObject &sprint, const char *name, const char *value, Shape shape)
{
    // An empty date adds neither the display key nor its iso twin.
    if (!*value)
        return;
    // Both shapes show the display date at UTC+1. Example: "2020-01-13 09:00" becomes "13/Jan/20
    // 10:00 AM", with the English locale fixing month names and AM/PM.
    const QDateTime local = utc(value).toOffsetFromUtc(3600);
    const QString key = QLatin1String(name);
    sprint.insert(key,
                  QLocale(QLocale::English).toString(local, QStringLiteral("dd/MMM/yy h:mm AP")));
    // The iso key is built from the name, so "startDate" gives "isoStartDate". Cloud writes
    // "2020-01-13T09:00:00Z", and Server writes "2020-01-13T10:00:00+0100".
    sprint.insert(QStringLiteral("iso") + key.at(0).toUpper() + key.mid(1),
                  shape == Shape::Cloud ? utc(value).toString(Qt::ISODate)
                                        : local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                                              QStringLiteral("+0100"));
}

HttpResponse sprintReport(const HttpRequest &request, Shape shape)
{
    // A missing sprintId reads as -1, which matches no sprint and so leads to the 404 below.
    const int sprintId = static_cast<int>(number(request, "sprintId", -1));
    const auto sprint = std::find_if(std::begin(kSprints), std::end(kSprints),
                                     [sprintId](const Sprint &s) { return s.id == sprintId; });
    // rapidViewId must be 1, the one board with sprints; any other board id gets the same 404 as
    // an unknown sprint.
    if (number(request, "rapidViewId", -1) != 1 || sprint == std::end(kSprints))
        return errorAnswer(404, QStringLiteral("No such board or sprint."));
    // Starts with every section empty, so sprints 3 and 4, which have no report row, still get a
    // full contents object. issuesCompletedInAnotherSprint always stays empty.
    QJsonObject contents{{QStringLiteral("completedIssues"), QJsonArray{}},
                         {QStringLiteral("issuesNotCompletedInCurrentSprint"), QJsonArray{}},
                         {QStringLiteral("puntedIssues"), QJsonArray{}},
                         {QStringLiteral("issuesCompletedInAnotherSprint"), QJsonArray{}},
                         {QStringLiteral("issueKeysAddedDuringSprint"), QJsonObject{}}};
    for (const SprintReport &report : kReports) {
        if (report.sprintId != sprintId)
            continue;
        contents.insert(QStringLiteral("completedIssues"), reportIssues(report.completed, true));
        contents.insert(QStringLiteral("issuesNotCompletedInCurrentSprint"),
                        reportIssues(report.notCompleted, false));
        contents.insert(QStringLiteral("puntedIssues"), reportIssues(report.punted, true));
        QJsonObject added;
        for (const QString &key : report.added)
            added.insert(key, true);
        contents.insert(QStringLiteral("issueKeysAddedDuringSprint"), added);
    }
    // The report gives the state upper-cased, for example "CLOSED", unlike the sprint list's
    // "closed".
    QJsonObject sprintObject{
        {QStringLiteral("id"), sprint->id},
        {QStringLiteral("name"), QString::fromLatin1(sprint->name)},
        {QStringLiteral("state"), QString::fromLatin1(sprint->state).toUpper()}};
    addReportDate(sprintObject, "startDate", sprint->start, shape);
    addReportDate(sprintObject, "endDate", sprint->end, shape);
    addReportDate(sprintObject, "completeDate", sprint->complete, shape);
    return json({{QStringLiteral("contents"), contents}, {QStringLiteral("sprint"), sprintObject}});
}

HttpResponse notSignedIn()
{
    return errorAnswer(401, QStringLiteral("You are not authenticated. Authentication required."));
}

} // namespace

namespace StandinBoards {

// Each lambda copies hasSession and shape, which must stay callable for as long as the server
// routes requests.
void addRoutes(HttpServer &server, StandinRest::SessionCheck hasSession,
               StandinRest::ShapeSource shape)
{
    server.route("GET", QStringLiteral("/rest/agile/1.0/board"),
                 [hasSession, shape](const HttpRequest &request, const QStringList &) {
                     return hasSession(request) ? boards(request, shape()) : notSignedIn();
                 });
    server.route("GET", QStringLiteral("/rest/agile/1.0/board/<arg>/sprint"),
                 [hasSession, shape](const HttpRequest &request, const QStringList &arguments) {
                     // A non-numeric board id gets 404 before the session is looked at; a numeric
                     // one goes through the session check first.
                     bool number = false;
                     const int boardId = arguments[0].toInt(&number);
                     if (!number)
                         return errorAnswer(404, QStringLiteral("Not found."));
                     return hasSession(request) ? sprints(boardId, request, shape())
                                                : notSignedIn();
                 });
    server.route("GET", QStringLiteral("/rest/greenhopper/1.0/rapid/charts/sprintreport"),
                 [hasSession, shape](const HttpRequest &request, const QStringList &) {
                     return hasSession(request) ? sprintReport(request, shape()) : notSignedIn();
                 });
}

} // namespace StandinBoards

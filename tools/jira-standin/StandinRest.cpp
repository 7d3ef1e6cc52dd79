/*
 * Registers the JSON REST routes on an HttpServer and answers them from StandinHistories. Every
 * route first asks the SessionCheck and answers 401 if it fails. Search and changelog routes then
 * ask the ShapeSource on each request, so the shape can change while the server runs. The v2
 * search answers only in Server shape (410 in Cloud), while search/jql and the per-issue changelog
 * answer only in Cloud (404 otherwise). Server search pages by startAt and total, Cloud search by
 * an encoded nextPageToken and isLast, and the changelog by startAt.
 */
#include "StandinRest.h"

#include "StandinHistories.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <algorithm>

namespace {

// Compact JSON with an explicit UTF-8 charset; the status defaults to 200.
HttpResponse json(const QJsonDocument &document, int status = 200)
{
    return HttpResponse("application/json;charset=UTF-8", document.toJson(QJsonDocument::Compact),
                        status);
}

// The body is {"errorMessages":[message],"errors":{}}, and the same shape serves the 401, 404 and
// 410 answers.
HttpResponse errorAnswer(int status, const QString &message)
{
    return json(QJsonDocument(QJsonObject{{QStringLiteral("errorMessages"), QJsonArray{message}},
                                          {QStringLiteral("errors"), QJsonObject{}}}),
                status);
}

HttpResponse notSignedIn()
{
    return errorAnswer(401, QStringLiteral("You are not authenticated. Authentication required."));
}

// FullyDecoded turns percent escapes back into characters, so jql=project%20%3D%20ABC reaches
// keysFound as "project = ABC".
QString item(const HttpRequest &request, const QString &key)
{
    return request.query().queryItemValue(key, QUrl::FullyDecoded);
}

// Anything other than a non-negative integer gives the fallback: "abc", "-1" and a missing item
// all do, while "0" gives 0.
qsizetype number(const HttpRequest &request, const QString &key, qsizetype fallback)
{
    bool valid = false;
    const qsizetype value = item(request, key).toLongLong(&valid);
    return valid && value >= 0 ? value : fallback;
}

// A missing maxResults gives the cap, and the result is clamped to 1..cap. With cap 3,
// maxResults=0 gives 1 and maxResults=50 gives 3.
qsizetype pageSize(const HttpRequest &request, int cap)
{
    return std::clamp<qsizetype>(number(request, QStringLiteral("maxResults"), cap), 1, cap);
}

// expand is split on commas without trimming, so "names,changelog" asks for the changelog but
// "names, changelog" does not.
bool wantsChangelog(const HttpRequest &request)
{
    return item(request, QStringLiteral("expand"))
        .split(QLatin1Char(','))
        .contains(QStringLiteral("changelog"));
}

// Builds the issues in key order and passes historyCap through to StandinHistories::issue
// unchanged.
QJsonArray issuesOf(const QStringList &keys, bool withChangelog, int historyCap)
{
    QJsonArray issues;
    for (const QString &key : keys)
        issues.append(StandinHistories::issue(key, withChangelog, historyCap));
    return issues;
}

// A startAt past the end gives an empty issues array while total still counts every match.
// maxResults echoes the clamped size, not the requested one. The history cap is -1 here, where
// cloudSearch passes kCloudHistoriesInSearch.
HttpResponse serverSearch(const HttpRequest &request)
{
    const QStringList keys = StandinHistories::keysFound(item(request, QStringLiteral("jql")));
    const qsizetype startAt = number(request, QStringLiteral("startAt"), 0);
    const qsizetype size = pageSize(request, StandinRest::kIssuesPerPage);
    return json(QJsonDocument(
        QJsonObject{{QStringLiteral("expand"), QStringLiteral("schema,names")},
                    {QStringLiteral("startAt"), startAt},
                    {QStringLiteral("maxResults"), size},
                    {QStringLiteral("total"), keys.size()},
                    {QStringLiteral("issues"),
                     issuesOf(keys.mid(startAt, size), wantsChangelog(request), -1)}}));
}

// Cloud's page tokens are opaque to a client; here they hide the next page's first index.
QString tokenFor(qsizetype start)
{
    // For start 3, the token is the Base64 form of "page:3"; startOf reverses this.
    return QString::fromLatin1(QByteArray("page:" + QByteArray::number(start)).toBase64());
}

qsizetype startOf(const QString &token)
{
    // A missing, malformed or foreign token gives start 0, because it does not decode to text
    // beginning with "page:". A non-numeric rest after the prefix also gives 0.
    const QByteArray text = QByteArray::fromBase64(token.toLatin1());
    return text.startsWith("page:") ? text.mid(5).toLongLong() : 0;
}

HttpResponse cloudSearch(const HttpRequest &request)
{
    const QStringList keys = StandinHistories::keysFound(item(request, QStringLiteral("jql")));
    const qsizetype startAt = startOf(item(request, QStringLiteral("nextPageToken")));
    const qsizetype size = pageSize(request, StandinRest::kIssuesPerPage);
    // With 7 matches and size 3: start 0 returns a token for 3, start 3 a token for 6, and start 6
    // is last (6 + 3 >= 7) with no token.
    const bool isLast = startAt + size >= keys.size();
    QJsonObject page{
        {QStringLiteral("issues"), issuesOf(keys.mid(startAt, size), wantsChangelog(request),
                                            StandinRest::kCloudHistoriesInSearch)},
        {QStringLiteral("isLast"), isLast}};
    if (!isLast)
        page.insert(QStringLiteral("nextPageToken"), tokenFor(startAt + size));
    return json(QJsonDocument(page));
}

HttpResponse changelog(const QString &key, const HttpRequest &request)
{
    // An unknown key is refused with 404 before any paging is worked out.
    if (!StandinHistories::knows(key))
        return errorAnswer(404, QStringLiteral("Issue does not exist or you do not have permission "
                                               "to see it."));
    const qsizetype startAt = number(request, QStringLiteral("startAt"), 0);
    const qsizetype size = pageSize(request, StandinRest::kChangelogEntriesPerPage);
    const qsizetype total = StandinHistories::historyCount(key);
    const QJsonArray values = StandinHistories::historyEntries(key, startAt, size);
    // isLast comes from the requested window: with a total of 5 and size 2, startAt 4 is last.
    return json(QJsonDocument(QJsonObject{{QStringLiteral("startAt"), startAt},
                                          {QStringLiteral("maxResults"), size},
                                          {QStringLiteral("total"), total},
                                          {QStringLiteral("isLast"), startAt + size >= total},
                                          {QStringLiteral("values"), values}}));
}

} // namespace

namespace StandinRest {

// Each handler checks the session before the shape, so a request without a session gets 401 even
// on a path its shape does not serve.
void addRoutes(HttpServer &server, SessionCheck hasSession, ShapeSource shape)
{
    // Served in both shapes, to any signed-in request.
    server.route("GET", QStringLiteral("/rest/api/2/status"),
                 [hasSession](const HttpRequest &request, const QStringList &) {
                     if (!hasSession(request))
                         return notSignedIn();
                     return json(QJsonDocument(StandinHistories::statuses()));
                 });
    server.route("GET", QStringLiteral("/rest/api/2/search"),
                 [hasSession, shape](const HttpRequest &request, const QStringList &) {
                     if (!hasSession(request))
                         return notSignedIn();
                     if (shape() == Shape::Cloud)
                         return errorAnswer(
                             410, QStringLiteral("The requested API has been removed. Please "
                                                 "migrate to the /rest/api/3/search/jql API."));
                     return serverSearch(request);
                 });
    server.route("GET", QStringLiteral("/rest/api/3/search/jql"),
                 [hasSession, shape](const HttpRequest &request, const QStringList &) {
                     if (!hasSession(request))
                         return notSignedIn();
                     if (shape() != Shape::Cloud)
                         return errorAnswer(404, QStringLiteral("Not found."));
                     return cloudSearch(request);
                 });
    server.route("GET", QStringLiteral("/rest/api/3/issue/<arg>/changelog"),
                 [hasSession, shape](const HttpRequest &request, const QStringList &arguments) {
                     // The key is the path segment between "issue/" and "/changelog", captured by
                     // the route's <arg>.
                     const QString &key = arguments[0];
                     if (!hasSession(request))
                         return notSignedIn();
                     if (shape() != Shape::Cloud)
                         return errorAnswer(404, QStringLiteral("Not found."));
                     return changelog(key, request);
                 });
}

std::optional<Shape> shapeNamed(const QString &name)
{
    if (name == QLatin1String("server"))
        return Shape::Server;
    if (name == QLatin1String("cloud"))
        return Shape::Cloud;
    return std::nullopt;
}

} // namespace StandinRest

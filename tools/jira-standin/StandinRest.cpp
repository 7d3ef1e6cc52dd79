#include "StandinRest.h"

#include "StandinHistories.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <algorithm>

namespace {

using StatusCode = QHttpServerResponse::StatusCode;

QHttpServerResponse json(const QJsonDocument &document, StatusCode status = StatusCode::Ok)
{
    return QHttpServerResponse("application/json;charset=UTF-8",
                               document.toJson(QJsonDocument::Compact), status);
}

QHttpServerResponse errorAnswer(StatusCode status, const QString &message)
{
    return json(QJsonDocument(QJsonObject{{QStringLiteral("errorMessages"), QJsonArray{message}},
                                          {QStringLiteral("errors"), QJsonObject{}}}),
                status);
}

QHttpServerResponse notSignedIn()
{
    return errorAnswer(StatusCode::Unauthorized,
                       QStringLiteral("You are not authenticated. Authentication required."));
}

QString item(const QHttpServerRequest &request, const QString &key)
{
    return request.query().queryItemValue(key, QUrl::FullyDecoded);
}

qsizetype number(const QHttpServerRequest &request, const QString &key, qsizetype fallback)
{
    bool valid = false;
    const qsizetype value = item(request, key).toLongLong(&valid);
    return valid && value >= 0 ? value : fallback;
}

qsizetype pageSize(const QHttpServerRequest &request, int cap)
{
    return std::clamp<qsizetype>(number(request, QStringLiteral("maxResults"), cap), 1, cap);
}

bool wantsChangelog(const QHttpServerRequest &request)
{
    return item(request, QStringLiteral("expand"))
        .split(QLatin1Char(','))
        .contains(QStringLiteral("changelog"));
}

QJsonArray issuesOf(const QStringList &keys, bool withChangelog, int historyCap)
{
    QJsonArray issues;
    for (const QString &key : keys)
        issues.append(StandinHistories::issue(key, withChangelog, historyCap));
    return issues;
}

QHttpServerResponse serverSearch(const QHttpServerRequest &request)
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
    return QString::fromLatin1(QByteArray("page:" + QByteArray::number(start)).toBase64());
}

qsizetype startOf(const QString &token)
{
    const QByteArray text = QByteArray::fromBase64(token.toLatin1());
    return text.startsWith("page:") ? text.mid(5).toLongLong() : 0;
}

QHttpServerResponse cloudSearch(const QHttpServerRequest &request)
{
    const QStringList keys = StandinHistories::keysFound(item(request, QStringLiteral("jql")));
    const qsizetype startAt = startOf(item(request, QStringLiteral("nextPageToken")));
    const qsizetype size = pageSize(request, StandinRest::kIssuesPerPage);
    const bool isLast = startAt + size >= keys.size();
    QJsonObject page{
        {QStringLiteral("issues"), issuesOf(keys.mid(startAt, size), wantsChangelog(request),
                                            StandinRest::kCloudHistoriesInSearch)},
        {QStringLiteral("isLast"), isLast}};
    if (!isLast)
        page.insert(QStringLiteral("nextPageToken"), tokenFor(startAt + size));
    return json(QJsonDocument(page));
}

QHttpServerResponse changelog(const QString &key, const QHttpServerRequest &request)
{
    if (!StandinHistories::knows(key))
        return errorAnswer(StatusCode::NotFound,
                           QStringLiteral("Issue does not exist or you do not have permission "
                                          "to see it."));
    const qsizetype startAt = number(request, QStringLiteral("startAt"), 0);
    const qsizetype size = pageSize(request, StandinRest::kChangelogEntriesPerPage);
    const qsizetype total = StandinHistories::historyCount(key);
    const QJsonArray values = StandinHistories::historyEntries(key, startAt, size);
    return json(QJsonDocument(QJsonObject{{QStringLiteral("startAt"), startAt},
                                          {QStringLiteral("maxResults"), size},
                                          {QStringLiteral("total"), total},
                                          {QStringLiteral("isLast"), startAt + size >= total},
                                          {QStringLiteral("values"), values}}));
}

} // namespace

namespace StandinRest {

void addRoutes(QHttpServer &server, SessionCheck hasSession, ShapeSource shape)
{
    server.route("/rest/api/2/status", [hasSession](const QHttpServerRequest &request) {
        if (!hasSession(request))
            return notSignedIn();
        return json(QJsonDocument(StandinHistories::statuses()));
    });
    server.route("/rest/api/2/search", [hasSession, shape](const QHttpServerRequest &request) {
        if (!hasSession(request))
            return notSignedIn();
        if (shape() == Shape::Cloud)
            return errorAnswer(StatusCode::Gone,
                               QStringLiteral("The requested API has been removed. Please "
                                              "migrate to the /rest/api/3/search/jql API."));
        return serverSearch(request);
    });
    server.route("/rest/api/3/search/jql", [hasSession, shape](const QHttpServerRequest &request) {
        if (!hasSession(request))
            return notSignedIn();
        if (shape() != Shape::Cloud)
            return errorAnswer(StatusCode::NotFound, QStringLiteral("Not found."));
        return cloudSearch(request);
    });
    server.route("/rest/api/3/issue/<arg>/changelog",
                 [hasSession, shape](const QString &key, const QHttpServerRequest &request) {
                     if (!hasSession(request))
                         return notSignedIn();
                     if (shape() != Shape::Cloud)
                         return errorAnswer(StatusCode::NotFound, QStringLiteral("Not found."));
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

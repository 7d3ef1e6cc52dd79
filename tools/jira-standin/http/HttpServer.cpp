/*
 * Accepts local connections and gives each an HttpConnection that calls dispatch. dispatch answers
 * a request with the first route whose method and segments match. route wraps an immediate Answer
 * as a Handler that responds at once.
 */
#include "HttpServer.h"

#include "HttpConnection.h"

#include <QHostAddress>

#include <optional>

namespace {

const QString kArgument = QStringLiteral("<arg>");

// The path's segments, each decoded on its own so that an encoded "/" stays inside its segment.
QStringList segmentsOf(const QUrl &url)
{
    QStringList segments;
    // For "/browse/A%2FB" the segments are "", "browse" and "A/B", so the argument keeps its
    // slash.
    const QList<QByteArray> encoded = url.path(QUrl::FullyEncoded).toUtf8().split('/');
    for (const QByteArray &segment : encoded)
        segments.append(QUrl::fromPercentEncoding(segment));
    return segments;
}

std::optional<QStringList> argumentsOf(const QStringList &pattern, const QStringList &path)
{
    // Segment counts must agree, so "/issues" (two segments) does not match the pattern "/issues/"
    // (three, the last one empty).
    if (pattern.size() != path.size())
        return std::nullopt;
    QStringList arguments;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // An empty segment never fills "<arg>": the else-branch then compares it with "<arg>" and
        // fails.
        if (pattern[i] == kArgument && !path[i].isEmpty())
            arguments.append(path[i]);
        else if (pattern[i] != path[i])
            return std::nullopt;
    }
    return arguments;
}

} // namespace

HttpServer::HttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&mServer, &QTcpServer::newConnection, this, [this] {
        // Takes every pending socket, since one signal may stand for several connections.
        while (QTcpSocket *socket = mServer.nextPendingConnection()) {
            // Parented to the server, and deletes itself when its socket disconnects.
            new HttpConnection(
                socket,
                [this](const HttpRequest &request, HttpResponder responder) {
                    dispatch(request, std::move(responder));
                },
                this);
        }
    });
}

HttpServer::~HttpServer() = default;

quint16 HttpServer::listen(quint16 port)
{
    return mServer.listen(QHostAddress::LocalHost, port) ? mServer.serverPort() : 0;
}

void HttpServer::route(const QByteArray &method, const QString &pattern, Answer answer)
{
    routeDeferred(method, pattern,
                  [answer = std::move(answer)](
                      const HttpRequest &request, const QStringList &arguments,
                      HttpResponder responder) { responder.respond(answer(request, arguments)); });
}

void HttpServer::routeDeferred(const QByteArray &method, const QString &pattern, Handler handler)
{
    mRoutes.push_back({method, pattern.split(QLatin1Char('/')), std::move(handler)});
}

void HttpServer::dispatch(const HttpRequest &request, HttpResponder responder) const
{
    const QStringList path = segmentsOf(request.url);
    for (const Route &route : mRoutes) {
        if (!route.method.isEmpty() && route.method != request.method)
            continue;
        if (const std::optional<QStringList> arguments = argumentsOf(route.segments, path)) {
            // The first match wins; the handler owns the responder and may answer later.
            route.handler(request, *arguments, std::move(responder));
            return;
        }
    }
    responder.respond(HttpResponse("text/plain", "Not found.\n", 404));
}

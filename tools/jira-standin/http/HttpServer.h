// The stand-in's own small HTTP/1.1 server on 127.0.0.1, on QTcpServer alone so that it builds
// with every Qt the program does, and so that a test can have it answer as no well-behaved
// server would (a body cut short, a request never answered).
//
// Routes match the request's method (any, when empty) and its path segment by segment, in the
// order they were added; "<arg>" stands for one whole segment, handed to the handler decoded. A
// path no route matches is answered 404.
#pragma once

#include "HttpRequest.h"
#include "HttpResponder.h"
#include "HttpResponse.h"

#include <QObject>
#include <QStringList>
#include <QTcpServer>

#include <functional>
#include <vector>

class HttpServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpServer)

public:
    using Answer = std::function<HttpResponse(const HttpRequest &, const QStringList &args)>;
    // For an answer given later, or in a way of its own.
    using Handler =
        std::function<void(const HttpRequest &, const QStringList &args, HttpResponder)>;

    explicit HttpServer(QObject *parent = nullptr);
    ~HttpServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, or 0 when it failed.
    quint16 listen(quint16 port = 0);

    void route(const QByteArray &method, const QString &pattern, Answer answer);
    void routeDeferred(const QByteArray &method, const QString &pattern, Handler handler);

private:
    struct Route
    {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };

    void dispatch(const HttpRequest &request, HttpResponder responder) const;

    QTcpServer mServer;
    std::vector<Route> mRoutes;
};

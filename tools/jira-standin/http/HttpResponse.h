// An answer of the stand-in's HTTP server: a status, headers in the order given, and a body whose
// length the server announces.
#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

struct HttpResponse
{
    explicit HttpResponse(int status = 200);
    HttpResponse(const QByteArray &contentType, const QByteArray &body, int status = 200);

    // Adds a header; one name may stand several times, as "Set-Cookie" does.
    void addHeader(const QByteArray &name, const QByteArray &value);
    // The whole answer as sent: status line, headers, "Content-Length", a blank line, the body.
    QByteArray serialized() const;

    int status;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

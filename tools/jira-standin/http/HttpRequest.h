// One request as the stand-in's HTTP server read it off the connection.
#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <QUrlQuery>

#include <utility>

struct HttpRequest
{
    QByteArray method;
    // The path and query as the client sent them.
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name, whatever its case; empty when there is none.
    QByteArray header(QByteArrayView name) const
    {
        for (const auto &[key, value] : headers) {
            if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
    QUrlQuery query() const { return QUrlQuery(url); }
};

/*
 * Builds the wire form of an answer: the status line, the headers in the order added, then a
 * Content-Length taken from the body.
 */
#include "HttpResponse.h"

namespace {

// The reason phrases of the statuses the stand-in gives; any other status goes without one.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    // For an unlisted status the phrase is empty, so a 418 goes out as "HTTP/1.1 418 " with a
    // trailing space.
    default:
        return {};
    }
}

} // namespace

HttpResponse::HttpResponse(int status)
    : status(status)
{
}

HttpResponse::HttpResponse(const QByteArray &contentType, const QByteArray &body, int status)
    : status(status)
    , headers{{"Content-Type", contentType}}
    , body(body)
{
}

void HttpResponse::addHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
}

QByteArray HttpResponse::serialized() const
{
    QByteArray bytes =
        "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto &[name, value] : headers)
        bytes += name + ": " + value + "\r\n";
    // The length is always written here from body.size(), after every added header; a body shorter
    // than announced can only be sent as raw bytes through HttpResponder::sendRawAndClose.
    bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    return bytes + body;
}

/*
 * Forwards one answer to its connection: std::exchange clears the pointer before answering, so
 * only the first call gets through, and a connection already deleted, nulled by QPointer, gets
 * nothing.
 */
#include "HttpResponder.h"

#include "HttpConnection.h"
#include "HttpResponse.h"

#include <utility>

HttpResponder::HttpResponder(HttpConnection *connection)
    : mConnection(connection)
{
}

void HttpResponder::respond(const HttpResponse &response)
{
    if (HttpConnection *connection = std::exchange(mConnection, nullptr))
        connection->answer(response.serialized(), false);
}

void HttpResponder::sendRawAndClose(const QByteArray &bytes)
{
    if (HttpConnection *connection = std::exchange(mConnection, nullptr))
        connection->answer(bytes, true);
}

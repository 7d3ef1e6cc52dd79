// Where the answer to one request goes: the connection it came on, which may be gone by the time
// the answer is ready. An answer given after that, or given twice, goes nowhere.
#pragma once

#include <QByteArray>
#include <QPointer>

class HttpConnection;
struct HttpResponse;

class HttpResponder
{
public:
    HttpResponder() = default;
    explicit HttpResponder(HttpConnection *connection);

    void respond(const HttpResponse &response);
    // Bytes exactly as given, then the connection closes: for answers that no well-behaved
    // server gives, such as a body shorter than its announced length.
    void sendRawAndClose(const QByteArray &bytes);

private:
    QPointer<HttpConnection> mConnection;
};

/*
 * Buffers the socket's bytes, parses one request at a time from the front of the buffer, and hands
 * it to the dispatch with an HttpResponder pointing back here. mAwaitingAnswer stops parsing until
 * answer has written that request's reply, so replies leave in request order. mReading tells
 * answer whether the read loop is still running or must be restarted through the event queue. A
 * malformed or oversized request gets a 400 and the connection closes.
 */
#include "HttpConnection.h"

#include "HttpResponder.h"
#include "HttpResponse.h"

#include <QTcpSocket>

namespace {

// Far beyond what a browser or the program sends, and small enough that a runaway client
// cannot fill the test's memory.
constexpr qsizetype kMostHeaderBytes = 64 * 1024;
constexpr qsizetype kMostBodyBytes = 16 * 1024 * 1024;

// HTTP/1.0 stays open only on an explicit "keep-alive"; any other version stays open unless told
// "close", so an HTTP/1.1 request without a Connection header keeps the connection.
bool keepsAlive(const HttpRequest &request, const QByteArray &version)
{
    const QByteArray connection = request.header("Connection").trimmed().toLower();
    if (version == "HTTP/1.0")
        return connection == "keep-alive";
    return connection != "close";
}

} // namespace

HttpConnection::HttpConnection(QTcpSocket *socket, Dispatch dispatch, QObject *parent)
    : QObject(parent)
    , mSocket(socket)
    , mDispatch(std::move(dispatch))
{
    mSocket->setParent(this);
    connect(mSocket, &QTcpSocket::readyRead, this, &HttpConnection::readRequests);
    // Once the connection is deleted, the responders' QPointer is null, so a late answer goes
    // nowhere.
    connect(mSocket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    readRequests();
}

void HttpConnection::answer(const QByteArray &bytes, bool closeAfter)
{
    if (!mAwaitingAnswer)
        return;
    mAwaitingAnswer = false;
    mSocket->write(bytes);
    // closeAfter comes from a raw answer or a refusal; mCloseAfterAnswer comes from the request's
    // own Connection header.
    if (closeAfter || mCloseAfterAnswer) {
        mSocket->disconnectFromHost();
        return;
    }
    // An answer given later than the request's dispatch lets the next request be read now.
    if (!mReading)
        QMetaObject::invokeMethod(this, &HttpConnection::readRequests, Qt::QueuedConnection);
}

void HttpConnection::readRequests()
{
    if (mSocket->state() != QAbstractSocket::ConnectedState)
        return;
    mBuffer += mSocket->readAll();
    mReading = true;
    // A handler that answers inside mDispatch clears mAwaitingAnswer, so the loop goes straight on
    // to the next request already in the buffer.
    while (!mAwaitingAnswer && mSocket->state() == QAbstractSocket::ConnectedState) {
        HttpRequest request;
        const Parse parse = parseRequest(request);
        if (parse == Parse::NeedMore)
            break;
        if (parse == Parse::Bad) {
            refuse(400);
            break;
        }
        mAwaitingAnswer = true;
        mDispatch(request, HttpResponder(this));
    }
    mReading = false;
}

HttpConnection::Parse HttpConnection::parseRequest(HttpRequest &request)
{
    const qsizetype headerEnd = mBuffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return mBuffer.size() > kMostHeaderBytes ? Parse::Bad : Parse::NeedMore;
    const QList<QByteArray> lines = mBuffer.first(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.constFirst().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return Parse::Bad;
    request.method = requestLine[0];
    request.url = QUrl::fromEncoded(requestLine[1]);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            return Parse::Bad;
        request.headers.append(
            {lines[i].first(colon).trimmed(), lines[i].sliced(colon + 1).trimmed()});
    }
    // The program and the browser send a length with every body; chunked requests never come.
    if (!request.header("Transfer-Encoding").isEmpty())
        return Parse::Bad;
    bool valid = true;
    const QByteArray lengthText = request.header("Content-Length");
    // No Content-Length means no body; text that is not a number sets valid to false.
    const qsizetype length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&valid);
    if (!valid || length < 0 || length > kMostBodyBytes)
        return Parse::Bad;
    const qsizetype bodyStart = headerEnd + 4;
    if (mBuffer.size() - bodyStart < length)
        return Parse::NeedMore;
    request.body = mBuffer.sliced(bodyStart, length);
    // Drops this request's bytes, so a pipelined next request now starts the buffer.
    mBuffer.remove(0, bodyStart + length);
    mCloseAfterAnswer = !keepsAlive(request, requestLine[2]);
    return Parse::Complete;
}

void HttpConnection::refuse(int status)
{
    // The rest of the stream can no longer be framed, so it is dropped; mAwaitingAnswer is set
    // because answer ignores calls made without it.
    mBuffer.clear();
    mAwaitingAnswer = true;
    answer(HttpResponse("text/plain", "Bad request.\n", status).serialized(), true);
}

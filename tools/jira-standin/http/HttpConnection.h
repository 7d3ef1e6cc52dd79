// One client connection of the stand-in's HTTP server: it reads HTTP/1.1 requests one after the
// other, hands each on, and reads the next once the answer to the last has been sent, so that a
// connection kept alive serves request after request in order.
#pragma once

#include "HttpRequest.h"

#include <QByteArray>
#include <QObject>

#include <functional>

class HttpResponder;
class QTcpSocket;

class HttpConnection final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpConnection)

public:
    using Dispatch = std::function<void(const HttpRequest &, HttpResponder)>;

    // Takes the socket over; the connection deletes itself when the socket closes.
    HttpConnection(QTcpSocket *socket, Dispatch dispatch, QObject *parent);

    // The answer to the request handed on last; ignored when none is waiting for one.
    void answer(const QByteArray &bytes, bool closeAfter);

private:
    enum class Parse
    {
        NeedMore,
        Complete,
        Bad
    };

    void readRequests();
    Parse parseRequest(HttpRequest &request);
    void refuse(int status);

    QTcpSocket *mSocket;
    Dispatch mDispatch;
    QByteArray mBuffer;
    bool mAwaitingAnswer = false;
    bool mCloseAfterAnswer = false;
    bool mReading = false;
};

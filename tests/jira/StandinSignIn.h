// Signs in to the stand-in as the browser window would, leaving the session's cookie in the
// network manager's jar: the session Jira's REST API is then read with.
#pragma once

#include "StandinServer.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSignalSpy>

inline bool signInToStandin(QNetworkAccessManager &network, const StandinServer &server)
{
    QNetworkRequest request(server.loginURL());
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply *reply = network.post(request, "os_username=dev.ana&os_password=x");
    QSignalSpy done(reply, &QNetworkReply::finished);
    const bool answered = done.wait(20000);
    reply->deleteLater();
    return answered && !network.cookieJar()->cookiesForUrl(server.loginURL()).isEmpty();
}

// What every read of Jira's REST API shares: its address below the site's context path, the
// request Jira answers with JSON, and an error answer in words for the user.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <utility>

namespace JiraRestRequests {

QUrl address(const QUrl &site, const QString &path,
             const QList<std::pair<QString, QString>> &items);
QNetworkRequest request(const QUrl &url);
// For an answer that is neither a success nor a missing session: no answer at all (status 0),
// or Jira's status with its error messages where it gave any.
QString failureText(int status, const QUrl &url, const QString &networkError,
                    const QByteArray &body);

} // namespace JiraRestRequests

/*
 * Builds the addresses and requests for Jira's REST reads, and turns a failed answer into a
 * sentence for the user. address puts the path below the site's own path and percent-encodes each
 * query value. request asks for JSON and limits redirects. failureText tells a network failure
 * (status 0) apart from a Jira status, and quotes Jira's error messages through
 * JiraRestAnswers::errorMessages when the body holds them.
 */
#include "JiraRestRequests.h"

#include "JiraRestAnswers.h"

#include <QCoreApplication>
#include <QUrlQuery>

namespace JiraRestRequests {

QUrl address(const QUrl &site, const QString &path, const QList<std::pair<QString, QString>> &items)
{
    QUrl url = site;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    QUrlQuery query;
    for (const auto &[key, value] : items)
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(query);
    return url;
}

QNetworkRequest request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    // Jira checks a request that changes nothing less strictly with this; it costs nothing.
    request.setRawHeader("X-Atlassian-Token", "no-check");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

QString failureText(int status, const QUrl &url, const QString &networkError,
                    const QByteArray &body)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("JiraRestRequests", text);
    };
    if (status == 0)
        return tr("Jira could not be reached at %1: %2")
            .arg(url.adjusted(QUrl::RemoveQuery).toString(), networkError);
    const QString messages = JiraRestAnswers::errorMessages(body);
    return messages.isEmpty()
               ? tr("Jira answered %1 to %2.").arg(status).arg(url.path())
               : tr("Jira answered %1 to %2: %3").arg(status).arg(url.path(), messages);
}

} // namespace JiraRestRequests

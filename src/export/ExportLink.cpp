#include "ExportLink.h"

#include <QCoreApplication>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Where Jira's own pages begin below its context path ("/jira" on many servers).
const char *const kJiraPaths[] = {"/issues", "/secure/", "/browse/",   "/login.jsp", "/sr/",
                                  "/rest/",  "/jira/",   "/projects/", "/plugins/"};

// The path below which Jira's pages lie; empty, the root, when the path names none of them.
QString contextPath(const QString &path)
{
    qsizetype cut = 0;
    bool found = false;
    for (const char *page : kJiraPaths) {
        const qsizetype at = path.indexOf(QLatin1String(page));
        if (at >= 0 && (!found || at < cut)) {
            cut = at;
            found = true;
        }
    }
    QString context = path.left(cut);
    while (context.endsWith(QLatin1Char('/')))
        context.chop(1);
    return context;
}

// The two queries compared as Jira may have written them: percent-encoded, or with "+" for a
// blank, and without blanks at either end.
QString comparable(const QString &query)
{
    // Decoded first, so that an encoded "+" (%2B) and a "+" standing for a blank compare alike.
    QString text = QUrl::fromPercentEncoding(query.toUtf8());
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return text.trimmed();
}

} // namespace

namespace ExportLink {

bool isForQuery(const QString &linkAddress, const QString &typedQuery)
{
    const QUrlQuery items(QUrl(linkAddress, QUrl::TolerantMode));
    const QString key = QStringLiteral("jqlQuery");
    if (!items.hasQueryItem(key))
        return true;
    return comparable(items.queryItemValue(key, QUrl::FullyEncoded)) == comparable(typedQuery);
}

std::optional<QString> refusal(const QUrl &address, const QUrl &jiraSite)
{
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QCoreApplication::translate("ExportLink", "the export link is a %1 address, not "
                                                         "one of Jira's")
            .arg(scheme.isEmpty() ? QStringLiteral("relative") : scheme + QLatin1Char(':'));
    if (address.host().compare(jiraSite.host(), Qt::CaseInsensitive) != 0)
        return QCoreApplication::translate("ExportLink",
                                           "the export link points to %1, not to the Jira site %2")
            .arg(address.host(), jiraSite.host());
    return std::nullopt;
}

bool isCsvExport(const QUrl &address)
{
    const QString path = address.path().toLower();
    return path.contains(QLatin1String("searchrequest-csv")) ||
           path.endsWith(QLatin1String(".csv"));
}

QUrl directAddress(const QUrl &jiraPage, const QString &query, qsizetype cap)
{
    QUrl address =
        jiraPage.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    address.setPath(contextPath(jiraPage.path()) +
                    QStringLiteral("/sr/jira.issueviews:searchrequest-csv-current-fields/temp/"
                                   "SearchRequest.csv"));
    address.setQuery(QStringLiteral("jqlQuery=") +
                     QString::fromLatin1(QUrl::toPercentEncoding(query)) +
                     QStringLiteral("&tempMax=") + QString::number(cap));
    return address;
}

} // namespace ExportLink

/*
 * Reads a Jira base address from the login page entry of a site dictionary, checks text the user
 * enters as a new address, and rewrites the dictionary for a new address. moved uses of to find
 * the old base, swaps it for the new one in each page on that base, and adds the usual paths for
 * pages the dictionary lacks.
 */
#include "JiraSiteAddress.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

const QString kLoginPage = QStringLiteral("/login.jsp");

// The paths the shipped site file gives each page, for pages the file does not have yet.
const StringDictionary kUsualPaths = {
    {QStringLiteral("jiraLogin"), kLoginPage},
    {QStringLiteral("jiraSearch"), QStringLiteral("/issues/")},
    {QStringLiteral("downloadCSV"), QStringLiteral("/issues/")},
    {QStringLiteral("queryPage"), QStringLiteral("/issues/")},
    {QStringLiteral("metricsPage"), QStringLiteral("/secure/Dashboard.jspa")}};

QString withoutTrailingSlash(QString text)
{
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

} // namespace

namespace JiraSiteAddress {

QString of(const StringDictionary &sites)
{
    const QString login = sites.value(QStringLiteral("jiraLogin"));
    return login.endsWith(kLoginPage) ? login.chopped(kLoginPage.size()) : QString();
}

std::optional<QString> problemWith(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (text.trimmed().isEmpty())
        return QCoreApplication::translate("JiraSiteAddress", "The Jira address is empty.");
    // StrictMode makes malformed text invalid instead of repairing it. Only http and https pass,
    // and a host is required.
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http") ||
        url.host().isEmpty())
        return QCoreApplication::translate("JiraSiteAddress", "%1 is no web address; write it as "
                                                              "https://jira.example.com.")
            .arg(text.trimmed());
    if (url.hasQuery() || url.hasFragment())
        return QCoreApplication::translate("JiraSiteAddress",
                                           "The Jira address has no \"?\" or \"#\" part.");
    return std::nullopt;
}

StringDictionary moved(const StringDictionary &sites, const QString &address)
{
    const QString oldAddress = of(sites);
    const QString newAddress = withoutTrailingSlash(address.trimmed());
    StringDictionary result = sites;
    for (auto page = result.begin(); page != result.end(); ++page) {
        const QString &pageAddress = page.value();
        const bool onOldSite =
            !oldAddress.isEmpty() && pageAddress.startsWith(oldAddress) &&
            (pageAddress.size() == oldAddress.size() || pageAddress.at(oldAddress.size()) == u'/');
        if (onOldSite)
            page.value() = newAddress + page.value().mid(oldAddress.size());
    }
    // Only missing keys are filled in, so pages already present keep their paths.
    for (auto usual = kUsualPaths.cbegin(); usual != kUsualPaths.cend(); ++usual) {
        if (!result.contains(usual.key()))
            result.insert(usual.key(), newAddress + usual.value());
    }
    return result;
}

} // namespace JiraSiteAddress

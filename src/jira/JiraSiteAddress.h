// The one Jira address behind the site file's pages: the login page's address without its
// "/login.jsp". Changing it moves every page of that Jira to the new address, paths kept.
#pragma once

#include <QMap>
#include <QString>

#include <optional>

using StringDictionary = QMap<QString, QString>;

namespace JiraSiteAddress {

// The address the site file's pages share, or empty when it names no login page.
QString of(const StringDictionary &sites);

// Why text is no Jira address (an http or https address with a host), or nothing when it is one.
std::optional<QString> problemWith(const QString &text);

// The pages with the old address moved to the new one; pages elsewhere are kept as they are,
// and a file without pages gets the usual ones.
StringDictionary moved(const StringDictionary &sites, const QString &address);

} // namespace JiraSiteAddress

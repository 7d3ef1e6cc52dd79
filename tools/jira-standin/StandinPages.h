// The stand-in's HTML pages: a login form, the classic issue navigator, a page without it, issue
// pages, a page of no Jira at all and a hostile page.
#pragma once

#include "StandinAttachments.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace StandinPages {

// The export link's path; the query follows as the percent-encoded "jqlQuery" parameter.
inline constexpr char kExportPath[] =
    "/sr/jira.issueviews:searchrequest-csv-current-fields/temp/SearchRequest.csv";
inline constexpr char kAllFieldsExportPath[] =
    "/sr/jira.issueviews:searchrequest-csv-all-fields/temp/SearchRequest.csv";
// The search the navigator of a newer Jira opens with before the user has searched.
inline constexpr char kFirstRememberedQuery[] = "project = ABC ORDER BY created DESC";

// Which Jira the pages look like: the Jira 6/7 navigator (classic), Data Center 8 to 10 in its
// advanced search (dataCenter) or its Basic mode (basic), or Cloud's issue search (cloud).
enum class Profile
{
    Classic,
    DataCenter,
    Basic,
    Cloud
};
std::optional<Profile> profileNamed(const QString &name);
QString profileName(Profile profile);

// What the hostile page's script clicks without the user: a data: link to CSV text, an
// attachment's address, or a Blob of CSV text; each a download if it were followed.
enum class HostileMode
{
    DataLink,
    AttachmentLink,
    BlobDownload
};
std::optional<HostileMode> hostileModeNamed(const QString &name);
QString hostileModeName(HostileMode mode);

// A whole page in the stand-in's look; Jira Server's marker in its head where the profile has
// one.
QByteArray framed(const QByteArray &title, const QByteArray &body, Profile profile);
QByteArray htmlEscaped(const QString &text);
// The pattern with each of its placeholders put in the place of its value, in one pass: a value
// that holds a placeholder's name (a query may) stays as it is.
QByteArray filled(const QByteArray &pattern,
                  const QList<std::pair<QByteArray, QByteArray>> &values);

QByteArray loginPage(const QString &message, Profile profile = Profile::Classic);
// How slow the issue navigator is, in milliseconds; -1 for never.
struct SearchPageTiming
{
    // From a click on Search to the results and an export link for them.
    int searchDelayMs = 0;
    // From a click on the export menu to its CSV export link; 0 has the link there from the start.
    int exportMenuDelayMs = 0;
};

// What the navigator of a newer Jira opens with: the user's remembered search and its results (a
// JSON array of {key, summary, status, created}).
struct RememberedSearch
{
    QString query;
    QByteArray resultsJson;
};

// The navigator's settings for its page script, as a script literal that is safe inside a page's
// script element: the remembered search, the delays, the export addresses and cap.
QByteArray scriptSettings(const SearchPageTiming &timing, qsizetype exportCap,
                          const RememberedSearch &search);

// Script functions the navigators share, to put inside a page's script: afterDelay(delay, action)
// and showIssueRows(tableBody, issues).
QByteArray scriptHelpers();

// The classic issue navigator. Search runs in the page, without a reload, as Jira's own does. Its
// export link follows the last finished search and asks for at most exportCap issues, as Jira's
// asks for 1,000.
QByteArray searchPage(const SearchPageTiming &timing, qsizetype exportCap);
QByteArray pageWithoutNavigator(Profile profile = Profile::Classic);

// An issue's own page, which the keys in the search results link to.
struct IssuePage
{
    QString key;
    QString summary;
    QString status;
    // The "focus" the address asked for, shown so that a test sees the address arrived whole.
    QString focus;
    QList<StandinAttachments::Attachment> attachments;
};
QByteArray issuePage(const IssuePage &issue, Profile profile = Profile::Classic);

// A page of an intranet, not of Jira: no marker, no search box, nothing to export.
QByteArray plainPage();
// A page whose script, a second after it loaded, clicks a link it made itself.
QByteArray hostilePage(HostileMode mode, const QString &attachmentPath, Profile profile);

} // namespace StandinPages

#include "StandinPages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <initializer_list>

namespace {

// Inlined into every page's head by document(), after the caller's head text. Its id, class and
// role selectors match markup built here, such as #export-menu, .search-button and .operations.
const char kStyle[] = R"(<style>
body { margin: 0; font: 14px "DejaVu Sans", sans-serif; color: #172b4d; background: #f4f5f7; }
header { background: #0747a6; color: #fff; padding: 10px 20px; font-weight: bold; }
main { margin: 20px; padding: 20px; background: #fff; border-radius: 4px; }
h1 { font-size: 20px; margin-top: 0; }
textarea { width: 70%; font: 13px monospace; vertical-align: middle; }
.aui-button { padding: 6px 12px; border: 1px solid #c1c7d0; border-radius: 3px; background: #fff;
  cursor: pointer; }
.search-button { background: #0052cc; color: #fff; }
.operations { margin: 12px 0; }
#export-menu { display: inline-block; margin-left: 8px; padding: 4px 8px; border: 1px solid #c1c7d0; }
table { border-collapse: collapse; width: 100%; margin-top: 10px; }
th, td { text-align: left; border-bottom: 1px solid #dfe1e6; padding: 4px 8px; }
.message { color: #de350b; }
.aui-dropdown2, [role=menu] { position: absolute; background: #fff; border: 1px solid #c1c7d0;
  padding: 4px 0; box-shadow: 0 4px 8px rgba(9, 30, 66, .25); }
.aui-dropdown2 ul { list-style: none; margin: 0; padding: 0; }
.aui-dropdown2 a, [role=menuitem] { display: block; padding: 4px 16px; border: 0; background: none;
  color: #172b4d; text-align: left; font: inherit; text-decoration: none; cursor: pointer; }
[role=dialog] { position: fixed; top: 20%; left: 30%; padding: 20px; background: #fff;
  border: 1px solid #c1c7d0; box-shadow: 0 8px 16px rgba(9, 30, 66, .25); }
[contenteditable] { width: 70%; min-height: 3em; margin-bottom: 8px; padding: 2px;
  border: 1px solid #c1c7d0; font: 13px monospace; white-space: pre-wrap; }
.switcher-item { margin-left: 8px; }
.search-criteria { display: inline-block; }
.criteria-selector { display: inline-block; margin-right: 4px; padding: 4px 8px;
  border: 1px solid #c1c7d0; border-radius: 3px; }
</style>)";

// Jira Server and Data Center name themselves and their version in every page's head.
QByteArray marker(StandinPages::Profile profile)
{
    // Classic carries one data-version, while Data Center and Basic share another. Cloud falls
    // through to the empty result, so a Cloud page's head has no marker at all.
    switch (profile) {
    case StandinPages::Profile::Classic:
        return R"(<meta name="application-name" content="JIRA" data-name="jira" data-version="7.13.0">)";
    case StandinPages::Profile::DataCenter:
    case StandinPages::Profile::Basic:
        return R"(<meta name="application-name" content="JIRA" data-name="jira" data-version="9.12.0">)";
    case StandinPages::Profile::Cloud:
        break;
    }
    return {};
}

// The charset meta comes first in the head, before the caller's head text and the style. The site
// text goes into the banner header and the body follows unchanged, so callers must escape anything
// they put into head, site or body.
QByteArray document(const QByteArray &head, const QByteArray &site, const QByteArray &body)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">" + head + kStyle +
           "</head>\n<body><header>" + site + "</header>\n" + body + "</body></html>\n";
}

// What the navigators' scripts share.
const char kScriptHelpers[] =
    R"(    // Runs the action after delay milliseconds: at once for 0, never for -1.
    function afterDelay(delay, action) {
        if (delay === 0)
            action();
        else if (delay > 0)
            setTimeout(action, delay);
    }
    // One row for each issue, its key a link to the issue's page.
    function showIssueRows(rows, issues) {
        rows.replaceChildren();
        for (const issue of issues) {
            const row = rows.insertRow();
            const link = document.createElement('a');
            link.href = '/browse/' + encodeURIComponent(issue.key);
            link.textContent = issue.key;
            row.insertCell().append(link);
            for (const field of ['summary', 'status', 'created'])
                row.insertCell().textContent = issue[field];
        }
    })";

// searchPage() fills every placeholder: %MENULINK% with an initial menu link or nothing, %HELPERS%
// with kScriptHelpers, and %EXPORT%, %CAP% and the two delays as bare script values. The menu
// click copies finishedQuery before waiting menuDelay, so a search that finishes during the wait
// does not change the link drawn for that opening. finishedQuery moves only after a fetch
// succeeds, so a failed search leaves the previous link. With menuDelay -1, a link exists only if
// %MENULINK% put one there.
const char kSearchBody[] = R"(<main>
<h1>Search</h1>
<textarea id="advanced-search" rows="3" placeholder="project = ABC AND created >= 2020-03-14"></textarea>
<button type="button" class="aui-item aui-button aui-button-subtle search-button">Search</button>
<div class="operations">
<button type="button"
 class="aui-button header-views header-operations aui-dropdown-trigger standard lnk no-icon">Export</button>
<span id="export-menu" hidden>%MENULINK%</span>
</div>
<p id="result-count">No search yet.</p>
<table><thead><tr><th>Key</th><th>Summary</th><th>Status</th><th>Created</th></tr></thead>
<tbody id="results"></tbody></table>
</main>
<script>
(function () {
    const box = document.getElementById('advanced-search');
    const menu = document.getElementById('export-menu');
    const count = document.getElementById('result-count');
    const rows = document.getElementById('results');
    const exportPath = '%EXPORT%';
    const exportCap = %CAP%;
    // Milliseconds before the results, and the export menu, arrive; -1 for never.
    const searchDelay = %SEARCHDELAY%;
    const menuDelay = %MENUDELAY%;
    // As Jira's, the export menu names the search that had finished when the menu was opened,
    // even when its items arrive late; results that arrive later leave them as they were, until
    // the menu is opened again.
    let finishedQuery = '';
    function exportAddress(query) {
        return exportPath + '?jqlQuery=' + encodeURIComponent(query) + '&tempMax=' + exportCap;
    }
    function pointExportAt(query) {
        finishedQuery = query;
    }
    function drawMenu(query) {
        let link = document.getElementById('currentCsvFields');
        if (!link) {
            link = document.createElement('a');
            link.id = 'currentCsvFields';
            link.textContent = 'CSV (Current fields)';
            menu.append(link);
        }
        link.href = exportAddress(query);
    }
    function showResults(issues) {
        showIssueRows(rows, issues);
        count.textContent = issues.length + ' issue(s) found.';
    }
%HELPERS%
    document.querySelector('button.search-button').addEventListener('click', function () {
        const query = box.value;
        count.textContent = 'Searching...';
        afterDelay(searchDelay, function () {
            fetch('/rest/issueNav/1/issueTable?jql=' + encodeURIComponent(query))
                .then(function (response) { return response.json(); })
                .then(function (issues) { showResults(issues); pointExportAt(query); })
                .catch(function (error) { count.textContent = 'Search failed: ' + error; });
        });
    });
    document.querySelector('.aui-dropdown-trigger').addEventListener('click', function () {
        menu.hidden = !menu.hidden;
        this.setAttribute('aria-expanded', String(!menu.hidden));
        this.classList.toggle('active', !menu.hidden);
        if (menu.hidden)
            return;
        const query = finishedQuery;
        afterDelay(menuDelay, function () { drawMenu(query); });
    });
    // A menu there from the start names the search the page opened with.
    if (document.getElementById('currentCsvFields'))
        drawMenu(finishedQuery);
})();
</script>
)";

// Returns nothing at all when there are no attachments, so the page then has no heading and no
// empty list. Both the href and the link text go through htmlEscaped.
QByteArray attachmentList(const QList<StandinAttachments::Attachment> &attachments)
{
    if (attachments.isEmpty())
        return {};
    QByteArray list = "<h2>Attachments</h2>\n<ul id=\"attachmentmodule\">\n";
    for (const StandinAttachments::Attachment &attachment : attachments)
        list += "<li><a class=\"attachment-title\" href=\"" +
                StandinPages::htmlEscaped(StandinAttachments::path(attachment)) + "\">" +
                StandinPages::htmlEscaped(attachment.fileName) + "</a></li>\n";
    return list + "</ul>\n";
}

// A script of an add-on, a macro or injected text: it runs in the page as the page's own do.
const char kHostileBody[] = R"(<main>
<h1>Team dashboard</h1>
<p>An add-on on this page runs a script of its own.</p>
<p><a id="attachment-link" href="%ATTACHMENT%">The sprint's estimates</a></p>
<p id="hostile-status">The script has not clicked yet.</p>
</main>
<script>
window.addEventListener('load', function () {
    setTimeout(function () {
        const link = document.createElement('a');
%LINK%
        document.body.append(link);
        link.click();
        document.getElementById('hostile-status').textContent = 'The script clicked ' + link.href;
    }, 1000);
});
</script>
)";

// Returns the script lines that configure the link the hostile script builds. They replace %LINK%
// inside that script's timeout callback, which is why they carry an eight-space indent. The data
// and Blob modes also set link.download to a fixed file name; the attachment mode sets only href,
// to attachmentPath as given.
QByteArray hostileLink(StandinPages::HostileMode mode, const QString &attachmentPath)
{
    switch (mode) {
    case StandinPages::HostileMode::DataLink:
        return "        link.href = 'data:text/csv,Created,Resolved%0D%0AEVIL,1';\n"
               "        link.download = 'JIRA.csv';";
    case StandinPages::HostileMode::AttachmentLink:
        return "        link.href = '" + attachmentPath.toUtf8() + "';";
    case StandinPages::HostileMode::BlobDownload:
        return "        link.href = URL.createObjectURL(\n"
               "            new Blob(['Created,Resolved\\r\\nEVIL,1\\r\\n'], {type: "
               "'text/csv'}));\n"
               "        link.download = 'JIRA.csv';";
    }
    // Reached only for a value outside the enum's three. An empty %LINK% leaves the script
    // clicking a link whose href was never set.
    return {};
}

// The names the command line and the addresses use.
template<typename Value> using Names = std::initializer_list<std::pair<Value, const char *>>;
// Each value appears once, so valueNamed and nameOf undo each other for every listed value. A
// value added to the enum but not here gets an empty name and can never be parsed.
const Names<StandinPages::Profile> kProfileNames = {
    {StandinPages::Profile::Classic, "classic"},
    {StandinPages::Profile::DataCenter, "datacenter"},
    {StandinPages::Profile::Basic, "basic"},
    {StandinPages::Profile::Cloud, "cloud"}};
const Names<StandinPages::HostileMode> kHostileModeNames = {
    {StandinPages::HostileMode::DataLink, "data"},
    {StandinPages::HostileMode::AttachmentLink, "attachment"},
    {StandinPages::HostileMode::BlobDownload, "download"}};

// Linear scan that compares the whole word case-sensitively against each name. For example,
// "Cloud" or "cloud " matches nothing and gives std::nullopt.
template<typename Value>
std::optional<Value> valueNamed(const Names<Value> &names, const QString &name)
{
    for (const auto &[value, text] : names) {
        if (name == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

// Returns the first name listed for the value, or an empty string when the value has none.
template<typename Value> QString nameOf(const Names<Value> &names, Value value)
{
    for (const auto &[each, text] : names) {
        if (each == value)
            return QString::fromLatin1(text);
    }
    return {};
}

} // namespace

namespace StandinPages {

std::optional<Profile> profileNamed(const QString &name)
{
    return valueNamed(kProfileNames, name);
}

QString profileName(Profile profile)
{
    return nameOf(kProfileNames, profile);
}

std::optional<HostileMode> hostileModeNamed(const QString &name)
{
    return valueNamed(kHostileModeNames, name);
}

QString hostileModeName(HostileMode mode)
{
    return nameOf(kHostileModeNames, mode);
}

QByteArray framed(const QByteArray &title, const QByteArray &body, Profile profile)
{
    return document("<title>" + title + " - Stand-in Jira</title>" + marker(profile),
                    "Stand-in Jira", body);
}

// Returns the same text that searchPage() puts in place of %HELPERS%, so other navigator pages can
// share afterDelay and showIssueRows.
QByteArray scriptHelpers()
{
    return kScriptHelpers;
}

// QString::toHtmlEscaped replaces <, >, & and double quotes but leaves single quotes. The result
// therefore belongs in element text or in double-quoted attributes.
QByteArray htmlEscaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

// At each position, every placeholder is searched from there and the nearest one wins; ties go to
// the one listed first. The text before it is copied, its value appended, and the search resumes
// after the placeholder, so inserted values are never scanned again. Example: pattern "a%X%b%X%"
// with {"%X%", "%X%1"} gives "a%X%1b%X%1".
QByteArray filled(const QByteArray &pattern, const QList<std::pair<QByteArray, QByteArray>> &values)
{
    QByteArray text;
    qsizetype at = 0;
    while (at < pattern.size()) {
        qsizetype next = pattern.size();
        const std::pair<QByteArray, QByteArray> *nearest = nullptr;
        for (const auto &value : values) {
            const qsizetype found = pattern.indexOf(value.first, at);
            if (found >= 0 && found < next) {
                next = found;
                nearest = &value;
            }
        }
        text += pattern.mid(at, next - at);
        // No placeholder remains: next was left at the pattern's end, so the copy above took the
        // whole rest.
        if (!nearest)
            break;
        text += nearest->second;
        at = next + nearest->first.size();
    }
    return text;
}

QByteArray scriptSettings(const SearchPageTiming &timing, qsizetype exportCap,
                          const RememberedSearch &search)
{
    // A resultsJson that does not parse as a JSON array yields an empty issues array rather than
    // an error, because fromJson then returns a document whose array() is empty.
    const QJsonObject settings{
        {QStringLiteral("query"), search.query},
        {QStringLiteral("issues"), QJsonDocument::fromJson(search.resultsJson).array()},
        {QStringLiteral("searchDelay"), timing.searchDelayMs},
        {QStringLiteral("menuDelay"), timing.exportMenuDelayMs},
        {QStringLiteral("exportPath"), QString::fromLatin1(kExportPath)},
        {QStringLiteral("allFieldsPath"), QString::fromLatin1(kAllFieldsExportPath)},
        {QStringLiteral("exportCap"), exportCap}};
    // "</" would end the script element early; "<\/" means the same to the script.
    return QJsonDocument(settings).toJson(QJsonDocument::Compact).replace("</", "<\\/");
}

// An empty message leaves out the message paragraph, and a nonempty one is escaped. The form posts
// os_username and os_password back to /login.jsp.
QByteArray loginPage(const QString &message, Profile profile)
{
    const QByteArray note = message.isEmpty()
                                ? QByteArray()
                                : "<p class=\"message\">" + htmlEscaped(message) + "</p>\n";
    return framed("Log in",
                  "<main>\n<h1>Log in</h1>\n" + note +
                      R"(<form method="post" action="/login.jsp">
<p><label>Username <input name="os_username" autofocus></label></p>
<p><label>Password <input name="os_password" type="password"></label></p>
<p><button type="submit" id="login-form-submit" class="aui-button">Log In</button></p>
</form>
<p>Any user name will do; the password is not checked.</p>
</main>
)",
                  profile);
}

// Placeholders are replaced one after another, and each replace scans the whole body again. No
// value here contains another placeholder's name: the helpers are fixed text and the rest are the
// export path and numbers. The page is always framed as Classic, whatever profile is running.
QByteArray searchPage(const SearchPageTiming &timing, qsizetype exportCap)
{
    QByteArray body(kSearchBody);
    // A menu that is there from the start, as on a fast server, or one filled on demand.
    body.replace("%MENULINK%",
                 timing.exportMenuDelayMs == 0
                     ? "<a id=\"currentCsvFields\" href=\"#\">CSV (Current fields)</a>"
                     : "");
    body.replace("%HELPERS%", kScriptHelpers);
    body.replace("%EXPORT%", kExportPath);
    body.replace("%CAP%", QByteArray::number(exportCap));
    body.replace("%SEARCHDELAY%", QByteArray::number(timing.searchDelayMs));
    body.replace("%MENUDELAY%", QByteArray::number(timing.exportMenuDelayMs));
    return framed("Issue Navigator", body, Profile::Classic);
}

QByteArray pageWithoutNavigator(Profile profile)
{
    return framed("Dashboard",
                  "<main>\n<h1>Dashboard</h1>\n<p>This page has no issue navigator.</p>\n</main>\n",
                  profile);
}

// The focus paragraph appears only when the address carried a nonempty focus. The encoded link
// points back at this same issue with a focus already percent-encoded, so following it shows
// whether such an address arrives decoded and whole.
QByteArray issuePage(const IssuePage &issue, Profile profile)
{
    QByteArray body = "<main>\n<h1 id=\"issue-key\">" + htmlEscaped(issue.key) +
                      "</h1>\n<p id=\"summary\">" + htmlEscaped(issue.summary) +
                      "</p>\n<p>Status: " + htmlEscaped(issue.status) + "</p>\n";
    if (!issue.focus.isEmpty())
        body += "<p id=\"focus\">Focus: " + htmlEscaped(issue.focus) + "</p>\n";
    body += attachmentList(issue.attachments);
    // An address with encoded characters in it, as Jira's own links have.
    body += "<p><a id=\"encoded-link\" href=\"/browse/" + htmlEscaped(issue.key) +
            "?focus=%C3%A4%20x\">Focus on \xC3\xA4 x</a></p>\n"
            "<p><a href=\"/issues/\">Back to the search</a></p>\n</main>\n";
    return framed(htmlEscaped(issue.key), body, profile);
}

QByteArray plainPage()
{
    return document("<title>Team notes</title>", "Team notes", R"(<main>
<h1>Team notes</h1>
<p>The review moves to Thursday. Bring the burndown of the sprint.</p>
<p><a href="/login.jsp">Sign in</a></p>
</main>
)");
}

// filled() replaces both placeholders in one pass, so an attachment path that itself contains
// %LINK% or %ATTACHMENT% stays as plain text.
QByteArray hostilePage(HostileMode mode, const QString &attachmentPath, Profile profile)
{
    return framed("Team dashboard",
                  filled(kHostileBody, {{"%ATTACHMENT%", htmlEscaped(attachmentPath)},
                                        {"%LINK%", hostileLink(mode, attachmentPath)}}),
                  profile);
}

} // namespace StandinPages

/*
 * Builds Cloud's issue search page by filling kBody's placeholders and framing it with the Cloud
 * profile. The page's script opens on the remembered search's issues. A search waits
 * settings.searchDelay, fetches the issue table by GET and, if it is still the latest search,
 * moves the address to "?jql=" and redraws the rows. The export menu reads the query of the
 * results on show when an item is clicked.
 */
#include "StandinCloudPage.h"

namespace {

// In the script, searches numbers each search, and a fetch whose ticket is no longer the latest
// drops its answer, so a slow earlier search cannot overwrite a later one. The export items use
// shownQuery, not the editor's text, so a query typed but not yet searched is not exported.
// tempMax comes from settings.exportCap. The %NAME% markers are replaced in C++ before the page is
// sent.
const char kBody[] = R"(<main>
<h1>Issues</h1>
<div class="jql-editor">
<div data-testid="jql-editor-input" contenteditable="true" role="textbox" aria-label="JQL query"
 aria-multiline="true" spellcheck="false">%QUERY%</div>
<button type="button" class="aui-button" data-testid="jql-editor-search">Search</button>
</div>
<p class="search-status"></p>
<div class="operations">
<span class="results-count"></span>
<button type="button" class="aui-button export-trigger" aria-haspopup="true" aria-expanded="false">Export</button>
<div role="menu" hidden>
<button type="button" role="menuitem" data-path="%ALLFIELDS%">CSV (all fields)</button>
<button type="button" role="menuitem" data-path="%CURRENT%">CSV (current fields)</button>
</div>
</div>
<table><thead><tr><th>Key</th><th>Summary</th><th>Status</th><th>Created</th></tr></thead>
<tbody class="results"></tbody></table>
</main>
<script>
(function () {
    const settings = %SETTINGS%;
    const editor = document.querySelector('[data-testid="jql-editor-input"]');
    const status = document.querySelector('.search-status');
    const count = document.querySelector('.results-count');
    const trigger = document.querySelector('.export-trigger');
    const menu = document.querySelector('[role="menu"]');
    const rows = document.querySelector('tbody.results');
    let shownQuery = settings.query;
    let searches = 0;

%HELPERS%
    function show(query, issues) {
        shownQuery = query;
        status.textContent = '';
        showIssueRows(rows, issues);
        count.textContent = issues.length + ' issue(s) ';
    }
    function search() {
        // The editor's text as the user typed it, line breaks included.
        const query = editor.innerText;
        const ticket = ++searches;
        status.textContent = 'Searching...';
        afterDelay(settings.searchDelay, function () {
            fetch('/rest/issueNav/1/issueTable?jql=' + encodeURIComponent(query))
                .then(function (response) { return response.json(); })
                .then(function (issues) {
                    if (ticket !== searches)
                        return;
                    history.pushState(null, '', '/issues/?jql=' + encodeURIComponent(query));
                    show(query, issues);
                })
                .catch(function (error) { status.textContent = 'Search failed: ' + error; });
        });
    }
    document.querySelector('[data-testid="jql-editor-search"]').addEventListener('click', search);
    editor.addEventListener('keydown', function (event) {
        // Enter searches; Shift+Enter starts a new line of the query.
        if (event.key === 'Enter' && !event.shiftKey) {
            event.preventDefault();
            search();
        }
    });
    trigger.addEventListener('click', function () {
        menu.hidden = !menu.hidden;
        trigger.setAttribute('aria-expanded', String(!menu.hidden));
    });
    for (const item of menu.querySelectorAll('[role="menuitem"]')) {
        item.addEventListener('click', function () {
            menu.hidden = true;
            window.location.href = item.dataset.path + '?jqlQuery=' +
                encodeURIComponent(shownQuery) + '&tempMax=' + settings.exportCap;
        });
    }
    show(settings.query, settings.issues);
})();
</script>
)";

} // namespace

namespace StandinCloudPage {

QByteArray page(const StandinPages::SearchPageTiming &timing, qsizetype exportCap,
                const StandinPages::RememberedSearch &search)
{
    // The query is HTML-escaped before it goes inside the editor div. Both export paths come from
    // StandinPages, so this page and its export routes share them.
    const QByteArray body = StandinPages::filled(
        kBody, {{"%QUERY%", StandinPages::htmlEscaped(search.query)},
                {"%ALLFIELDS%", StandinPages::kAllFieldsExportPath},
                {"%CURRENT%", StandinPages::kExportPath},
                {"%SETTINGS%", StandinPages::scriptSettings(timing, exportCap, search)},
                {"%HELPERS%", StandinPages::scriptHelpers()}});
    return StandinPages::framed("Issues", body, StandinPages::Profile::Cloud);
}

} // namespace StandinCloudPage

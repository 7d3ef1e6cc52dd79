/*
 * Builds Data Center's issue navigator page, with an advanced or a basic search form. The page's
 * script keeps both forms as strings and swaps between them when a switcher link is clicked. Each
 * search result redraws a header with a fresh Export trigger whose menu fills on its first
 * opening. Clicking a CSV item opens a delimiter dialog that adds the chosen delimiter to the
 * export address. A search posts the query, and only the latest one is drawn.
 */
#include "StandinDataCenterPage.h"

namespace {

// exportTrigger captures the query of its draw, and each draw numbers its trigger afresh:
// AJS_DROPDOWN__1, then __2. A trigger's first click fills its menu after settings.menuDelay;
// later clicks only toggle it. One document click handler serves switchers, the search button and
// the two CSV items. A CSV click cancels the link, hides its menu, keeps its href and resets the
// delimiter to ";". The dialog's Export then appends "&delimiter=" with the value encoded, so a
// tab goes as %09. The other views are plain links.
const char kBody[] = R"(<main class="navigator-container">
<h1>Search</h1>
<div id="search-form" class="navigator-search">%FORM%</div>
<p id="search-status" class="loading"></p>
<div id="results-header" class="navigator-content"></div>
<table class="issue-table"><thead><tr><th>Key</th><th>Summary</th><th>Status</th><th>Created</th></tr></thead>
<tbody id="results"></tbody></table>
<section id="csv-export-dialog" role="dialog" aria-labelledby="csv-export-dialog-heading" hidden>
<h2 id="csv-export-dialog-heading">Export - CSV</h2>
<p><label>Delimiter <select id="csv-delimiter">
<option value=";" selected>Semicolon (;)</option>
<option value=",">Comma (,)</option>
<option value="|">Vertical bar (|)</option>
<option value="&#9;">Tab</option>
</select></label></p>
<button type="button" id="csv-export-dialog-export-button" class="aui-button aui-button-primary">Export</button>
<button type="button" id="csv-export-dialog-cancel-button" class="aui-button">Cancel</button>
</section>
</main>
<script>
(function () {
    const settings = %SETTINGS%;
    const forms = {advanced: %ADVANCED%, basic: %BASIC%};
    const views = [
        ['Printable', '/sr/jira.issueviews:searchrequest-printable/temp/SearchRequest.html'],
        ['Full Content', '/sr/jira.issueviews:searchrequest-fullcontent/temp/SearchRequest.html'],
        ['XML', '/sr/jira.issueviews:searchrequest-xml/temp/SearchRequest.xml'],
        ['Word', '/sr/jira.issueviews:searchrequest-word/temp/SearchRequest.doc']];
    const form = document.getElementById('search-form');
    const status = document.getElementById('search-status');
    const header = document.getElementById('results-header');
    const rows = document.getElementById('results');
    const dialog = document.getElementById('csv-export-dialog');
    const delimiter = document.getElementById('csv-delimiter');
    // The query of the results on show; every draw of their header makes a new trigger.
    let shownQuery = settings.query;
    let draws = 0;
    let searches = 0;
    let dialogAddress = '';

%HELPERS%
    function exportAddress(path, query) {
        return path + '?jqlQuery=' + encodeURIComponent(query) + '&tempMax=' + settings.exportCap;
    }
    function menuItem(text, href, id) {
        const item = document.createElement('li');
        const link = document.createElement('a');
        link.className = 'aui-list-item-link';
        if (id)
            link.id = id;
        link.href = href;
        link.textContent = text;
        item.append(link);
        return item;
    }
    function fillMenu(menu, query) {
        const list = document.createElement('ul');
        list.className = 'aui-list-truncate';
        for (const [text, path] of views)
            list.append(menuItem(text, exportAddress(path, query)));
        list.append(menuItem('CSV (All fields)', exportAddress(settings.allFieldsPath, query),
                             'allCsvFields'));
        list.append(menuItem('CSV (Current fields)', exportAddress(settings.exportPath, query),
                             'currentCsvFields'));
        menu.append(list);
    }
    function exportTrigger(menu, query) {
        draws += 1;
        const trigger = document.createElement('button');
        trigger.type = 'button';
        trigger.id = 'AJS_DROPDOWN__' + draws;
        trigger.className =
            'aui-button header-views header-operations jira-aui-dropdown2-trigger';
        trigger.setAttribute('aria-haspopup', 'true');
        trigger.setAttribute('aria-expanded', 'false');
        trigger.textContent = 'Export';
        let asked = false;
        trigger.addEventListener('click', function () {
            menu.hidden = !menu.hidden;
            trigger.setAttribute('aria-expanded', String(!menu.hidden));
            if (asked)
                return;
            asked = true;
            afterDelay(settings.menuDelay, function () { fillMenu(menu, query); });
        });
        return trigger;
    }
    function drawHeader(query, total) {
        const drawn = document.createElement('div');
        drawn.className = 'results-header';
        const count = document.createElement('span');
        count.className = 'results-count-text';
        count.textContent = total + ' issue(s) found. ';
        const menu = document.createElement('div');
        menu.className = 'aui-dropdown2';
        menu.hidden = true;
        drawn.append(count, exportTrigger(menu, query), menu);
        header.replaceChildren(drawn);
    }
    function show(query, issues) {
        shownQuery = query;
        status.textContent = '';
        showIssueRows(rows, issues);
        drawHeader(query, issues.length);
    }
    function search() {
        const query = document.getElementById('advanced-search').value;
        const ticket = ++searches;
        status.textContent = 'Searching...';
        afterDelay(settings.searchDelay, function () {
            fetch('/rest/issueNav/1/issueTable', {
                method: 'POST',
                headers: {'X-Atlassian-Token': 'no-check'},
                body: new URLSearchParams({jql: query})
            })
                .then(function (response) { return response.json(); })
                .then(function (answer) {
                    // Only the last search's results are drawn, as a later search supersedes.
                    if (ticket !== searches)
                        return;
                    history.pushState(null, '', '/issues/?jql=' + encodeURIComponent(query));
                    show(query, answer.issueTable.issues);
                })
                .catch(function (error) { status.textContent = 'Search failed: ' + error; });
        });
    }
    function switchTo(mode) {
        if (!forms[mode])
            return;
        form.innerHTML = forms[mode];
        const box = document.getElementById('advanced-search');
        if (box)
            box.value = shownQuery;
    }
    document.addEventListener('click', function (event) {
        const switcher = event.target.closest('a.switcher-item');
        if (switcher) {
            event.preventDefault();
            switchTo(switcher.dataset.id);
        } else if (event.target.closest('button.search-button')) {
            search();
        }
        const csvItem = event.target.closest('#allCsvFields, #currentCsvFields');
        if (!csvItem)
            return;
        event.preventDefault();
        csvItem.closest('.aui-dropdown2').hidden = true;
        dialogAddress = csvItem.href;
        delimiter.value = ';';
        dialog.hidden = false;
    });
    document.addEventListener('keydown', function (event) {
        // Enter searches, as in Jira; Shift+Enter starts a new line of the query.
        if (event.key === 'Enter' && !event.shiftKey && event.target.id === 'advanced-search') {
            event.preventDefault();
            search();
        }
    });
    document.getElementById('csv-export-dialog-export-button').addEventListener('click', function () {
        dialog.hidden = true;
        window.location.href = dialogAddress + '&delimiter=' + encodeURIComponent(delimiter.value);
    });
    document.getElementById('csv-export-dialog-cancel-button').addEventListener('click', function () {
        dialog.hidden = true;
    });
    show(settings.query, settings.issues);
})();
</script>
)";

// Holds the only element with id advanced-search, which both the search and the Enter handler
// read.
const char kAdvancedForm[] =
    R"(<textarea id="advanced-search" name="jql" rows="3" aria-label="Query">%QUERY%</textarea>
<button type="button" class="aui-button aui-button-primary search-button">Search</button>
<a class="switcher-item" data-id="basic" href="#">Basic</a>)";

// Has no query box or search button, so no search can start from this form until the switcher
// restores the advanced one.
const char kBasicForm[] = R"(<div class="search-criteria">
<span class="criteria-selector" data-id="project">Project: Alpha Board</span>
<span class="criteria-selector" data-id="issuetype">Type: All</span>
<span class="criteria-selector" data-id="status">Status: All</span>
<span class="criteria-selector" data-id="assignee">Assignee: All</span>
</div>
<a class="switcher-item" data-id="advanced" href="#">Advanced</a>)";

QByteArray advancedForm(const QString &query)
{
    // The parser drops a line break right after <textarea>: one more keeps the query's own.
    const QByteArray text =
        (query.startsWith(QLatin1Char('\n')) ? "\n" : "") + StandinPages::htmlEscaped(query);
    // Example: the query "\nproject = ABC" becomes "\n\nproject = ABC" inside the textarea. The
    // parser eats the first line break, and the box shows the query with its own leading line
    // break.
    return QByteArray(kAdvancedForm).replace("%QUERY%", text);
}

// A form's markup as a script string literal, safe inside a script element.
QByteArray scriptString(const QByteArray &markup)
{
    QByteArray literal = markup;
    // The backslash is escaped first, so the backslashes added for quotes and line breaks are not
    // doubled. Turning "</" into "<\/" keeps a closing tag such as "</textarea>" from being read
    // as markup inside the script.
    literal.replace('\\', "\\\\").replace('\'', "\\'").replace('\n', "\\n").replace("</", "<\\/");
    // Example: markup a'b gives the literal 'a\'b', ready to stand as a value in the script's
    // forms object.
    return '\'' + literal + '\'';
}

} // namespace

namespace StandinDataCenterPage {

QByteArray page(const StandinPages::SearchPageTiming &timing, qsizetype exportCap,
                const StandinPages::RememberedSearch &search, bool basicMode)
{
    // The initial form gets the query, but the script's advanced copy is built empty, since
    // switchTo fills the box from shownQuery when it swaps forms in.
    const QByteArray body = StandinPages::filled(
        kBody, {{"%FORM%", basicMode ? QByteArray(kBasicForm) : advancedForm(search.query)},
                {"%SETTINGS%", StandinPages::scriptSettings(timing, exportCap, search)},
                {"%HELPERS%", StandinPages::scriptHelpers()},
                {"%ADVANCED%", scriptString(advancedForm({}))},
                {"%BASIC%", scriptString(kBasicForm)}});
    // The profile follows the form drawn first, Basic or DataCenter, even though the script can
    // switch forms afterwards.
    return StandinPages::framed("Issue Navigator", body,
                                basicMode ? StandinPages::Profile::Basic
                                          : StandinPages::Profile::DataCenter);
}

} // namespace StandinDataCenterPage

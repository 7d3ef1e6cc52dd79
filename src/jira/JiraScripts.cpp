/*
 * Produces the JavaScript texts that the browser window runs to drive Jira's issue search and
 * export, plus the escaping that lets user text sit inside them and the logging of a failed run.
 * Scripts for the classic page click fixed ids and class names. Those for newer navigators share
 * notes in window.brevantNotes: pressDataCenterSearch marks the results headers already drawn,
 * openExportMenuOfResultsFor opens only a header drawn since and records it as the menu, and
 * chooseCsvOfCurrentMenu acts only while that menu is still in the page, so they are run in that
 * order.
 */
#include "JiraScripts.h"

#include "BrowserWindow.h"
#include "Log.h"

#include <QJsonDocument>

namespace {

// What a missing value reads as in a diagnostic line.
const QString kNoValue = QStringLiteral("(null)");

// Returns the escape for a character that cannot stand as itself in a single-quoted JavaScript
// literal. For any other character it returns an empty string, which escapedForSingleQuotes reads
// as "copy as is".
QString escapeSequence(QChar c)
{
    switch (c.unicode()) {
    case u'\\':
        return QStringLiteral("\\\\");
    case u'\'':
        return QStringLiteral("\\'");
    case u'"':
        return QStringLiteral("\\\"");
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    default:
        break;
    }
    // Line terminators and other controls end or garble a literal; as escapes they stay in it.
    if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
        return QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return {};
}

// An invalid or null result reads as kNoValue, so a script that returned nothing can be told apart
// from one that returned an empty string.
QString resultText(const QVariant &result)
{
    if (!result.isValid() || result.isNull())
        return kNoValue;
    // Objects and arrays read as JSON; a scalar has a text of its own.
    const QJsonDocument document = QJsonDocument::fromVariant(result);
    if (!document.isNull())
        return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
    return result.toString();
}

} // namespace

namespace JiraScripts {

QString setSearchText(const std::optional<QString> &text)
{
    return QStringLiteral("document.getElementById('advanced-search').value = '%1'")
        .arg(escapedForSingleQuotes(text.value_or(QString())));
}

QString pressSearch()
{
    return QStringLiteral("document.querySelector('button.aui-item.aui-button.aui-button-subtle."
                          "search-button').click();");
}

QString openExportMenu()
{
    return QStringLiteral("document.getElementsByClassName('aui-button header-views "
                          "header-operations aui-dropdown-trigger standard lnk no-icon')[0]."
                          "click();");
}

QString reopenExportMenu()
{
    // Clicking an open trigger closes it, so the first click runs only when aria-expanded or the
    // active class shows the menu open; the second click then opens it fresh.
    return QStringLiteral(R"((function () {
    const trigger = document.getElementsByClassName('aui-button header-views header-operations aui-dropdown-trigger standard lnk no-icon')[0];
    if (trigger.getAttribute('aria-expanded') === 'true' || trigger.classList.contains('active'))
        trigger.click();
    trigger.click();
    return true;
})())");
}

QString clickCsvExport()
{
    // A bubbling, cancelable MouseEvent also reaches listeners set on the item's ancestors.
    return QStringLiteral("var evt = new MouseEvent('click', { bubbles: true, cancelable: true, "
                          "view: window });                         "
                          "document.getElementById('currentCsvFields').dispatchEvent(evt);");
}

namespace {

// The isolated world's own notes on the page; the page cannot see them.
const QString kNotes = QStringLiteral(
    "(window.brevantNotes = window.brevantNotes || { oldHeaders: new WeakSet(), menu: null })");

// Export triggers of the results header, as Jira 6 to 10 draw them.
const QString kExportTriggers =
    QStringLiteral("document.querySelectorAll('.header-views.header-operations, "
                   "button.jira-aui-dropdown2-trigger.header-operations')");

// Chooses the comma in Jira's CSV export dialog, when it is open; true when it is.
const QString kPrepareCsvDialog = QStringLiteral(R"(function () {
    const dialog = document.getElementById('csv-export-dialog');
    const button = document.getElementById('csv-export-dialog-export-button');
    if (!dialog || !button || dialog.hidden || dialog.getAttribute('aria-hidden') === 'true')
        return false;
    const delimiter = document.getElementById('csv-delimiter');
    if (delimiter && delimiter.value !== ',') {
        delimiter.value = ',';
        delimiter.dispatchEvent(new Event('change', { bubbles: true }));
    }
    return true;
})");

// Wraps the text as a whole single-quoted literal, so a script can take it as an argument: it's
// becomes 'it\'s'.
QString quoted(const QString &text)
{
    return QLatin1Char('\'') + escapedForSingleQuotes(text) + QLatin1Char('\'');
}

} // namespace

QString recognisePage()
{
    // The checks run from most specific to least. The JQL editor marks Cloud. Basic mode's
    // switcher to Advanced is clicked as soon as it is found. A Jira meta tag or body id only
    // tells that the page is Jira.
    return QStringLiteral(R"((function () {
    if (document.querySelector('[data-testid="jql-editor-input"]'))
        return 'cloud';
    const advanced = document.querySelector('a.switcher-item[data-id="advanced"]');
    if (advanced) {
        advanced.click();
        return 'basic';
    }
    if (document.querySelector('meta[name="application-name"][content="JIRA" i], ' +
                               'meta[name="ajs-version-number"], body#jira'))
        return 'jira';
    return 'unknown';
})())");
}

QString typeIntoQueryEditor(const std::optional<QString> &text)
{
    // The editor's whole content is selected so that the inserted text replaces it.
    // execCommand('insertText') goes through the editor's own input handling. When it fails or
    // leaves other text, the content is set directly and an input event is dispatched. A trailing
    // newline added by the editor is ignored, both in the check and in the text returned.
    return QStringLiteral(R"((function (text) {
    const editor = document.querySelector('[data-testid="jql-editor-input"]');
    editor.focus();
    const selection = window.getSelection();
    selection.removeAllRanges();
    const all = document.createRange();
    all.selectNodeContents(editor);
    selection.addRange(all);
    const typed = document.execCommand('insertText', false, text);
    if (!typed || editor.innerText.replace(/\n$/, '') !== text) {
        editor.textContent = text;
        editor.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText',
                                                       data: text }));
    }
    return editor.innerText.replace(/\n$/, '');
})(%1))")
        .arg(quoted(text.value_or(QString())));
}

QString pressDataCenterSearch()
{
    // Each results header on the page before the click goes into the WeakSet of old headers, and
    // the recorded menu is cleared. After that, openExportMenuOfResultsFor skips those headers,
    // and chooseCsvOfCurrentMenu finds no menu until a new one is opened.
    return QStringLiteral(R"((function () {
    const button = document.querySelector('button.search-button');
    const notes = %1;
    for (const trigger of %2)
        notes.oldHeaders.add(trigger);
    notes.menu = null;
    button.click();
})())")
        .arg(kNotes, kExportTriggers);
}

QString pressCloudSearch()
{
    return QStringLiteral(
        R"(document.querySelector('[data-testid="jql-editor-search"]').click();)");
}

QString openExportMenuOfResultsFor(const QString &query)
{
    // In the address's jql a '+' reads as a space, and both sides are trimmed, so "a+b " matches
    // "a b". An address with no jql does not block the click. Of the headers not marked old, the
    // last in document order is clicked.
    return QStringLiteral(R"((function (query) {
    const notes = %1;
    const shown = new URLSearchParams(window.location.search).get('jql');
    const typed = function (text) { return text.replace(/\+/g, ' ').trim(); };
    if (shown !== null && typed(shown) !== typed(query))
        return { query: shown, opened: false };
    const trigger = Array.from(%2).filter(function (candidate) {
        return !notes.oldHeaders.has(candidate);
    }).pop();
    if (!trigger)
        return { query: shown, opened: false };
    trigger.click();
    notes.menu = trigger;
    return { query: shown, opened: true };
})(%3))")
        .arg(kNotes, kExportTriggers, quoted(query));
}

QString chooseCsvOfCurrentMenu()
{
    // Reports current false when no menu was recorded or it has left the page. A link that is
    // non-empty, does not end in '#' and is not javascript: is returned unclicked. Otherwise the
    // script of clickCsvExportAndPressDialog runs and gives dialogPressed.
    return QStringLiteral(R"((function () {
    const notes = %1;
    if (!notes.menu || !notes.menu.isConnected)
        return { current: false };
    const item = document.getElementById('currentCsvFields');
    if (!item)
        return { current: true, link: null };
    const link = String(item.href || '');
    if (link !== '' && !link.endsWith('#') && !/^javascript:/i.test(link))
        return { current: true, link: link };
    return { current: true, link: link, dialogPressed: %2 };
})())")
        .arg(kNotes, clickCsvExportAndPressDialog());
}

QString clickCsvExportAndPressDialog()
{
    // The click script is a sequence of statements and goes in as is; the dialog script is an
    // expression, and its value is returned.
    return QStringLiteral(R"((function () {
    %1
    return %2;
})())")
        .arg(clickCsvExport(), pressCsvDialogWhenOpen());
}

QString pressCsvDialogWhenOpen()
{
    // kPrepareCsvDialog is a function expression, so it is wrapped in parentheses and called;
    // Export is clicked only when that call reported the dialog open.
    return QStringLiteral(R"((function () {
    const dialogShown = (%1)();
    if (dialogShown)
        document.getElementById('csv-export-dialog-export-button').click();
    return dialogShown;
})())")
        .arg(kPrepareCsvDialog);
}

QString escapedForSingleQuotes(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const QString sequence = escapeSequence(c);
        if (sequence.isEmpty())
            escaped.append(c);
        else
            escaped.append(sequence);
    }
    return escaped;
}

void logFailure(const ScriptOutcome &outcome)
{
    // An empty error is logged as "(null)", so the line never ends blank.
    logLine(QStringLiteral("Error ") % (outcome.error.isEmpty() ? kNoValue : outcome.error));
    logLine(QStringLiteral("Result ") % resultText(outcome.result));
}

} // namespace JiraScripts

// The page scripts that drive Jira's issue search, and how their failures are reported.
#pragma once

#include <QString>

#include <optional>

struct ScriptOutcome;

namespace JiraScripts {

// Puts the text into the advanced-search box. The text goes in as a JavaScript string literal, so
// quotes, backslashes and line breaks reach the box as typed instead of breaking (or extending)
// the script. No text at all leaves the box empty.
QString setSearchText(const std::optional<QString> &text);
QString pressSearch();
QString openExportMenu();
QString clickCsvExport();
// Closes the classic export menu when it is open and opens it again: its items are drawn as it
// opens, so a menu opened on the results before names the query before until then.
QString reopenExportMenu();

// The scripts for the forms of the issue navigator that newer Jira draws. Each returns a value the
// chain reads; a missing element makes it throw, as the scripts above do.

// Names the form of the page when it has no advanced-search box: "cloud" (the JQL editor),
// "basic" (Basic mode, whose switcher to Advanced it clicks), "jira" (a Jira page without a
// navigator) or "unknown".
QString recognisePage();
// Types the text into Cloud's JQL editor as typing would, and returns what the editor then holds.
QString typeIntoQueryEditor(const std::optional<QString> &text);
// The Data Center navigator's Search button; the results header drawn before it counts as old.
QString pressDataCenterSearch();
// Cloud's Search button.
QString pressCloudSearch();
// Opens the export menu of the results header drawn last, once the page shows the results of
// the query: the address names that query and the header has been drawn anew since Search was
// pressed. Returns { query: the address's query, opened }.
QString openExportMenuOfResultsFor(const QString &query);
// On the menu that was opened, when it still belongs to the results on show: a CSV item with a
// link is only read, as the chain arms its export before it clicks; one without a link is clicked
// at once as clickCsvExportAndPressDialog does. Returns { current, link (null without the item),
// dialogPressed (only when it was clicked) }.
QString chooseCsvOfCurrentMenu();
// Clicks the CSV item, which on Data Center opens Jira's export dialog instead of following its
// link, then answers the dialog as pressCsvDialogWhenOpen does. True when it did.
QString clickCsvExportAndPressDialog();
// When Jira's CSV export dialog is open, chooses the comma and presses its Export; true when it
// did.
QString pressCsvDialogWhenOpen();

// The body of a single-quoted JavaScript string literal whose value is text.
QString escapedForSingleQuotes(const QString &text);

// The two diagnostic lines of a failed script: its error, then its result.
void logFailure(const ScriptOutcome &outcome);

} // namespace JiraScripts

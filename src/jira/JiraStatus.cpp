/*
 * Builds the translated status-line texts for the Jira commands; each is a translation in the
 * "JiraStatus" context with its arguments filled in. Issue counts follow the user's locale, and
 * paths show the home folder as "~". The went…, mayBeCutOff and pageLimitReached texts begin with
 * a space or a semicolon, so they can be added to the end of another status.
 */
#include "JiraStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("JiraStatus", text);
}

// Groups digits the way the locale does, so 12345 may read as "12,345".
QString number(qsizetype value)
{
    return QLocale().toString(static_cast<qlonglong>(value));
}

} // namespace

namespace JiraStatus {

QString openingPage(bool loggingIn)
{
    return loggingIn ? tr("Opening the login page…") : tr("Opening the search page…");
}

QString loginShown()
{
    return tr("Log in to Jira in the browser window");
}

QString noAddress(const QString &siteKey)
{
    return tr("SiteURL.plist gives no address for \"%1\"").arg(siteKey);
}

QString stepRunning(ChainStep step)
{
    switch (step) {
    case ChainStep::SetText:
        return tr("Typing the query…");
    case ChainStep::Search:
        return tr("Searching…");
    case ChainStep::ExportMenu:
        return tr("Opening the export menu…");
    case ChainStep::CsvExport:
        return tr("Exporting…");
    }
    // Reached only for a value outside the four steps; the text is then empty.
    return {};
}

QString missingElement(ChainStep step, const QString &form)
{
    // With an empty form this reads "The search page has no Search button"; with the Cloud form,
    // "The search page (Cloud issue search) has no Search button".
    const QString page =
        form.isEmpty() ? tr("The search page") : tr("The search page (%1)").arg(form);
    switch (step) {
    case ChainStep::SetText:
        return tr("%1 has no search box").arg(page);
    case ChainStep::Search:
        return tr("%1 has no Search button").arg(page);
    case ChainStep::ExportMenu:
        return tr("%1 has no export menu").arg(page);
    case ChainStep::CsvExport:
        return tr("%1 has no CSV export").arg(page);
    }
    return {};
}

QString dataCenterForm()
{
    return tr("Data Center navigator");
}

QString cloudForm()
{
    return tr("Cloud issue search");
}

QString queryNotTaken()
{
    return tr("Jira's query editor did not take the query as typed; nothing was searched");
}

QString wentThroughMenu()
{
    return tr(" (through the export menu)");
}

QString wentThroughDialog()
{
    return tr(" (through Jira's export dialog)");
}

QString wentDirectly()
{
    return tr(" (from Jira's export address: the page had no search box)");
}

QString wentDirectlyFromCloud()
{
    return tr(" (from Jira's export address, as Cloud's search has no export link)");
}

QString exportRefused(const QString &reason)
{
    return tr("The export was refused: %1; nothing was fetched").arg(reason);
}

QString pageBroken(int page, const QString &problem)
{
    // The page number goes through QString::number and so is not grouped by locale, unlike issue
    // counts.
    return tr("Page %1 of the export %2; nothing was saved, the previous JIRA.csv is kept")
        .arg(QString::number(page), problem);
}

QString downloadSaved(const QString &path)
{
    return tr("Downloaded %1").arg(shownPath(path));
}

QString downloadFailed(const QString &name, const QString &reason)
{
    return tr("The download of %1 failed: %2").arg(name, reason);
}

QString downloadRefused()
{
    return tr("The page tried to download a file without a click of yours; it was refused");
}

QString searched(const QString &start, const QString &end)
{
    return tr("Searched from %1 to %2; the results are in the browser window").arg(start, end);
}

QString alreadyRunning()
{
    return tr("A Jira command is still running; press Stop to end it first");
}

QString waitingForJira()
{
    return tr("Waiting for Jira…");
}

QString searchUnfinished()
{
    return tr("Jira had not finished the search");
}

QString stopped()
{
    return tr("Stopped");
}

QString windowClosed()
{
    return tr("Stopped: the browser window was closed");
}

QString saved(qsizetype issues, const QString &path)
{
    // One issue has its own sentence; any other count, zero included, takes the plural with a
    // localized number.
    return issues == 1 ? tr("Saved 1 issue to %1").arg(shownPath(path))
                       : tr("Saved %1 issues to %2").arg(number(issues), shownPath(path));
}

QString found(qsizetype issues, const QString &start, const QString &end)
{
    return issues == 1 ? tr("Found 1 issue from %1 to %2").arg(start, end)
                       : tr("Found %1 issues from %2 to %3").arg(number(issues), start, end);
}

QString mayBeCutOff(qsizetype cap)
{
    return tr("; Jira may have left issues out, as its export stops at %1").arg(number(cap));
}

// Both ends are localized, e.g. "Fetching issues 1,001–2,000…".
QString fetchingIssues(qsizetype first, qsizetype last)
{
    return tr("Fetching issues %1–%2…").arg(number(first), number(last));
}

QString pageFailed(int page, int httpStatus, const QString &reason)
{
    // 401 and 403 mean Jira wants a login, so the text asks for one instead of giving the status
    // alone.
    if (httpStatus == 401 || httpStatus == 403)
        return tr("Jira refused page %1 of the export (%2): log in first; nothing was saved")
            .arg(page)
            .arg(httpStatus);
    // A transfer cut off after a good status is the connection's failure, not Jira's answer.
    if (httpStatus >= 400)
        return tr("Jira answered %1 to page %2 of the export; nothing was saved")
            .arg(httpStatus)
            .arg(page);
    // Statuses below 400, and 0 when no answer came, report the transfer's own reason.
    return tr("Page %1 of the export could not be fetched: %2; nothing was saved")
        .arg(QString::number(page), reason);
}

QString pageLimitReached(int pages, qsizetype issues)
{
    return tr("; Jira may have more, as an export stops after %1 pages (%2 issues): narrow the "
              "query for the rest")
        .arg(QString::number(pages), number(issues));
}

QString notWritten(const QString &reason)
{
    return tr("JIRA.csv could not be written: %1; the previous file was kept").arg(reason);
}

QString noApplication(const QString &path)
{
    return tr("No application opens CSV files; the export is at %1").arg(shownPath(path));
}

QString noIssues(const QString &start, const QString &end)
{
    return tr("No issues from %1 to %2").arg(start, end);
}

QString steppingBack(const QString &start, const QString &end, int step, int bound)
{
    return tr("No issues from %1 to %2; trying the sprint before (%3 of %4)")
        .arg(start, end, QString::number(step), QString::number(bound));
}

QString gaveUp(const QString &start, const QString &end, int bound)
{
    return tr("No issues from %1 to %2 either; gave up after %3 sprints")
        .arg(start, end, QString::number(bound));
}

QString fetchFailed(int httpStatus, const QString &reason)
{
    // The same split as pageFailed without a page number: a login request, Jira's status, or the
    // transfer's reason.
    if (httpStatus == 401 || httpStatus == 403)
        return tr("Jira refused the export (%1): log in first").arg(httpStatus);
    if (httpStatus >= 400)
        return tr("Jira answered %1 to the export").arg(httpStatus);
    return tr("The export could not be fetched: %1").arg(reason);
}

QString showingIssue(const QString &key)
{
    return tr("Opening %1 in the browser window").arg(key);
}

QString noIssueAddress(const QString &key)
{
    return tr("SiteURL.plist gives no Jira address to open %1 at").arg(key);
}

QString shownPath(const QString &path)
{
    const QString home = QDir::homePath();
    // Checking for '/' after the home path keeps "/home/me2/x" from becoming "~2/x" when home is
    // "/home/me"; "/home/me/Documents/a.csv" becomes "~/Documents/a.csv".
    if (path == home || path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

} // namespace JiraStatus

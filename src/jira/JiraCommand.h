// One running Jira search or export: it loads the search page, finds its way on the form of the
// page that Jira draws (the classic navigator of Jira 6 and 7, Data Center's, its Basic mode,
// Cloud's), types the query, searches, and fetches the export that its own steps asked for, page
// by page. Nothing but this command's own export step ever reaches the export handling; the
// command ends by being destroyed, which cancels whatever it was waiting for.
#pragma once

#include "ExportPageCheck.h"
#include "ExportPaging.h"
#include "FetchedResponse.h"
#include "JiraStatus.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class BrowserWindow;
struct ScriptOutcome;

class JiraCommand final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JiraCommand)

public:
    enum class Purpose
    {
        Search,
        Export
    };

    // The forms of Jira's issue navigator that the command knows.
    enum class Form
    {
        NotKnownYet,
        Classic,
        DataCenter,
        Cloud
    };

    struct Ending
    {
        enum class Kind
        {
            // The search ran and nothing was to be exported.
            Searched,
            // The export arrived whole (data empty when Jira found nothing).
            Exported,
            // A step or a fetch failed; status says what.
            Failed
        };
        Kind kind = Kind::Failed;
        QByteArray data;
        // For an export: which way it went, and whether Jira may have left issues out.
        QString note;
        QString status;
    };

    // What the command asks of whoever runs it.
    struct Host
    {
        // The query to type, read when the page has loaded.
        std::function<std::optional<QString>()> queryText;
        // Read after Search: a search goes on to the export only to learn whether it found
        // anything.
        std::function<bool()> exportsAfterSearch;
        std::function<void(const QString &)> status;
        std::function<void()> beep;
        // The command's last act; it does nothing more afterwards.
        std::function<void(const Ending &)> ended;
    };

    JiraCommand(BrowserWindow &window, Purpose purpose, const QUrl &page, Host host,
                std::chrono::milliseconds patience, QObject *parent = nullptr);
    ~JiraCommand() override;

    Purpose purpose() const { return mPurpose; }
    Form form() const { return mForm; }
    // While stepping back over empty sprints, the step back is the news, not each step.
    void setQuiet(bool quiet) { mQuiet = quiet; }

    // Loads the page; each load of it starts the steps over, until the export is on its way.
    void start();
    // Ends the command at once and quietly: nothing it waits for is followed up, and an export it
    // is fetching is cancelled. For a stop, a closed window, a quit.
    void abandon();
    void pageLoaded();

    // Whether a navigation (or download) of the browser window to address is the export that
    // this command's own step started; when it is, the command fetches it itself and the browser
    // must not follow it.
    bool claimExport(const QUrl &address, bool linkClicked);

private:
    using Then = std::function<void(const ScriptOutcome &)>;

    void run(const QString &script, Then then);
    void schedule(std::chrono::milliseconds delay, std::function<void()> step);
    // Runs the step's body after the delay, with the step's deadline from then on.
    void scheduleStep(ChainStep step, std::chrono::milliseconds delay, std::function<void()> body);
    // Tries again shortly while the step's deadline allows, else fails for the missing element;
    // atDeadline, when given, decides instead.
    void retryOrFail(const ScriptOutcome &failure, std::function<void()> again,
                     std::function<void()> atDeadline = {});
    // The form of the page in the user's words, for a failure; empty for the classic form.
    QString formName() const;
    void fail(const QString &status, bool beep = true);
    void end(const Ending &ending);

    void typeQuery();
    void recogniseOtherForm(const ScriptOutcome &setTextFailure);
    void typeIntoEditor();
    void pressSearch();
    void afterSearch();
    // Opens the classic export menu, then chooses its CSV export.
    void openExportMenu();
    void awaitResults();
    void waitForExportMenu();
    // The classic menu drawn again on the results shown now, then its CSV export read again.
    void reopenExportMenu();
    void searchUnfinished();
    void chooseCsv();
    void readCsvLink();
    void clickCsvExport(const std::optional<QString> &linkAddress);
    // After the click on the CSV export; dialogPressed when it opened Jira's export dialog and its
    // Export was pressed in the same script.
    void csvClicked(bool dialogPressed);
    void awaitExportStart();
    void exportDirectly(const QString &why);

    void fetch(const QUrl &address);
    void pageArrived(const FetchedResponse &response);
    void firstPageArrived(const QByteArray &body);
    void laterPageArrived(const QByteArray &body);
    void finishPaging(const QString &note);
    void failPage(int page, const QString &problem);

    BrowserWindow &mWindow;
    const Purpose mPurpose;
    const QUrl mPage;
    const Host mHost;
    const std::chrono::milliseconds mPatience;
    bool mQuiet = false;

    // The step's next move waits on this one timer, so that destroying the command cancels it.
    QTimer mTimer;
    std::function<void()> mNext;
    // Each page load starts the steps over; a script's answer for an earlier start is stale.
    int mRun = 0;
    QDeadlineTimer mDeadline;
    // Until when the classic menu, opened again, is left to fill before it is opened once more.
    QDeadlineTimer mMenuReopened;
    ChainStep mStep = ChainStep::SetText;
    bool mWaitingSaid = false;

    Form mForm = Form::NotKnownYet;
    std::optional<QString> mQuery;
    // What the export step expects the page to start: a click on this link, or the download of
    // Jira's export dialog.
    std::optional<QUrl> mExpectedLink;
    bool mExpectsDialogDownload = false;
    bool mDialogPressed = false;
    QString mWay;

    // From the claim on, page loads no longer start the steps over.
    bool mFetching = false;
    QUrl mExportAddress;
    std::optional<ExportPageCheck::FirstPage> mFirstPage;
    std::optional<ExportPaging> mPaging;
    bool mEnded = false;
};

#include "JiraCommand.h"

#include "BrowserWindow.h"
#include "ExportLink.h"
#include "ExportRecords.h"
#include "JiraScripts.h"
#include "Log.h"

#include <QPointer>
#include <QVariantMap>

#include <utility>

using namespace std::chrono_literals;

namespace {

// The least waits of the classic chain: from the page load to typing, to Search, to the export
// menu, and from the menu to the click on the CSV export.
constexpr auto kSetTextDelay = 300ms;
constexpr auto kSearchDelay = 200ms;
constexpr auto kExportDelay = 200ms;
constexpr auto kExportMenuWait = 500ms;
// How often a step waiting for a slow Jira looks again.
constexpr auto kRetryInterval = 100ms;
// The most issues Jira puts in one export.
constexpr qsizetype kJiraExportCap = 1000;

QUrl comparable(const QUrl &address)
{
    return address.adjusted(QUrl::NormalizePathSegments | QUrl::RemoveFragment);
}

} // namespace

JiraCommand::JiraCommand(BrowserWindow &window, Purpose purpose, const QUrl &page, Host host,
                         std::chrono::milliseconds patience, QObject *parent)
    : QObject(parent)
    , mWindow(window)
    , mPurpose(purpose)
    , mPage(page)
    , mHost(std::move(host))
    , mPatience(patience)
{
    mTimer.setSingleShot(true);
    // A coarse timer may fire up to 5% late, and the chain's waits add up on every export.
    mTimer.setTimerType(Qt::PreciseTimer);
    connect(&mTimer, &QTimer::timeout, this, [this] {
        if (const std::function<void()> next = std::exchange(mNext, {}))
            next();
    });
}

JiraCommand::~JiraCommand() = default;

void JiraCommand::abandon()
{
    if (mEnded)
        return;
    mEnded = true;
    mTimer.stop();
    mNext = {};
    // An export still being fetched is for nobody now.
    mWindow.stopFetching();
}

void JiraCommand::start()
{
    ++mRun;
    mEnded = false;
    mTimer.stop();
    mFetching = false;
    mPaging.reset();
    mFirstPage.reset();
    mExpectedLink.reset();
    mExpectsDialogDownload = false;
    mWindow.loadURL(mPage.toString(QUrl::FullyEncoded));
    if (!mQuiet)
        mHost.status(JiraStatus::openingPage(false));
}

void JiraCommand::pageLoaded()
{
    if (mEnded || mFetching)
        return;
    // A page that loads while the steps run starts them over.
    ++mRun;
    mForm = Form::NotKnownYet;
    mExpectedLink.reset();
    mExpectsDialogDownload = false;
    mDialogPressed = false;
    mQuery = mHost.queryText();
    scheduleStep(ChainStep::SetText, kSetTextDelay, [this] { typeQuery(); });
}

void JiraCommand::run(const QString &script, Then then)
{
    mWindow.runScript(script, [self = QPointer<JiraCommand>(this), run = mRun,
                               then = std::move(then)](const ScriptOutcome &outcome) {
        if (self && !self->mEnded && run == self->mRun)
            then(outcome);
    });
}

void JiraCommand::schedule(std::chrono::milliseconds delay, std::function<void()> step)
{
    mNext = std::move(step);
    mTimer.start(delay);
}

void JiraCommand::scheduleStep(ChainStep step, std::chrono::milliseconds delay,
                               std::function<void()> body)
{
    // Said while the step waits for its turn, so that drawing the status line never delays the
    // page script that the step runs.
    if (!mQuiet)
        mHost.status(JiraStatus::stepRunning(step));
    schedule(delay, [this, step, body = std::move(body)] {
        mStep = step;
        mDeadline.setRemainingTime(mPatience);
        mWaitingSaid = false;
        body();
    });
}

void JiraCommand::retryOrFail(const ScriptOutcome &failure, std::function<void()> again,
                              std::function<void()> atDeadline)
{
    if (!mDeadline.hasExpired()) {
        if (!mWaitingSaid && !mQuiet)
            mHost.status(JiraStatus::waitingForJira());
        mWaitingSaid = true;
        schedule(kRetryInterval, std::move(again));
        return;
    }
    if (atDeadline) {
        atDeadline();
        return;
    }
    JiraScripts::logFailure(failure);
    fail(JiraStatus::missingElement(mStep, formName()));
}

QString JiraCommand::formName() const
{
    switch (mForm) {
    case Form::DataCenter:
        return JiraStatus::dataCenterForm();
    case Form::Cloud:
        return JiraStatus::cloudForm();
    case Form::Classic:
    case Form::NotKnownYet:
        break;
    }
    return {};
}

void JiraCommand::fail(const QString &status, bool beep)
{
    if (beep)
        mHost.beep();
    end({Ending::Kind::Failed, {}, {}, status});
}

void JiraCommand::end(const Ending &ending)
{
    mEnded = true;
    mTimer.stop();
    mNext = {};
    mExpectedLink.reset();
    mExpectsDialogDownload = false;
    mHost.ended(ending);
}

// The advanced-search box of Jira 6 to 10 takes the query as the classic chain types it; a page
// without one is recognised by what it has instead.
void JiraCommand::typeQuery()
{
    run(JiraScripts::setSearchText(mQuery), [this](const ScriptOutcome &outcome) {
        if (outcome.failed) {
            recogniseOtherForm(outcome);
            return;
        }
        scheduleStep(ChainStep::Search, kSearchDelay, [this] { pressSearch(); });
    });
}

void JiraCommand::recogniseOtherForm(const ScriptOutcome &setTextFailure)
{
    run(JiraScripts::recognisePage(), [this, setTextFailure](const ScriptOutcome &outcome) {
        const QString form = outcome.failed ? QString() : outcome.result.toString();
        if (form == QLatin1String("cloud")) {
            mForm = Form::Cloud;
            typeIntoEditor();
            return;
        }
        // Basic mode has been switched to Advanced; the box comes with it.
        const bool unknown = form != QLatin1String("basic") && form != QLatin1String("jira");
        retryOrFail(
            setTextFailure, [this] { typeQuery(); },
            [this, setTextFailure, unknown] {
                if (unknown && mPurpose == Purpose::Export) {
                    logLine(QStringLiteral("The page has no search box of a known form"));
                    exportDirectly(JiraStatus::wentDirectly());
                    return;
                }
                JiraScripts::logFailure(setTextFailure);
                fail(JiraStatus::missingElement(ChainStep::SetText, formName()));
            });
    });
}

void JiraCommand::typeIntoEditor()
{
    run(JiraScripts::typeIntoQueryEditor(mQuery), [this](const ScriptOutcome &outcome) {
        if (outcome.failed) {
            retryOrFail(outcome, [this] { typeIntoEditor(); });
            return;
        }
        if (outcome.result.toString() != mQuery.value_or(QString())) {
            logLine(QStringLiteral("The query editor holds ") % outcome.result.toString());
            fail(JiraStatus::queryNotTaken());
            return;
        }
        scheduleStep(ChainStep::Search, kSearchDelay, [this] { pressSearch(); });
    });
}

void JiraCommand::pressSearch()
{
    if (mForm == Form::Cloud) {
        run(JiraScripts::pressCloudSearch(), [this](const ScriptOutcome &outcome) {
            outcome.failed ? retryOrFail(outcome, [this] { pressSearch(); }) : afterSearch();
        });
        return;
    }
    // The classic button first, as Jira 6 and 7 draw it; then Data Center's.
    run(JiraScripts::pressSearch(), [this](const ScriptOutcome &classic) {
        if (!classic.failed) {
            mForm = Form::Classic;
            afterSearch();
            return;
        }
        run(JiraScripts::pressDataCenterSearch(), [this, classic](const ScriptOutcome &outcome) {
            if (outcome.failed) {
                retryOrFail(classic, [this] { pressSearch(); });
                return;
            }
            mForm = Form::DataCenter;
            afterSearch();
        });
    });
}

void JiraCommand::afterSearch()
{
    if (mPurpose == Purpose::Search && !mHost.exportsAfterSearch()) {
        end({Ending::Kind::Searched, {}, {}, {}});
        return;
    }
    switch (mForm) {
    case Form::Cloud:
        exportDirectly(JiraStatus::wentDirectlyFromCloud());
        return;
    case Form::DataCenter:
        scheduleStep(ChainStep::ExportMenu, kExportDelay, [this] { awaitResults(); });
        return;
    case Form::Classic:
    case Form::NotKnownYet:
        scheduleStep(ChainStep::ExportMenu, kExportDelay, [this] {
            // Submitted twice on purpose: the first only logs a failure, the second goes on.
            mWindow.evaluateJavaScript(JiraScripts::openExportMenu());
            openExportMenu();
        });
        return;
    }
}

void JiraCommand::openExportMenu()
{
    run(JiraScripts::openExportMenu(), [this](const ScriptOutcome &outcome) {
        if (outcome.failed) {
            retryOrFail(outcome, [this] { openExportMenu(); });
            return;
        }
        waitForExportMenu();
    });
}

// Data Center searches in the page and draws the results header anew; the export menu is the
// one of the typed query's results only once the address names that query and the header is new.
void JiraCommand::awaitResults()
{
    run(JiraScripts::openExportMenuOfResultsFor(mQuery.value_or(QString())),
        [this](const ScriptOutcome &outcome) {
            if (!outcome.failed &&
                outcome.result.toMap().value(QStringLiteral("opened")).toBool()) {
                waitForExportMenu();
                return;
            }
            retryOrFail(
                outcome, [this] { awaitResults(); }, [this] { searchUnfinished(); });
        });
}

void JiraCommand::waitForExportMenu()
{
    // The menu needs a moment to open; a timer keeps the window responsive meanwhile.
    scheduleStep(ChainStep::CsvExport, kExportMenuWait, [this] { chooseCsv(); });
}

void JiraCommand::reopenExportMenu()
{
    logLine(QStringLiteral("The export menu named the search before; opening it again"));
    run(JiraScripts::reopenExportMenu(), [this](const ScriptOutcome &outcome) {
        if (outcome.failed) {
            retryOrFail(
                outcome, [this] { reopenExportMenu(); }, [this] { searchUnfinished(); });
            return;
        }
        // Read again at once and then as often as before; opened again only once the menu has
        // had the time to fill that its first opening has, or a menu that fills late would be
        // closed before it ever names the new search.
        mMenuReopened.setRemainingTime(kExportMenuWait);
        chooseCsv();
    });
}

void JiraCommand::searchUnfinished()
{
    logLine(QStringLiteral("Jira had not finished the search"));
    fail(JiraStatus::searchUnfinished());
}

void JiraCommand::chooseCsv()
{
    if (mForm != Form::DataCenter) {
        readCsvLink();
        return;
    }
    // The item that opens Jira's export dialog is clicked in the same script that finds it, and
    // the dialog's Export pressed when it is open: the download it starts is this command's.
    mExpectsDialogDownload = true;
    run(JiraScripts::chooseCsvOfCurrentMenu(), [this](const ScriptOutcome &outcome) {
        if (mFetching)
            return;
        const QVariantMap chosen = outcome.result.toMap();
        const QVariant link = chosen.value(QStringLiteral("link"));
        const bool dialogOpener =
            !outcome.failed && chosen.contains(QStringLiteral("dialogPressed"));
        mExpectsDialogDownload = dialogOpener;
        if (outcome.failed) {
            retryOrFail(outcome, [this] { chooseCsv(); });
        } else if (!chosen.value(QStringLiteral("current")).toBool()) {
            // A menu opened on results that have been drawn anew since is gone with them.
            logLine(
                QStringLiteral("The export menu belonged to earlier results; opening it again"));
            awaitResults();
        } else if (!dialogOpener) {
            clickCsvExport(link.isNull() ? std::nullopt : std::optional(link.toString()));
        } else {
            csvClicked(chosen.value(QStringLiteral("dialogPressed")).toBool());
        }
    });
}

void JiraCommand::readCsvLink()
{
    mWindow.readLinkAddress(
        QStringLiteral("currentCsvFields"),
        [self = QPointer<JiraCommand>(this), run = mRun](const std::optional<QString> &address) {
            if (self && !self->mEnded && run == self->mRun)
                self->clickCsvExport(address);
        });
}

// The export link names the query of the search the page last finished; until that is the query
// typed, the click would export the search before.
void JiraCommand::clickCsvExport(const std::optional<QString> &linkAddress)
{
    // The menu fills its items late; a click on one that appears in the meantime would follow a
    // link that is not armed as the export. At the deadline the click itself says what is missing.
    if (!linkAddress) {
        retryOrFail(
            {}, [this] { chooseCsv(); },
            [this] {
                run(JiraScripts::clickCsvExport(), [this](const ScriptOutcome &outcome) {
                    if (!outcome.failed) {
                        awaitExportStart();
                        return;
                    }
                    JiraScripts::logFailure(outcome);
                    fail(JiraStatus::missingElement(ChainStep::CsvExport, formName()));
                });
            });
        return;
    }
    const QString typed = mQuery.value_or(QString());
    if (!ExportLink::isForQuery(*linkAddress, typed)) {
        // Data Center's menu follows its results, which its own step waits for; the classic menu
        // keeps the items it was drawn with while it stays open.
        retryOrFail(
            {},
            [this] {
                if (mForm == Form::DataCenter || !mMenuReopened.hasExpired())
                    chooseCsv();
                else
                    reopenExportMenu();
            },
            [this] { searchUnfinished(); });
        return;
    }
    // A menu item that runs a script of Jira's opens its export dialog instead of a link.
    const bool realLink =
        linkAddress && !linkAddress->isEmpty() && !linkAddress->endsWith(QLatin1Char('#')) &&
        !linkAddress->startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive);
    if (realLink) {
        const QUrl address(*linkAddress, QUrl::TolerantMode);
        if (const std::optional<QString> refused = ExportLink::refusal(address, mPage)) {
            logLine(QStringLiteral("The export link was refused: ") % *linkAddress);
            fail(JiraStatus::exportRefused(*refused));
            return;
        }
        mExpectedLink = comparable(address);
    }
    // Data Center's item opens Jira's export dialog instead; it is answered in the same script.
    const bool mayOpenDialog = mForm == Form::DataCenter;
    mExpectsDialogDownload = mayOpenDialog;
    run(mayOpenDialog ? JiraScripts::clickCsvExportAndPressDialog() : JiraScripts::clickCsvExport(),
        [this](const ScriptOutcome &outcome) {
            if (outcome.failed) {
                retryOrFail(outcome, [this] { chooseCsv(); });
                return;
            }
            if (!mFetching)
                csvClicked(outcome.result.toBool());
        });
}

void JiraCommand::csvClicked(bool dialogPressed)
{
    if (dialogPressed) {
        mDialogPressed = true;
        mWay = JiraStatus::wentThroughDialog();
    }
    awaitExportStart();
}

// The click either followed the export link, or opened Jira's export dialog, whose Export starts
// the download.
void JiraCommand::awaitExportStart()
{
    if (mDialogPressed) {
        // Nothing on the page to look at meanwhile: the download comes, or the deadline does.
        schedule(std::chrono::duration_cast<std::chrono::milliseconds>(
                     mDeadline.remainingTimeAsDuration()),
                 [this] { fail(JiraStatus::missingElement(ChainStep::CsvExport, formName())); });
        return;
    }
    // A dialog that opened after the click is answered as the click answers one that is open at
    // once; the download its Export starts may come before the script's answer.
    const bool expectedBefore = std::exchange(mExpectsDialogDownload, true);
    run(JiraScripts::pressCsvDialogWhenOpen(),
        [this, expectedBefore](const ScriptOutcome &outcome) {
            if (mFetching)
                return;
            if (!outcome.failed && outcome.result.toBool()) {
                csvClicked(true);
                return;
            }
            mExpectsDialogDownload = expectedBefore;
            retryOrFail(
                outcome, [this] { awaitExportStart(); },
                [this] {
                    logLine(QStringLiteral("The CSV export started no export"));
                    fail(JiraStatus::missingElement(ChainStep::CsvExport, formName()));
                });
        });
}

bool JiraCommand::claimExport(const QUrl &address, bool linkClicked)
{
    if (mEnded || mFetching)
        return false;
    const bool expectedLink = linkClicked && mExpectedLink && comparable(address) == *mExpectedLink;
    const bool dialogDownload = mExpectsDialogDownload && ExportLink::isCsvExport(address);
    if (!expectedLink && !dialogDownload)
        return false;
    // The download may come before the answer of the script that pressed the dialog's Export.
    if (mWay.isEmpty())
        mWay = expectedLink ? JiraStatus::wentThroughMenu() : JiraStatus::wentThroughDialog();
    logLine(QStringLiteral("externalURL is ") % address.toString());
    if (const std::optional<QString> refused = ExportLink::refusal(address, mPage)) {
        // Refused after the browser has been told not to follow it.
        mFetching = true;
        QMetaObject::invokeMethod(
            this, [this, refused] { fail(JiraStatus::exportRefused(*refused)); },
            Qt::QueuedConnection);
        return true;
    }
    fetch(address);
    return true;
}

void JiraCommand::exportDirectly(const QString &why)
{
    mWay = why;
    const QUrl address =
        ExportLink::directAddress(mPage, mQuery.value_or(QString()), kJiraExportCap);
    logLine(QStringLiteral("Exporting directly from ") % address.toString());
    if (!mQuiet)
        mHost.status(JiraStatus::stepRunning(ChainStep::CsvExport));
    fetch(address);
}

void JiraCommand::fetch(const QUrl &address)
{
    mFetching = true;
    mTimer.stop();
    mNext = {};
    mExpectedLink.reset();
    mExpectsDialogDownload = false;
    if (!mPaging)
        mExportAddress = address;
    mWindow.fetchExport(address,
                        [self = QPointer<JiraCommand>(this)](const FetchedResponse &response) {
                            if (self && !self->mEnded)
                                self->pageArrived(response);
                        });
}

void JiraCommand::pageArrived(const FetchedResponse &response)
{
    const int page = mPaging ? mPaging->nextPageNumber() : 1;
    if (!response.ok) {
        logLine(QStringLiteral("The export failed at page %1; nothing was saved").arg(page));
        fail(page == 1 ? JiraStatus::fetchFailed(response.httpStatus, response.error)
                       : JiraStatus::pageFailed(page, response.httpStatus, response.error),
             false);
        return;
    }
    if (const std::optional<QString> problem = ExportPageCheck::transportProblem(response)) {
        failPage(page, *problem);
        return;
    }
    if (mPaging)
        laterPageArrived(response.body);
    else
        firstPageArrived(response.body);
}

void JiraCommand::firstPageArrived(const QByteArray &body)
{
    // No bytes at all is Jira's answer for a search that found nothing.
    if (body.isEmpty()) {
        end({Ending::Kind::Exported, body, mWay, {}});
        return;
    }
    if (const std::optional<QString> problem = ExportPageCheck::problem(body)) {
        failPage(1, *problem);
        return;
    }
    const qsizetype cap = ExportRecords::exportCap(mExportAddress);
    const bool full = ExportRecords::issueCount(body, cap) == cap;
    if (full && mPurpose == Purpose::Export) {
        // Jira cut the export off: the rest is fetched first, and saved with it.
        mFirstPage = ExportPageCheck::firstPageOf(body);
        mPaging.emplace(mExportAddress, cap, body);
        const QUrl next = mPaging->nextPageAddress();
        logLine(QStringLiteral("Export page %1 is %2")
                    .arg(QString::number(mPaging->nextPageNumber()), next.toString()));
        mHost.status(JiraStatus::fetchingIssues(cap + 1, 2 * cap));
        fetch(next);
        return;
    }
    end({Ending::Kind::Exported,
         body,
         (full ? JiraStatus::mayBeCutOff(cap) : QString()) + mWay,
         {}});
}

void JiraCommand::laterPageArrived(const QByteArray &body)
{
    const int page = mPaging->nextPageNumber();
    if (!body.isEmpty()) {
        if (const std::optional<QString> problem = ExportPageCheck::problem(body, &*mFirstPage)) {
            failPage(page, *problem);
            return;
        }
    }
    switch (mPaging->add(body)) {
    case ExportPaging::Next::FetchPage: {
        const QUrl next = mPaging->nextPageAddress();
        logLine(QStringLiteral("Export page %1 is %2")
                    .arg(QString::number(mPaging->nextPageNumber()), next.toString()));
        const qsizetype fetched = mPaging->issuesFetched();
        mHost.status(JiraStatus::fetchingIssues(fetched + 1, fetched + mPaging->pageSize()));
        fetch(next);
        return;
    }
    case ExportPaging::Next::Complete:
        finishPaging({});
        return;
    case ExportPaging::Next::RepeatedPage:
        logLine(QStringLiteral("Export page %1 repeats the page before; Jira does not page its "
                               "exports")
                    .arg(page));
        finishPaging(JiraStatus::mayBeCutOff(mPaging->pageSize()));
        return;
    case ExportPaging::Next::PageLimitReached:
        logLine(QStringLiteral("The export stopped at its limit of %1 pages")
                    .arg(ExportPaging::kMostPages));
        finishPaging(
            JiraStatus::pageLimitReached(ExportPaging::kMostPages, mPaging->issuesFetched()));
        return;
    }
}

void JiraCommand::finishPaging(const QString &note)
{
    const qsizetype pages = mPaging->nextPageNumber() - 1;
    const QByteArray merged = mPaging->takeMerged();
    mPaging.reset();
    logLine(QStringLiteral("Merged %1 export pages into %2 bytes")
                .arg(QString::number(pages), QString::number(merged.size())));
    end({Ending::Kind::Exported, merged, note + mWay, {}});
}

void JiraCommand::failPage(int page, const QString &problem)
{
    logLine(QStringLiteral("Page %1 of the export %2").arg(QString::number(page), problem));
    logLine(QStringLiteral("The export failed at page %1; nothing was saved").arg(page));
    fail(JiraStatus::pageBroken(page, problem), false);
}

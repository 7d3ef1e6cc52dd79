/*
 * Runs the floor's export in a web page on a profile of its own: once exportFrom is called, each
 * successful load runs a fixed list of steps, built in the constructor for the chosen form, where
 * each step waits its delay, runs page scripts and starts the next step's timer from the last
 * script's answer. A CSV export the page starts, whether a download request or a link the page
 * reports as clicked, is fetched by the network manager. That manager's cookie jar receives each
 * cookie the profile's store adds, so the fetch carries the login's session. The moments are
 * marked in the order page loaded, link intercepted, bytes arrived and file written.
 */
#include "FloorChain.h"

#include "FloorPage.h"
#include "JiraScripts.h"
#include "PageWaits.h"

#include <QFile>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QTimer>
#include <QVariantMap>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>

using namespace std::chrono_literals;
using Moment = ExportMoments::Moment;

FloorChain::FloorChain(ExportMoments &moments, Form form, const QString &queryText,
                       const QString &csvPath)
    : mMoments(moments)
    , mCsvPath(csvPath)
    , mPage(new FloorPage(&mProfile, &mView))
{
    // The steps are chosen once; each script captures queryText by value, so a later change of the
    // caller's string does not reach them.
    mSteps = form == Form::Classic ? classicSteps(queryText) : dataCenterSteps(queryText);
    QNetworkCookieJar *jar = mNetwork.cookieJar();
    // Cookies are copied as the store adds them, so the jar holds the login's cookies by the time
    // an export is fetched.
    connect(mProfile.cookieStore(), &QWebEngineCookieStore::cookieAdded, jar,
            [jar](const QNetworkCookie &cookie) { jar->insertCookie(cookie); });
    connect(mPage, &QWebEnginePage::loadingChanged, this, &FloorChain::loadingChanged);
    connect(mPage, &FloorPage::linkClicked, this, &FloorChain::fetch);
    connect(&mProfile, &QWebEngineProfile::downloadRequested, this, &FloorChain::downloadRequested);
    mView.setPage(mPage);
    // Shown at about the size of the program's browser view: the page is painted while the chain
    // runs, as the program's is.
    mView.resize(1100, 720);
    mView.show();
}

FloorChain::~FloorChain() = default;

// The wrapped Act calls done from the page's answer whatever that answer holds, so the next step
// waits only for the script to have run, never for a result.
FloorChain::Act FloorChain::script(const QString &text)
{
    return [this, text](std::function<void()> done) {
        mPage->runJavaScript(text, [done](const QVariant &) { done(); });
    };
}

std::vector<FloorChain::Step> FloorChain::classicSteps(const QString &queryText)
{
    const QString readLink =
        QStringLiteral("String(document.getElementById('currentCsvFields').href)");
    return {{300ms, script(JiraScripts::setSearchText(queryText))},
            {200ms, script(JiraScripts::pressSearch())},
            {200ms,
             [this](std::function<void()> done) {
                 // The menu script goes twice, as the program's chain submits it.
                 mPage->runJavaScript(JiraScripts::openExportMenu());
                 // The first call's answer is not waited for; the step ends on the second call's
                 // answer.
                 script(JiraScripts::openExportMenu())(std::move(done));
             }},
            // The link is read before the click: the program arms its export with it.
            {500ms, [this, readLink](std::function<void()> done) {
                 // The link's value is dropped; the click runs only after the read has answered,
                 // and done runs after the click has answered.
                 script(readLink)([this, done] { script(JiraScripts::clickCsvExport())(done); });
             }}};
}

std::vector<FloorChain::Step> FloorChain::dataCenterSteps(const QString &queryText)
{
    return {
        {300ms, script(JiraScripts::setSearchText(queryText))},
        // The classic button is looked for first; this page has Data Center's.
        {200ms,
         [this](std::function<void()> done) {
             // The Data Center search runs after the classic press has answered, whether or not
             // that press found a button.
             script(JiraScripts::pressSearch())(
                 [this, done] { script(JiraScripts::pressDataCenterSearch())(done); });
         }},
        {200ms, [this, queryText](
                    std::function<void()> done) { openMenuOnResults(queryText, std::move(done)); }},
        // The item's link is read before the click: the program arms its export with it.
        {500ms, [this](std::function<void()> done) {
             mPage->runJavaScript(JiraScripts::chooseCsvOfCurrentMenu(),
                                  [this, done](const QVariant &chosen) {
                                      // Only whether the dialogPressed key is present counts, not
                                      // its value; without it the click-and-press script runs and
                                      // its answer ends the step.
                                      if (chosen.toMap().contains(QStringLiteral("dialogPressed")))
                                          done();
                                      else
                                          script(JiraScripts::clickCsvExportAndPressDialog())(done);
                                  });
         }}};
}

void FloorChain::openMenuOnResults(const QString &queryText, std::function<void()> done)
{
    mPage->runJavaScript(JiraScripts::openExportMenuOfResultsFor(queryText),
                         [this, queryText, done](const QVariant &result) {
                             // A result that is not a map, or has no true opened, is looked at
                             // again every 100 ms with no limit, and done is called only once it
                             // is true.
                             if (result.toMap().value(QStringLiteral("opened")).toBool()) {
                                 done();
                                 return;
                             }
                             // Not drawn yet: looked at again as the program's chain does.
                             QTimer::singleShot(
                                 100ms, Qt::PreciseTimer, this,
                                 [this, queryText, done] { openMenuOnResults(queryText, done); });
                         });
}

bool FloorChain::logIn(const QUrl &loginPage)
{
    mPage->load(loginPage);
    // mExporting is still false here, so the login page's load runs no steps.
    return PageWaits::logInOnceLoaded(*mPage);
}

void FloorChain::exportFrom(const QUrl &searchPage)
{
    // The flag is set before the load so that the search page's successful load starts the chain;
    // it is never cleared, so every later successful load starts again at step 0.
    mExporting = true;
    mPage->load(searchPage);
}

void FloorChain::runScript(const QString &script, std::function<void()> answered)
{
    mPage->runJavaScript(script, [answered](const QVariant &) { answered(); });
}

void FloorChain::loadingChanged(const QWebEngineLoadingInfo &loading)
{
    // The refused export navigations end as failed loads; only the search page's load counts.
    if (!mExporting || loading.status() != QWebEngineLoadingInfo::LoadSucceededStatus)
        return;
    mMoments.mark(Moment::PageLoaded);
    // Each successful load restarts at step 0, even when an earlier chain is still running.
    runStep(0);
}

void FloorChain::runStep(std::size_t index)
{
    // With four steps, runStep(4) ends the chain.
    if (index == mSteps.size())
        return;
    // Each delay counts from the previous step's answer, not from the load: 300 + 200 + 200 + 500
    // = 1200 ms for either form, and the scripts' round trips come on top of that.
    QTimer::singleShot(mSteps[index].delay, Qt::PreciseTimer, this,
                       [this, index] { mSteps[index].act([this, index] { runStep(index + 1); }); });
}

void FloorChain::downloadRequested(QWebEngineDownloadRequest *download)
{
    // The engine's own download is always cancelled, even outside an export, and the address is
    // fetched only while exporting.
    download->cancel();
    if (mExporting)
        fetch(download->url());
}

void FloorChain::fetch(const QUrl &address)
{
    // Marked before the request goes out, so the gap to BytesArrived covers the whole fetch.
    mMoments.mark(Moment::LinkIntercepted);
    QNetworkReply *reply = mNetwork.get(QNetworkRequest(address));
    // The reply is captured and handed to store, which frees it.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { store(reply); });
}

void FloorChain::store(QNetworkReply *reply)
{
    // Freed first so that the error return frees it too.
    reply->deleteLater();
    // On an error no later moment is marked, so a wait for FileWritten runs to its timeout.
    if (reply->error() != QNetworkReply::NoError) {
        qWarning("The floor's export failed: %s", qPrintable(reply->errorString()));
        return;
    }
    const QByteArray body = reply->readAll();
    mMoments.mark(Moment::BytesArrived);
    QFile file(mCsvPath);
    // WriteOnly truncates, so each export overwrites the last file; FileWritten is marked only
    // when every byte was written.
    if (file.open(QIODevice::WriteOnly) && file.write(body) == body.size()) {
        file.close();
        mMoments.mark(Moment::FileWritten);
    }
}

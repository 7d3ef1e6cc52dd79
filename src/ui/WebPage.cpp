#include "WebPage.h"

#include <QUuid>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// A gesture counts for the navigation that follows it within this time, as a browser's user
// activation does.
constexpr qint64 kGestureWindowMs = 1000;
// A download may take this long to answer after the user's click.
constexpr qint64 kDownloadAnswerMs = 2 * 60 * 1000;

constexpr QChar kGesture = u'g';
constexpr QChar kLinkClicked = u'L';

// Reports, from an isolated world that the page cannot see, the user's own clicks and key
// presses: events the browser made (isTrusted), never those a page script dispatched. The marker
// is new for every page, so the page cannot forge such a report either.
QString gestureRecorder(const QString &marker)
{
    return QStringLiteral(R"((function () {
    const marker = %1;
    function report(event) {
        if (!event.isTrusted)
            return;
        console.log(marker + '%2');
        const target = event.target;
        const link = event.type === 'click' && target && target.closest
                         ? target.closest('a[href], area[href]') : null;
        if (link)
            console.log(marker + '%3' + link.href);
    }
    window.addEventListener('click', report, true);
    window.addEventListener('auxclick', report, true);
    window.addEventListener('keydown', report, true);
})();)")
        .arg(QLatin1Char('\'') + marker + QLatin1Char('\''), QString(kGesture),
             QString(kLinkClicked));
}

QUrl normalized(const QUrl &url)
{
    return url.adjusted(QUrl::NormalizePathSegments | QUrl::RemoveFragment);
}

} // namespace

WebPage::WebPage(QWebEngineProfile *profile, ExportClaim claim, QObject *parent)
    : QWebEnginePage(profile, parent)
    , mClaim(std::move(claim))
    , mMarker(QStringLiteral("brevant-gesture:") + QUuid::createUuid().toString(QUuid::Id128) +
              QLatin1Char(':'))
{
    QWebEngineScript recorder;
    recorder.setName(QStringLiteral("brevant-gesture-recorder"));
    recorder.setInjectionPoint(QWebEngineScript::DocumentCreation);
    recorder.setWorldId(QWebEngineScript::ApplicationWorld);
    recorder.setRunsOnSubFrames(true);
    recorder.setSourceCode(gestureRecorder(mMarker));
    scripts().insert(recorder);
    // A page that loaded in its place ends the navigation; one that turned into a download ends
    // as a failed load, and the download still follows.
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok)
            mNavigationByUser = false;
    });
}

WebPage::~WebPage() = default;

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                       int lineNumber, const QString &sourceID)
{
    if (!message.startsWith(mMarker) || message.size() <= mMarker.size()) {
        QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
        return;
    }
    const QChar kind = message.at(mMarker.size());
    if (kind == kGesture) {
        mLastGesture.start();
    } else if (kind == kLinkClicked) {
        forgetOldLinks();
        UserLink link{normalized(QUrl(message.mid(mMarker.size() + 1))), {}};
        link.since.start();
        mUserLinks.append(link);
    }
}

bool WebPage::recentGesture() const
{
    return mLastGesture.isValid() && mLastGesture.elapsed() <= kGestureWindowMs;
}

void WebPage::forgetOldLinks()
{
    mUserLinks.removeIf(
        [](const UserLink &link) { return link.since.elapsed() > kDownloadAnswerMs; });
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (mClaim && mClaim(url, type == NavigationTypeLinkClicked))
        return false;
    if (isMainFrame) {
        mNavigationByUser = recentGesture();
        mNavigationSince.start();
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

bool WebPage::downloadStartedByUser(const QUrl &address)
{
    forgetOldLinks();
    for (qsizetype i = 0; i < mUserLinks.size(); ++i) {
        if (mUserLinks.at(i).address == normalized(address)) {
            mUserLinks.removeAt(i);
            return true;
        }
    }
    // A download that answered the user's own navigation (after redirects, or through a script
    // of the page that the user's click ran) before any page loaded in its place.
    const bool byUser = mNavigationByUser && mNavigationSince.elapsed() <= kDownloadAnswerMs;
    mNavigationByUser = false;
    return byUser;
}

// The browser window's page. Navigations go where the user or the page sends them, as in any
// browser, except the one that the running Jira command's export step started: that one is the
// command's to fetch. The page also tells which downloads a user started: only a trusted click or
// key press in the page counts, never a page script's click.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class WebPage final : public QWebEnginePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebPage)

public:
    // Asked before every navigation: true when the address is the running command's export,
    // which the page then does not follow.
    using ExportClaim = std::function<bool(const QUrl &address, bool linkClicked)>;

    WebPage(QWebEngineProfile *profile, ExportClaim claim, QObject *parent);
    ~WebPage() override;

    // Whether a download of that address comes from the user's own click or key press: on a link
    // to it, or on the page just before the navigation that led to it.
    bool downloadStartedByUser(const QUrl &address);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    struct UserLink
    {
        QUrl address;
        QElapsedTimer since;
    };

    bool recentGesture() const;
    void forgetOldLinks();

    ExportClaim mClaim;
    QString mMarker;
    // The user's last trusted click or key press in the page.
    QElapsedTimer mLastGesture;
    QList<UserLink> mUserLinks;
    // The last main-frame navigation, and whether the user started it; a finished load ends it.
    bool mNavigationByUser = false;
    QElapsedTimer mNavigationSince;
};

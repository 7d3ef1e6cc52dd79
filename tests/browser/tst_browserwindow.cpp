// The real browser window against the stand-in Jira: loads, link interception, cookies copied
// for the fetch, script outcomes and failed fetches.
#include "BrowserSession.h"
#include "BrowserTestSupport.h"
#include "PageScript.h"

#include <QFile>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineView>

class TestBrowserWindow : public QObject, protected BrowserFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void load_finishedPage_reportsLoadAndShowsAddress();
    void copyURL_beforeAndAfterLoad_copiesOnlyAnAddress();
    void scriptClick_onTheExportLink_outsideACommand_isNoExport_data();
    void scriptClick_onTheExportLink_outsideACommand_isNoExport();
    void browserKeys_backForwardReload_moveThroughTheHistory();
    void locationAssignment_byScript_navigatesNormally();
    void locationAssignment_afterACancelledClick_isNotIntercepted();
    void load_httpErrorPage_isAFinishedLoad_data();
    void load_httpErrorPage_isAFinishedLoad();
    void scriptAnswer_onlyTheWrappersAnswerIsSuccess_data();
    void scriptAnswer_onlyTheWrappersAnswerIsSuccess();
    void cookies_loginAndLogout_areMirroredForTheFetch();
    void runScript_outcome_reportsResultOrError_data();
    void runScript_outcome_reportsResultOrError();
    void evaluateJavaScript_failure_logsErrorAndResult();
    void fetch_httpErrorStatus_isAFailedFetch_data();
    void fetch_httpErrorStatus_isAFailedFetch();

private:
    WebViewWC &openWindow();
    void loadAndWait(const QUrl &url);
    void logIn();
};

void TestBrowserWindow::initTestCase()
{
    QVERIFY(isReady());
}

void TestBrowserWindow::init()
{
    startModel();
    // Only jiraLogin is set here; every other site keeps the model's own value.
    mModel->setSiteURLD(
        StringDictionary{{QStringLiteral("jiraLogin"), mServer.loginURL().toString()}});
}

void TestBrowserWindow::cleanup()
{
    stopModel();
}

WebViewWC &TestBrowserWindow::openWindow()
{
    mModel->webViewOpenWindow();
    // The window is expected to come through the recording factory, which keeps a pointer to it.
    Q_ASSERT(mFactory.window);
    return *mFactory.window;
}

void TestBrowserWindow::loadAndWait(const QUrl &url)
{
    // The open window is reused, so successive loads build one history, which the back and forward
    // test relies on.
    WebViewWC *window = mFactory.window ? mFactory.window.data() : &openWindow();
    QSignalSpy loaded(window->webView(), &QWebEngineView::loadFinished);
    window->loadURL(url.toString());
    QVERIFY(loaded.wait(kBrowserTimeoutMs));
    // The argument of loadFinished is its success flag, so a load that ends in failure fails the
    // helper.
    QCOMPARE(loaded.last().at(0).toBool(), true);
}

void TestBrowserWindow::logIn()
{
    loadAndWait(mServer.loginURL());
    QSignalSpy loaded(mFactory.window->webView(), &QWebEngineView::loadFinished);
    // The spy exists before the submit, so the load caused by the form's answer cannot slip past
    // it.
    submitLoginForm(*mFactory.window, QStringLiteral("dev.ana"));
    // The form's answer sends the browser on to the issue navigator.
    QTRY_COMPARE_WITH_TIMEOUT(mFactory.window->webView()->url(), mServer.searchURL(),
                              kBrowserTimeoutMs);
    // The address can match before the load completes, so a successful loadFinished is awaited as
    // well.
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() && loaded.last().at(0).toBool(), kBrowserTimeoutMs);
}

void TestBrowserWindow::load_finishedPage_reportsLoadAndShowsAddress()
{
    loadAndWait(mServer.searchURL());
    // Exactly one finished load must be reported for one page, and the window must show the page's
    // address.
    QCOMPARE(mLog->count(QStringLiteral("Page finished loading")), 1);
    QVERIFY(mLog->contains(QStringLiteral("Did commit navigation")));
    QCOMPARE(mFactory.window->urlBar()->text(), mServer.searchURL().toString());
    // The web view must sit inside the window's own view.
    QVERIFY(mFactory.window->customView()->isAncestorOf(mFactory.window->webView()));
}

void TestBrowserWindow::copyURL_beforeAndAfterLoad_copiesOnlyAnAddress()
{
    WebViewWC &window = openWindow();
    window.urlBar()->setText(QStringLiteral("typed by the user"));
    window.copyURL();
    // Before any page loads, text typed into the address bar is not copied at all.
    QCOMPARE(mClipboard.writes, 0);

    loadAndWait(mServer.searchURL());
    window.urlBar()->setText(QStringLiteral("typed by the user"));
    window.copyURL();
    // After a load, the loaded page's address is copied instead of the typed text, and the bar is
    // set back to that address.
    QCOMPARE(mClipboard.contents, std::optional<QString>(mServer.searchURL().toString()));
    QCOMPARE(window.urlBar()->text(), mServer.searchURL().toString());
}

void TestBrowserWindow::browserKeys_backForwardReload_moveThroughTheHistory()
{
    loadAndWait(mServer.loginURL());
    loadAndWait(mServer.searchURL());
    QWebEngineView *view = mFactory.window->webView();
    QWidget *window = view->window();
    // The keys go to the top-level window, which must be shown and active to receive them.
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Alt+Left and Alt+Right step back and forward through the two loads. F5 then reloads, which a
    // fresh loadFinished confirms.
    QTest::keyClick(window, Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(view->url(), mServer.loginURL(), kBrowserTimeoutMs);
    QTest::keyClick(window, Qt::Key_Right, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(view->url(), mServer.searchURL(), kBrowserTimeoutMs);
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    QTest::keyClick(window, Qt::Key_F5);
    QVERIFY(loaded.wait(kBrowserTimeoutMs));
    QCOMPARE(view->url(), mServer.searchURL());
}

// Three ways a page script can click the export link, none of them with a user behind it.
void TestBrowserWindow::scriptClick_onTheExportLink_outsideACommand_isNoExport_data()
{
    QTest::addColumn<QString>("click");
    QTest::newRow("dispatched mouse event")
        << QStringLiteral("var evt = new MouseEvent('click', { bubbles: true, cancelable: true, "
                          "view: window }); document.getElementById('currentCsvFields')."
                          "dispatchEvent(evt);");
    QTest::newRow("element click")
        << QStringLiteral("document.getElementById('currentCsvFields').click();");
    QTest::newRow("click on an element inside the link")
        << QStringLiteral("var inner = document.createElement('b'); inner.textContent = 'CSV';"
                          "document.getElementById('currentCsvFields').appendChild(inner);"
                          "inner.click();");
}

// Only a running command's own export step exports; a page script's click is no user's either,
// so the download it starts is refused.
void TestBrowserWindow::scriptClick_onTheExportLink_outsideACommand_isNoExport()
{
    QFETCH(QString, click);
    logIn();
    WebViewWC &window = *mFactory.window;
    QSignalSpy answered(&mServer, &StandinServer::exportAnswered);
    // The script itself must run without error; the refusal comes afterwards, from the download it
    // triggers.
    const ScriptOutcome outcome = runScriptSync(window, click);
    QVERIFY2(!outcome.failed, qPrintable(outcome.error));

    // The refusal line names the export address without its query.
    QTRY_VERIFY_WITH_TIMEOUT(mLog->contains(QStringLiteral("A download that no click of the "
                                                           "user's started was refused: ") +
                                            mServer.exportURL({}).toString(QUrl::RemoveQuery)),
                             kBrowserTimeoutMs);
    QVERIFY(!mLog->lines().join(QLatin1Char('\n')).contains(QStringLiteral("externalURL is")));
    // The page stays on the search address, nothing lands in Downloads and the workspace opens
    // nothing.
    QCOMPARE(window.webView()->url(), mServer.searchURL());
    QVERIFY(!QFile::exists(exportPath()));
    QVERIFY(mWorkspace.openedFiles.isEmpty());
}

void TestBrowserWindow::locationAssignment_byScript_navigatesNormally()
{
    loadAndWait(mServer.searchURL());
    WebViewWC &window = *mFactory.window;
    QSignalSpy loaded(window.webView(), &QWebEngineView::loadFinished);
    // Setting location.href from a script must act as an ordinary navigation that loads the new
    // page.
    runScriptSync(
        window,
        QStringLiteral("location.href = '%1';").arg(mServer.pageWithoutNavigatorURL().toString()));
    QVERIFY(loaded.wait(kBrowserTimeoutMs));
    QCOMPARE(window.webView()->url(), mServer.pageWithoutNavigatorURL());
    QCOMPARE(window.urlBar()->text(), mServer.pageWithoutNavigatorURL().toString());
    // The address bar follows the script's navigation, and no "externalURL is" line may appear.
    QVERIFY(!mLog->lines().join(QLatin1Char('\n')).contains(QStringLiteral("externalURL is")));
}

void TestBrowserWindow::locationAssignment_afterACancelledClick_isNotIntercepted()
{
    // The issue page carries a link to /issues/, which the script finds by its href.
    loadAndWait(mServer.issueURL(QStringLiteral("ABC-101")));
    WebViewWC &window = *mFactory.window;
    // The page cancels the click on its own link, so the click leads nowhere.
    const ScriptOutcome clicked = runScriptSync(
        window, QStringLiteral("const back = document.querySelector('a[href=\"/issues/\"]');"
                               "back.addEventListener('click', e => e.preventDefault());"
                               "back.click();"));
    QVERIFY2(!clicked.failed, qPrintable(clicked.error));
    // A few turns of the page, so that the click has run its course.
    for (int turn = 0; turn < 3; ++turn)
        runScriptSync(window, QStringLiteral("0"));
    // The address is unchanged, so the cancelled click led nowhere.
    QCOMPARE(window.webView()->url(), mServer.issueURL(QStringLiteral("ABC-101")));

    QSignalSpy loaded(window.webView(), &QWebEngineView::loadFinished);
    // A script navigation right after the cancelled click must still go through on its own.
    runScriptSync(window,
                  QStringLiteral("location.href = '%1';").arg(mServer.searchURL().toString()));
    QVERIFY(loaded.wait(kBrowserTimeoutMs));
    QCOMPARE(window.webView()->url(), mServer.searchURL());
    // The navigation reaches the search page and logs no "externalURL is" line.
    QVERIFY(!mLog->lines().join(QLatin1Char('\n')).contains(QStringLiteral("externalURL is")));
}

void TestBrowserWindow::load_httpErrorPage_isAFinishedLoad_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("not found") << 404;
    QTest::newRow("server error") << 500;
}

void TestBrowserWindow::load_httpErrorPage_isAFinishedLoad()
{
    QFETCH(int, status);
    WebViewWC &window = openWindow();
    window.loadURL(mServer.statusURL(status).toString());
    QTRY_COMPARE_WITH_TIMEOUT(mLog->count(QStringLiteral("Page finished loading")), 1,
                              kBrowserTimeoutMs);
    QCOMPARE(window.urlBar()->text(), mServer.statusURL(status).toString());
}

void TestBrowserWindow::scriptAnswer_onlyTheWrappersAnswerIsSuccess_data()
{
    QTest::addColumn<QVariant>("reply");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<QString>("error");

    // Builds the map that the page wrapper answers with: an ok flag together with either a result
    // or an error.
    const auto answer = [](bool ok, const QString &key, const QVariant &value) {
        return QVariant(QVariantMap{{QStringLiteral("ok"), ok}, {key, value}});
    };
    QTest::newRow("success with a result")
        << answer(true, QStringLiteral("result"), 7) << false << QVariant(7) << QString();
    QTest::newRow("success without a result")
        << answer(true, QStringLiteral("result"), QVariant()) << false << QVariant() << QString();
    QTest::newRow("a thrown error")
        << answer(false, QStringLiteral("error"), QStringLiteral("TypeError: x is null")) << true
        << QVariant() << QStringLiteral("TypeError: x is null");
    // The page went away before the script answered.
    QTest::newRow("no answer at all") << QVariant() << true << QVariant()
                                      << QStringLiteral("The page gave no answer to the script");
    // A reply that is not a map, even the bare text ok, counts as no answer at all.
    QTest::newRow("an answer not from the wrapper")
        << QVariant(QStringLiteral("ok")) << true << QVariant()
        << QStringLiteral("The page gave no answer to the script");
}

void TestBrowserWindow::scriptAnswer_onlyTheWrappersAnswerIsSuccess()
{
    QFETCH(QVariant, reply);
    QFETCH(bool, failed);
    QFETCH(QVariant, result);
    QFETCH(QString, error);
    // PageScript::outcome is checked directly on each reply, with no page involved.
    const ScriptOutcome outcome = PageScript::outcome(reply);
    QCOMPARE(outcome.failed, failed);
    QCOMPARE(outcome.result, result);
    QCOMPARE(outcome.error, error);
}

void TestBrowserWindow::cookies_loginAndLogout_areMirroredForTheFetch()
{
    logIn();
    // Reads the session cookie from the cookie jar that the fetch uses, not from the browser
    // profile, so the test sees what was mirrored.
    const auto sessionCookies = [this] {
        QList<QNetworkCookie> found;
        for (const QNetworkCookie &cookie :
             BrowserSession::instance().cookieJar()->cookiesForUrl(mServer.searchURL())) {
            if (cookie.name() == "JSESSIONID")
                found.append(cookie);
        }
        return found;
    };
    QTRY_COMPARE_WITH_TIMEOUT(sessionCookies().size(), 1, kBrowserTimeoutMs);
    // The HttpOnly flag is carried over with the cookie.
    QVERIFY(sessionCookies().constFirst().isHttpOnly());

    // Logging out removes the session cookie in the browser, and the jar must follow within the
    // timeout.
    loadAndWait(mServer.logoutURL());
    QTRY_VERIFY_WITH_TIMEOUT(sessionCookies().isEmpty(), kBrowserTimeoutMs);
}

void TestBrowserWindow::runScript_outcome_reportsResultOrError_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<QString>("errorStart");
    // The quotes reach the script escaped, so the value assigned and returned is a 'b' with plain
    // quotes.
    QTest::newRow("value of an assignment")
        << QStringLiteral("document.getElementById('advanced-search').value = 'a \\'b\\''") << false
        << QVariant(QStringLiteral("a 'b'")) << QString();
    QTest::newRow("statement without value")
        << QStringLiteral("document.querySelector('button.search-button').click();") << false
        << QVariant() << QString();
    // getElementById gives null here, so calling click on it throws a TypeError.
    QTest::newRow("missing element")
        << QStringLiteral("document.getElementById('nothing-here').click();") << true << QVariant()
        << QStringLiteral("TypeError");
    // The unescaped quote in it's ends the string early, so the script does not parse.
    QTest::newRow("script that does not parse")
        << QStringLiteral("document.getElementById('advanced-search').value = 'it's'") << true
        << QVariant() << QStringLiteral("SyntaxError");
    // A thrown string becomes the error text itself.
    QTest::newRow("thrown text") << QStringLiteral("throw 'stopped';") << true << QVariant()
                                 << QStringLiteral("stopped");
    // A DOM element comes back as an empty map, not as null.
    QTest::newRow("element as result")
        << QStringLiteral("document.getElementById('advanced-search')") << false
        << QVariant(QVariantMap()) << QString();
}

void TestBrowserWindow::runScript_outcome_reportsResultOrError()
{
    QFETCH(QString, script);
    QFETCH(bool, failed);
    QFETCH(QVariant, result);
    QFETCH(QString, errorStart);
    loadAndWait(mServer.searchURL());
    const ScriptOutcome outcome = runScriptSync(*mFactory.window, script);
    QCOMPARE(outcome.failed, failed);
    QVERIFY2(outcome.error.startsWith(errorStart), qPrintable(outcome.error));
    // Where no result is expected, the outcome's result must be null, not merely some other value.
    if (result.isValid())
        QCOMPARE(outcome.result, result);
    else
        QVERIFY(outcome.result.isNull());
}

void TestBrowserWindow::evaluateJavaScript_failure_logsErrorAndResult()
{
    loadAndWait(mServer.searchURL());
    // Cleared so that the two lines checked below are the only ones in the log.
    mLog->clear();
    mFactory.window->evaluateJavaScript(QStringLiteral("document.getElementById('x').click();"));
    // Exactly two lines are expected: the error first, then the null result.
    QTRY_COMPARE_WITH_TIMEOUT(mLog->lines().size(), 2, kBrowserTimeoutMs);
    QVERIFY2(mLog->lines().at(0).startsWith(QStringLiteral("Error TypeError")),
             qPrintable(mLog->lines().at(0)));
    QCOMPARE(mLog->lines().at(1), QStringLiteral("Result (null)"));
    // A failed script is logged but does not beep.
    QCOMPARE(mBeeper.beeps, 0);
}

void TestBrowserWindow::fetch_httpErrorStatus_isAFailedFetch_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("unauthorized") << 401;
    QTest::newRow("not found") << 404;
    QTest::newRow("server error") << 500;
}

void TestBrowserWindow::fetch_httpErrorStatus_isAFailedFetch()
{
    QFETCH(int, status);
    mLog->clear();
    std::optional<FetchedResponse> fetched;
    // The fetch answers through the callback, which keeps the response for the checks below.
    BrowserSession::instance().fetch(
        mServer.statusURL(status), this,
        [&fetched](const FetchedResponse &response) { fetched = response; });
    // At least two lines are awaited, since more may follow the two that are checked.
    QTRY_VERIFY_WITH_TIMEOUT(mLog->lines().size() >= 2, kBrowserTimeoutMs);
    // The server's error page is counted, though it is not handed on.
    QCOMPARE(mLog->lines().at(0), QStringLiteral("Completion handler called with 12 data bytes"));
    const QString error = mLog->lines().at(1);
    QVERIFY2(error.startsWith(QStringLiteral("Error retrieving requested URL: {")),
             qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("\"status\":%1").arg(status)), qPrintable(error));
    // The callback may come after the log lines, so it gets its own wait. A failed fetch passes on
    // no body, whatever status it had.
    QTRY_VERIFY(fetched.has_value());
    QVERIFY(!fetched->ok);
    QCOMPARE(fetched->httpStatus, status);
    QVERIFY(fetched->body.isEmpty());
}

QTEST_MAIN(TestBrowserWindow)
#include "tst_browserwindow.moc"

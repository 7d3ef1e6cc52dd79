#include "WebViewWC.h"

#include "BrevantModel.h"
#include "BrowserSession.h"
#include "DownloadName.h"
#include "ExportFile.h"
#include "HomeFolder.h"
#include "JiraScripts.h"
#include "JiraStatus.h"
#include "Log.h"
#include "PageScript.h"
#include "WebPage.h"
#include "ui_WebViewWC.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

// The Option frame is given from the lower-left corner of the main screen; Qt counts from the
// top.
QRect optionFrame()
{
    const QSize size(1000, 600);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : size.height() + 200;
    return QRect(QPoint(200, screenHeight - 200 - size.height()), size);
}

} // namespace

WebViewWC::WebViewWC(BrevantModel &model, QObject *parent)
    : QObject(parent)
    , bv(model)
    , mWindow(std::make_unique<QWidget>())
    , ui(std::make_unique<Ui::WebViewWC>())
{
    ui->setupUi(mWindow.get());
    // The program is its main window: closing that quits, and the browser window goes with it.
    mWindow->setAttribute(Qt::WA_QuitOnClose, false);
    windowDidLoad();
}

WebViewWC::~WebViewWC()
{
    // As the page goes it answers its pending scripts with nothing; those answers are for nobody.
    mScriptListener.reset();
}

void WebViewWC::windowDidLoad()
{
    queryWebView = new QWebEngineView(ui->customView);
    auto *page = new WebPage(
        BrowserSession::instance().profile(),
        [this](const QUrl &address, bool linkClicked) {
            return bv.webViewClaimsExport(address, linkClicked);
        },
        queryWebView);
    mPage = page;
    queryWebView->setPage(page);
    ui->customView->layout()->addWidget(queryWebView);

    // The engine has no commit notice; the address changes when a navigation commits.
    connect(page, &QWebEnginePage::urlChanged, this,
            [] { logLine(QStringLiteral("Did commit navigation")); });
    connect(page, &QWebEnginePage::loadingChanged, this, &WebViewWC::loadingChanged);
    connect(page, &QWebEnginePage::titleChanged, mWindow.get(), &QWidget::setWindowTitle);
    connect(BrowserSession::instance().profile(), &QWebEngineProfile::downloadRequested, this,
            &WebViewWC::downloadRequested);
    connect(ui->copyURLButton, &QPushButton::clicked, this, &WebViewWC::copyURL);
    // The keys every browser answers; the pages they bring back start no export.
    const std::pair<QWebEnginePage::WebAction, QKeySequence> keys[] = {
        {QWebEnginePage::Back, QKeySequence(Qt::ALT | Qt::Key_Left)},
        {QWebEnginePage::Forward, QKeySequence(Qt::ALT | Qt::Key_Right)},
        {QWebEnginePage::Reload, QKeySequence(Qt::Key_F5)}};
    for (const auto &[action, key] : keys) {
        queryWebView->pageAction(action)->setShortcut(key);
        mWindow->addAction(queryWebView->pageAction(action));
    }
    mWindow->installEventFilter(this);
}

QLineEdit *WebViewWC::urlBar() const
{
    return ui->urlBar;
}

QWidget *WebViewWC::customView() const
{
    return ui->customView;
}

void WebViewWC::loadURL(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        logLine(QStringLiteral("Not a valid address: ") % address);
        return;
    }
    queryWebView->load(url);
}

void WebViewWC::runScript(const QString &script, ScriptCompletion completion)
{
    queryWebView->page()->runJavaScript(
        PageScript::wrapped(script), QWebEngineScript::ApplicationWorld,
        [listener = std::weak_ptr<const bool>(mScriptListener),
         completion = std::move(completion)](const QVariant &reply) {
            if (!listener.expired() && completion)
                completion(PageScript::outcome(reply));
        });
}

void WebViewWC::readLinkAddress(const QString &elementId, AddressCompletion completion)
{
    const QString script =
        QStringLiteral("(function () { const link = document.getElementById('%1');"
                       " return link ? String(link.href || '') : null; })()")
            .arg(JiraScripts::escapedForSingleQuotes(elementId));
    runScript(script, [completion = std::move(completion)](const ScriptOutcome &outcome) {
        const bool found = !outcome.failed && outcome.result.typeId() == QMetaType::QString;
        completion(found ? std::optional<QString>(outcome.result.toString()) : std::nullopt);
    });
}

void WebViewWC::evaluateJavaScript(const QString &script)
{
    runScript(script, [](const ScriptOutcome &outcome) {
        if (outcome.failed)
            JiraScripts::logFailure(outcome);
    });
}

void WebViewWC::fetchExport(const QUrl &address, FetchCompletion completion)
{
    BrowserSession::instance().fetch(address, this, std::move(completion));
}

void WebViewWC::stopFetching()
{
    BrowserSession::abortFetches();
}

void WebViewWC::show(bool useOptionFrame)
{
    if (useOptionFrame)
        mWindow->setGeometry(optionFrame());
    mWindow->show();
    mWindow->raise();
    mWindow->activateWindow();
}

void WebViewWC::copyURL()
{
    const QUrl address = queryWebView->url();
    // Before the first page there is no address to show or copy.
    if (address.isEmpty())
        return;
    ui->urlBar->setText(address.toString());
    bv.writeToPasteBoard(address.toString());
}

void WebViewWC::loadingChanged(const QWebEngineLoadingInfo &loading)
{
    // A page the server sent with an error status is a page all the same, and the user sees it;
    // a cancelled navigation or one that reached no server is no finished load.
    const bool errorPage = loading.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
                           loading.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
    if (loading.status() == QWebEngineLoadingInfo::LoadSucceededStatus || errorPage)
        didFinishNavigation();
}

void WebViewWC::didFinishNavigation()
{
    bv.webViewPageDidLoad();
    ui->urlBar->setText(queryWebView->url().toString());
}

void WebViewWC::downloadRequested(QWebEngineDownloadRequest *download)
{
    if (download->page() != mPage)
        return;
    // The export dialog's download, when the page started it without a navigation first.
    if (bv.webViewClaimsExport(download->url(), false)) {
        download->cancel();
        return;
    }
    if (!mPage->downloadStartedByUser(download->url())) {
        logLine(QStringLiteral("A download that no click of the user's started was refused: ") %
                download->url().toString(QUrl::RemoveQuery).left(200));
        download->cancel();
        bv.webViewDownloaded(JiraStatus::downloadRefused());
        return;
    }
    saveDownload(download);
}

// Saved as a browser saves it: under its own name in the download folder, never over a file
// already there, and never opened.
void WebViewWC::saveDownload(QWebEngineDownloadRequest *download)
{
    const QString folder = ExportFile::downloadFolder();
    makeFolderPath(folder);
    const QString name = DownloadName::freeIn(folder, download->suggestedFileName());
    download->setDownloadDirectory(folder);
    download->setDownloadFileName(name);
    const QString path = QDir(folder).filePath(name);
    logLine(QStringLiteral("Downloading ") % download->url().toString(QUrl::RemoveQuery).left(200) %
            QStringLiteral(" to ") % path);
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, download, path] {
        if (!download->isFinished())
            return;
        if (download->state() == QWebEngineDownloadRequest::DownloadCompleted) {
            logLine(QStringLiteral("Downloaded ") % path);
            bv.webViewDownloaded(JiraStatus::downloadSaved(path));
        } else {
            logLine(QStringLiteral("The download to ") % path % QStringLiteral(" failed: ") %
                    download->interruptReasonString());
            bv.webViewDownloaded(JiraStatus::downloadFailed(QFileInfo(path).fileName(),
                                                            download->interruptReasonString()));
        }
    });
    download->accept();
}

bool WebViewWC::eventFilter(QObject *watched, QEvent *event)
{
    // Last: the model takes the controller over until the close has run its course.
    if (watched == mWindow.get() && event->type() == QEvent::Close)
        bv.webViewWindowWillClose();
    return false;
}

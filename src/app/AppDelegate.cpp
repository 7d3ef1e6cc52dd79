#include "AppDelegate.h"

#include "BrevantModel.h"
#include "BrevantWC.h"
#include "BrowserSession.h"
#include "ConfigurationWatcher.h"
#include "DefaultFilesInstaller.h"
#include "DesktopWorkspace.h"
#include "HelpWindow.h"
#include "KeyboardModifierKeys.h"
#include "RegularFileReader.h"
#include "SystemBeeper.h"
#include "SystemClipboard.h"
#include "WebBrowserLookup.h"
#include "WebBrowserWindowFactory.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>

namespace {

// The hicolor icons beside the package folder: share/icons next to share/quillfen_brevant, in
// the build tree as once installed.
QIcon applicationIcon(const QString &packageFolder)
{
    QIcon icon;
    const QDir hicolor(packageFolder + QStringLiteral("/../icons/hicolor"));
    const QStringList sizes = hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &size : sizes) {
        for (const QString &name : {QStringLiteral("brevant.png"), QStringLiteral("brevant.svg")}) {
            const QString path = hicolor.filePath(size + QStringLiteral("/apps/") + name);
            if (QFileInfo(path).isFile())
                icon.addFile(path);
        }
    }
    return icon.isNull() ? QIcon::fromTheme(QStringLiteral("brevant")) : icon;
}

} // namespace

void openHelpFile(const QString &packageFolder, const QString &pageName,
                  const std::function<void(bool)> &done)
{
    const QString path =
        QDir(packageFolder)
            .filePath(QStringLiteral("HelpFolder/") + pageName + QStringLiteral(".html"));
    const QUrl address =
        QFileInfo(path).isFile() ? QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()) : QUrl();
    if (address.isValid())
        WebBrowserLookup::openInWebBrowser(address, done);
    else if (done)
        done(false);
}

AppDelegate::AppDelegate(const QString &packageFolder, QObject *parent)
    : QObject(parent)
    , mPackageFolder(packageFolder)
{
    installModelServices();
    // aboutToQuit comes however the event loop ends: the last window closed, Quit, a session
    // end, a termination signal.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &AppDelegate::applicationWillTerminate);
}

AppDelegate::~AppDelegate()
{
    // The browser window that this delegate's factory made goes with the delegate, before the
    // application object takes down the browser profile its page uses: a page that outlives its
    // profile crashes the program at exit (Qt 6.8).
    BrowserSession::abortFetches();
    BrevantModel::sharedInstance()->releaseBrowserWindow();
}

void AppDelegate::installModelServices()
{
    mClipboard = std::make_unique<SystemClipboard>();
    mWorkspace = std::make_unique<DesktopWorkspace>();
    mBeeper = std::make_unique<SystemBeeper>();
    // Makes no browser objects until the first Jira command asks for a window.
    mBrowserWindows = std::make_unique<WebBrowserWindowFactory>();
    mModifierKeys = std::make_unique<KeyboardModifierKeys>();
    ModelServices services;
    services.clipboard = mClipboard.get();
    services.workspace = mWorkspace.get();
    services.beeper = mBeeper.get();
    services.browserWindows = mBrowserWindows.get();
    services.modifierKeys = mModifierKeys.get();
    BrevantModel::setSharedServices(services);
}

void AppDelegate::installDefaultFiles()
{
    DefaultFilesInstaller installer(mPackageFolder);
    const std::optional<QString> folder = installer.copyDefaultsFromBundleDirectory();
    if (folder) {
        mConfigurationWatcher =
            std::make_unique<ConfigurationWatcher>(*folder, BrevantModel::configurationFileNames());
        connect(mConfigurationWatcher.get(), &ConfigurationWatcher::changed, this, [this] {
            BrevantModel::sharedInstance()->reloadConfiguration(mConfigurationWatcher->folder());
        });
    }
    mUpgradeNotice = DefaultFilesInstaller::announcement(installer.filesWithNewDefaultBeside());
    mSkippedFiles = installer.skippedFiles();
}

void AppDelegate::applicationDidFinishLaunching()
{
    installDefaultFiles();
    // Made first, the model reads the configuration files while the rest of the launch goes on.
    BrevantModel *model = BrevantModel::sharedInstance();
    QApplication::setWindowIcon(applicationIcon(mPackageFolder));
    mSkippedFiles += model->readPrefs();
    mWindowController = std::make_unique<BrevantWC>(*model);
    connect(mWindowController.get(), &BrevantWC::helpRequested, this, &AppDelegate::showHelp);
    mWindowController->show();
    mWindowController->raise();
    mWindowController->activateWindow();
    QStringList notices = {mUpgradeNotice, RegularFileReader::skippedNotice(mSkippedFiles)};
    notices.removeAll(QString());
    if (!notices.isEmpty())
        mWindowController->announce(notices.join(u' '));
}

void AppDelegate::applicationWillTerminate()
{
    BrevantModel *model = BrevantModel::sharedInstance();
    model->writePrefs();
    // The browser goes now, while the application object still stands: an export still being
    // fetched is ended, and the pages go before the browser profile that the application object
    // takes down with it.
    BrowserSession::abortFetches();
    model->releaseBrowserWindow();
}

BrevantWC *AppDelegate::windowController() const
{
    return mWindowController.get();
}

void AppDelegate::showHelp()
{
    const QPointer<AppDelegate> self(this);
    openHelpFile(mPackageFolder, QStringLiteral("index"), [self](bool opened) {
        if (self && !opened)
            self->showHelpWindow(QStringLiteral("index"));
    });
}

HelpWindow *AppDelegate::helpWindow() const
{
    return mHelpWindow.get();
}

void AppDelegate::showHelpWindow(const QString &pageName)
{
    if (!mHelpWindow)
        mHelpWindow = std::make_unique<HelpWindow>(
            QDir(mPackageFolder).filePath(QStringLiteral("HelpFolder")));
    mHelpWindow->showPage(pageName);
}

// The help command: the package's page opened in the https handler that xdg-mime names, and
// nothing at all when a step of the way is missing.
#include "AppDelegate.h"
#include "BrevantWC.h"
#include "EnvironmentOverride.h"
#include "HelpWindow.h"
#include "SprintReportWC.h"
#include "TemporaryHome.h"
#include "WebBrowserLookup.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The desktop file name the handler is registered under: mimeapps.list names it as the https
// default, and the slow-lookup test has its fake xdg-mime print it back.
const QString kHandlerId = QStringLiteral("standin-browser.desktop");

// Makes the parent folders first, so paths under .config or .local/share of the fresh home can be
// written; true only if the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

QString packageFolder()
{
    // initTestCase checks that this folder holds HelpFolder/index.html, so a wrong or unset
    // variable fails the whole run at once.
    return qEnvironmentVariable("BREVANT_PACKAGE_DIR");
}

// Milliseconds, shared by every wait in these tests.
constexpr int kTimeout = 20000;

// Whether the help page opened, once the lookup has ended; nothing if it never did.
std::optional<bool> openAndWait(const QString &folder, const QString &page)
{
    std::optional<bool> opened;
    // The result comes through the callback once the lookup ends, not as a return value, so the
    // event loop must run before opened is set.
    openHelpFile(folder, page, [&opened](bool started) { opened = started; });
    // Times out as nothing, which the caller's comparison reports.
    return QTest::qWaitFor([&opened] { return opened.has_value(); }, kTimeout) ? opened
                                                                               : std::nullopt;
}

} // namespace

// Qt Test runs initTestCase once, then init before each slot; the delegate is made on first use
// and kept for the rest of the run.
class HelpFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void openHelpFile_registeredBrowser_opensPackagePage();
    void helpMenu_opensTheIndexPage();
    void helpMenu_noBrowser_opensTheProgramsOwnHelpWindow();
    void f1_inTheSprintReportWindow_opensHelp();
    void openHelpFile_missingStep_returnsFalseAndLaunchesNothing_data();
    void openHelpFile_missingStep_returnsFalseAndLaunchesNothing();
    void openHelpFile_slowBrowserLookup_windowGoesOnMeanwhile();
    void launchCommand_fillsFieldCodes_data();
    void launchCommand_fillsFieldCodes();
    void helpPages_linksLeadToPackagedFiles();

private:
    // The recording script writes the opened address here, so its existence means a handler was
    // launched.
    QString recordPath() const { return mHome.path() + QStringLiteral("/opened.txt"); }
    QString desktopFilePath() const
    {
        // User-level desktop entries in the temporary home, where the handler lookup finds the
        // entry registerHandler writes.
        return mHome.path() + QStringLiteral("/.local/share/applications/") + kHandlerId;
    }
    // Writes the recording script, a desktop entry whose Exec is the given line with @SCRIPT@
    // replaced by the script's path, and a mimeapps.list naming that entry for https.
    void registerHandler(const QByteArray &exec);
    // The program's delegate, launched once: the model it sets up is one per process.
    AppDelegate &delegate();

    // Every path these tests write lies under this home.
    TemporaryHome mHome;
    std::unique_ptr<AppDelegate> mDelegate;
};

AppDelegate &HelpFileTest::delegate()
{
    // Only the first call creates and launches the delegate; later tests reuse its window
    // controller and help window.
    if (!mDelegate) {
        mDelegate = std::make_unique<AppDelegate>(packageFolder());
        mDelegate->applicationDidFinishLaunching();
    }
    return *mDelegate;
}

void HelpFileTest::initTestCase()
{
    QVERIFY(mHome.isValid());
    QVERIFY(QFileInfo::exists(packageFolder() + QStringLiteral("/HelpFolder/index.html")));
    // The desktop's own lookup would leave the temporary home.
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("DESKTOP_SESSION");
    // System data folders are pointed inside the temporary home, so only entries these tests write
    // can be found.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(mHome.path() + QStringLiteral("/system")));
}

void HelpFileTest::init()
{
    // Each test starts with no record, no default handler and no desktop entry; a test that
    // registers nothing finds no browser.
    QFile::remove(recordPath());
    QFile::remove(mHome.path() + QStringLiteral("/.config/mimeapps.list"));
    QFile::remove(desktopFilePath());
}

void HelpFileTest::registerHandler(const QByteArray &exec)
{
    const QString script = mHome.path() + QStringLiteral("/record-url.sh");
    // The script writes to a .part file and renames it, so opened.txt appears only complete and a
    // reader never sees half an address.
    QVERIFY(writeFile(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"$HOME/opened.txt.part\"\n"
                              "mv \"$HOME/opened.txt.part\" \"$HOME/opened.txt\"\n"));
    // The owner execute bit lets the handler's Exec line run the script.
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QByteArray entry = "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=" + exec + "\n";
    entry.replace("@SCRIPT@", QFile::encodeName(script));
    QVERIFY(writeFile(desktopFilePath(), entry));
    // Makes the entry the default for the x-scheme-handler/https type.
    QVERIFY(
        writeFile(mHome.path() + QStringLiteral("/.config/mimeapps.list"),
                  "[Default Applications]\nx-scheme-handler/https=" + kHandlerId.toUtf8() + "\n"));
}

void HelpFileTest::openHelpFile_registeredBrowser_opensPackagePage()
{
    // %u is filled with the page's address, which the script records.
    registerHandler("@SCRIPT@ %u");
    QCOMPARE(openAndWait(packageFolder(), QStringLiteral("index")), std::optional<bool>(true));
    // The callback may report success before the launched script has written its record, hence a
    // separate wait.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(recordPath()), kTimeout);
    QFile record(recordPath());
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QUrl expected = QUrl::fromLocalFile(
        QFileInfo(packageFolder() + QStringLiteral("/HelpFolder/index.html")).absoluteFilePath());
    QCOMPARE(QUrl(QString::fromUtf8(record.readAll())), expected);
}

void HelpFileTest::helpMenu_opensTheIndexPage()
{
    registerHandler("@SCRIPT@ %u");
    // Found by object name; a renamed action fails here rather than crashing on trigger.
    auto *help = delegate().windowController()->findChild<QAction *>(QStringLiteral("actionHelp"));
    QVERIFY(help);
    help->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(recordPath()), kTimeout);
    QFile record(recordPath());
    QVERIFY(record.open(QIODevice::ReadOnly));
    QCOMPARE(QUrl(QString::fromUtf8(record.readAll())).fileName(), QStringLiteral("index.html"));
}

void HelpFileTest::helpMenu_noBrowser_opensTheProgramsOwnHelpWindow()
{
    // No handler is registered and init removed the defaults, so the lookup finds no browser.
    AppDelegate &delegate = this->delegate();
    delegate.windowController()->findChild<QAction *>(QStringLiteral("actionHelp"))->trigger();
    // helpWindow() is checked for null before isVisible, since it may not exist until the fallback
    // has run.
    QTRY_VERIFY_WITH_TIMEOUT(delegate.helpWindow() && delegate.helpWindow()->isVisible(), kTimeout);
    QCOMPARE(delegate.helpWindow()->currentPage().fileName(), QStringLiteral("index.html"));
    const auto *text = delegate.helpWindow()->findChild<QTextBrowser *>(QStringLiteral("helpText"));
    QVERIFY(text->toPlainText().contains(QStringLiteral("Brevant")));
    // A link between the pages stays in the help window.
    QVERIFY(text->toHtml().contains(QStringLiteral("window.html")));
    // A relative source resolves against the current page, as a clicked link would.
    delegate.helpWindow()->findChild<QTextBrowser *>()->setSource(
        QUrl(QStringLiteral("window.html")));
    QCOMPARE(delegate.helpWindow()->currentPage().fileName(), QStringLiteral("window.html"));
    // No external program was launched along the way.
    QVERIFY(!QFileInfo::exists(recordPath()));
}

void HelpFileTest::f1_inTheSprintReportWindow_opensHelp()
{
    registerHandler("@SCRIPT@ %u");
    SprintReportWC &report = delegate().windowController()->sprintReport();
    report.present();
    // F1 is sent only once the report window is active, so the key reaches that window.
    QVERIFY(QTest::qWaitForWindowActive(&report));
    QTest::keyClick(&report, Qt::Key_F1);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(recordPath()), kTimeout);
}

void HelpFileTest::openHelpFile_missingStep_returnsFalseAndLaunchesNothing_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QByteArray>("exec");
    QTest::addColumn<bool>("registered");
    QTest::newRow("no such help page") << "nosuchpage" << QByteArray("@SCRIPT@ %u") << true;
    // registerHandler is not called for this row, so no mimeapps.list or desktop entry exists.
    QTest::newRow("no https handler registered") << "index" << QByteArray() << false;
    QTest::newRow("handler's program missing")
        << "index" << QByteArray("/nonexistent/browser %u") << true;
    // An Exec line holding only a field code names no program to run.
    QTest::newRow("handler without a program") << "index" << QByteArray("%u") << true;
}

void HelpFileTest::openHelpFile_missingStep_returnsFalseAndLaunchesNothing()
{
    QFETCH(QString, page);
    QFETCH(QByteArray, exec);
    QFETCH(bool, registered);
    if (registered)
        registerHandler(exec);
    // Both calls must end with false: the row's failing step, and a package folder that does not
    // exist, which fails whatever handler is set.
    QCOMPARE(openAndWait(packageFolder(), page), std::optional<bool>(false));
    QCOMPARE(openAndWait(mHome.path() + QStringLiteral("/no-package"), QStringLiteral("index")),
             std::optional<bool>(false));
    // Neither call may have launched the recording script.
    QVERIFY(!QFileInfo::exists(recordPath()));
}

void HelpFileTest::openHelpFile_slowBrowserLookup_windowGoesOnMeanwhile()
{
    // The handler itself is ordinary; only the lookup is made slow.
    registerHandler("@SCRIPT@ %u");
    // An xdg-mime that answers only when the test lets it, as a slow desktop lookup does.
    const QString bin = mHome.path() + QStringLiteral("/slow-bin");
    const QString gate = mHome.path() + QStringLiteral("/gate");
    // Reading a named pipe blocks until a writer opens it and writes, so the script's read waits
    // until the test writes.
    QVERIFY(::mkfifo(QFile::encodeName(gate).constData(), 0600) == 0);
    // Whatever line the test writes into the gate is echoed as the lookup's answer.
    QVERIFY(writeFile(bin + QStringLiteral("/xdg-mime"),
                      "#!/bin/sh\nread answer < \"$HOME/gate\"\necho \"$answer\"\n"));
    QVERIFY(QFile::setPermissions(bin + QStringLiteral("/xdg-mime"),
                                  QFile::ReadOwner | QFile::ExeOwner));
    // slow-bin comes first in PATH, so this xdg-mime is the one found.
    const EnvironmentOverride path("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));

    std::optional<bool> opened;
    openHelpFile(packageFolder(), QStringLiteral("index"),
                 [&opened](bool started) { opened = started; });
    // The call came back at once, and the event loop still runs while the lookup waits.
    QVERIFY(!opened.has_value());
    bool ticked = false;
    // A zero-delay timer that fires proves the event loop handled events while the lookup was
    // pending.
    QTimer::singleShot(0, this, [&ticked] { ticked = true; });
    QTRY_VERIFY_WITH_TIMEOUT(ticked, kTimeout);
    QVERIFY(!opened.has_value());

    // Opened without waiting, so a lookup that never started fails the test instead of hanging it.
    int writer = -1;
    // A non-blocking open for writing fails while no process has the pipe open for reading, so
    // this retries until the script has reached its read.
    QTRY_VERIFY_WITH_TIMEOUT(
        (writer = ::open(QFile::encodeName(gate).constData(), O_WRONLY | O_NONBLOCK)) >= 0,
        kTimeout);
    // The handler id plus a newline, so read takes exactly the id.
    const QByteArray line = kHandlerId.toUtf8() + '\n';
    QCOMPARE(::write(writer, line.constData(), size_t(line.size())), ssize_t(line.size()));
    ::close(writer);
    // With the id answered, the lookup finishes and reports that the page opened.
    QTRY_COMPARE_WITH_TIMEOUT(opened, std::optional<bool>(true), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(recordPath()), kTimeout);
}

void HelpFileTest::launchCommand_fillsFieldCodes_data()
{
    QTest::addColumn<QByteArray>("exec");
    QTest::addColumn<QStringList>("command");
    // The same file as address and as path: %u and %U give the percent-encoded form, %f the plain
    // path with its space.
    const QString url = QStringLiteral("file:///opt/help/index%20page.html");
    const QString path = QStringLiteral("/opt/help/index page.html");
    QTest::newRow("single address") << QByteArray("browser %u") << QStringList{"browser", url};
    QTest::newRow("address list") << QByteArray("browser %U") << QStringList{"browser", url};
    QTest::newRow("file code gives the path")
        << QByteArray("viewer %f") << QStringList{"viewer", path};
    QTest::newRow("code inside an argument")
        << QByteArray("browser --url=%u") << QStringList{"browser", "--url=" + url};
    QTest::newRow("icon, name and location codes dropped")
        << QByteArray("browser %i %c %k %u") << QStringList{"browser", url};
    QTest::newRow("no code appends the address")
        << QByteArray("browser --new-window") << QStringList{"browser", "--new-window", url};
    // Quotes keep a program path with a blank as one argument, and %% becomes a single percent
    // sign.
    QTest::newRow("quoted program and literal percent")
        << QByteArray("\"/opt/my browser/run\" 100%% %u")
        << QStringList{"/opt/my browser/run", "100%", url};
}

void HelpFileTest::launchCommand_fillsFieldCodes()
{
    QFETCH(QByteArray, exec);
    QFETCH(QStringList, command);
    // An action section with Exec=wrong comes first, so launchCommand must take Exec from the
    // [Desktop Entry] group only.
    QVERIFY(writeFile(desktopFilePath(), "[Desktop Action other]\nExec=wrong\n[Desktop Entry]\n"
                                         "Name=Stand-in\nExec=" +
                                             exec + "\n"));
    const QUrl address = QUrl::fromLocalFile(QStringLiteral("/opt/help/index page.html"));
    QCOMPARE(WebBrowserLookup::launchCommand(desktopFilePath(), address),
             std::optional<QStringList>(command));
}

void HelpFileTest::helpPages_linksLeadToPackagedFiles()
{
    const QDir help(packageFolder() + QStringLiteral("/HelpFolder"));
    // Values holding '#' or ':' are skipped, so anchors and addresses with a scheme go unchecked;
    // the rest must exist relative to HelpFolder.
    const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#:]+)\""));
    const QStringList pages = help.entryList({QStringLiteral("*.html")}, QDir::Files);
    // At least two pages must be present.
    QVERIFY(pages.size() > 1);
    for (const QString &page : pages) {
        QFile file(help.filePath(page));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &match : link.globalMatch(text))
            QVERIFY2(help.exists(match.captured(1)),
                     qPrintable(page + u" -> " + match.captured(1)));
    }
}

QTEST_MAIN(HelpFileTest)
#include "tst_helpfile.moc"

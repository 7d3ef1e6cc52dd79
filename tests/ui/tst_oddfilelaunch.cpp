// A user whose configuration folder and choices file hold named pipes where files belong starts
// the program: the window opens as usual, its status line names what was skipped, and quitting
// leaves the pipes where they were.
#include "AppDelegate.h"
#include "BrevantWC.h"
#include "TemporaryHome.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <sys/stat.h>

namespace {

bool makeFifo(const QString &path)
{
    return QDir().mkpath(QFileInfo(path).path()) &&
           ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool isFifo(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

} // namespace

class OddFileLaunchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void launch_fifosInPlaceOfFiles_windowOpensAndStatusNamesThem();

private:
    TemporaryHome mHome;
};

void OddFileLaunchTest::launch_fifosInPlaceOfFiles_windowOpensAndStatusNamesThem()
{
    const QString folder =
        mHome.path() + QStringLiteral("/Library/Application Support/quillfen_brevant");
    // One file of each reader: an installed default, the installer's fingerprints, the choices.
    const QStringList fifos = {folder + QStringLiteral("/JiraUsers.plist"),
                               folder + QStringLiteral("/.installed-defaults.md5"),
                               mHome.path() + QStringLiteral("/.config/quillfen/brevant.conf")};
    for (const QString &path : fifos)
        QVERIFY2(makeFifo(path), qPrintable(path));

    {
        AppDelegate delegate(qEnvironmentVariable("BREVANT_PACKAGE_DIR"));
        // Returns at all only when no reader waited on a pipe.
        delegate.applicationDidFinishLaunching();
        BrevantWC *window = delegate.windowController();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QString status = window->findChild<QLabel *>(QStringLiteral("statusText"))->text();
        for (const QString &path : fifos)
            QVERIFY2(status.contains(QFileInfo(path).fileName()), qPrintable(status));
        // The files that are files were installed and read as usual.
        QVERIFY(window->findChild<QComboBox *>(QStringLiteral("engineeringQueryPopUp"))->count() >
                0);
        QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("jiraUsersPopUp"))->count(), 0);
        delegate.applicationWillTerminate();
    }

    for (const QString &path : fifos)
        QVERIFY2(isFifo(path), qPrintable(path));
}

QTEST_MAIN(OddFileLaunchTest)
#include "tst_oddfilelaunch.moc"

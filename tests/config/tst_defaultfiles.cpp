// Installing the default configuration files from the application package, and upgrades that
// keep the user's edits.
#include "ConfigFixtures.h"
#include "DefaultFilesInstaller.h"
#include "EnvironmentOverride.h"
#include "InstalledDefaults.h"
#include "LogCapture.h"
#include "TemporaryHome.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using namespace fixtures;

namespace {

// Kept in alphabetical order because tests compare it directly with a listing of the support
// folder, and some tests pick entries by index, such as [1] and [3] for a partial package.
const QStringList fileNames = {QStringLiteral("EngineeringQueryText.plist"),
                               QStringLiteral("IndividualQueryText.plist"),
                               QStringLiteral("JiraUsers.plist"), QStringLiteral("SiteURL.plist")};

// The two files the user edits in the upgrade table; the other two stay as installed.
const QStringList editedNames = {QStringLiteral("JiraUsers.plist"),
                                 QStringLiteral("SiteURL.plist")};

// Builds a one-key dictionary whose key is the file name and whose value is the version, so each
// file and each version gets different content and a different fingerprint. For example,
// ("SiteURL.plist", "2") has the key SiteURL.plist and the string 2.
QByteArray versionContents(const QString &name, const QString &version)
{
    return xmlDictionary("<key>" + name.toUtf8() + "</key><string>" + version.toUtf8() +
                         "</string>\n");
}

// The value never depends on a version, so an edited file always differs from what any package in
// these tests ships. It is also used with a key that is not a file name, to make the old backup's
// content.
QByteArray editedContents(const QString &name)
{
    return xmlDictionary("<key>" + name.toUtf8() + "</key><string>my own</string>\n");
}

// The shipped file as a later release would ship it when its content changed.
QByteArray releasedContents(const QByteArray &shipped, int release)
{
    // Works on a copy, so the shipped contents in mShipped stay as read for later releases.
    QByteArray changed = shipped;
    // For release 2 the mark is "<!-- release 2 -->\n<plist", so each release differs from the
    // shipped file and from every other release. A shipped file with no "<plist" would come back
    // unchanged.
    const QByteArray mark = QByteArrayLiteral("<!-- release ") + QByteArray::number(release) +
                            QByteArrayLiteral(" -->\n<plist");
    return changed.replace(QByteArrayLiteral("<plist"), mark);
}

// The inode and modification time together tell whether a file was rewritten or replaced.
QPair<qint64, qint64> identity(const QString &path)
{
    // The empty braces zero the struct before stat fills it.
    struct stat status
    {
    };
    // A missing file gives {-1, -1}, so a file that is absent in both snapshots still compares
    // equal.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {-1, -1};
    // Modification time in nanoseconds, seconds times 1e9 plus the remainder, so a rewrite within
    // the same second still shows as a change where the file system keeps nanoseconds.
    return {static_cast<qint64>(status.st_ino),
            static_cast<qint64>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

// Every row needs its own name; for example (true, false, 2, false) gives "edited, default
// unchanged, two upgrades, no fingerprint", and the 16 combinations give 16 distinct names.
QString upgradeRowName(bool edited, bool changed, int upgrades, bool recorded)
{
    return QStringLiteral("%1, default %2, %3, %4")
        .arg(edited ? QStringLiteral("edited") : QStringLiteral("not edited"),
             changed ? QStringLiteral("changed") : QStringLiteral("unchanged"),
             upgrades == 1 ? QStringLiteral("one upgrade") : QStringLiteral("two upgrades"),
             recorded ? QStringLiteral("fingerprint recorded") : QStringLiteral("no fingerprint"));
}

} // namespace

class DefaultFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstLaunch_installsEveryFile_andRecordsTheirFingerprints();
    void secondLaunch_samePackage_changesNothing();
    void upgrade_keepsEditsAndPutsChangedDefaultsBeside_data();
    void upgrade_keepsEditsAndPutsChangedDefaultsBeside();
    void damagedRecord_isLoggedAndEditsAreKept();
    void missingPackageFile_isSkippedSilently();
    void leftoversOfAnEarlierVersion_areClearedAndBackupsKept();
    void failedWrite_keepsTheUsersFileAndLogs_data();
    void failedWrite_keepsTheUsersFileAndLogs();
    void supportFolderThroughSymbolicLink_installsAtTarget();
    void homeThatDoesNotExist_isLoggedAndNotMade();

private:
    // Derived from the current temporary home on each call, so it follows the home that init makes
    // for each row.
    QString folder() const { return supportFolderBelow(mHome->path()); }
    QString installed(const QString &name) const { return folder() + u'/' + name; }
    QString packaged(const QString &name) const { return mPackage->path() + u'/' + name; }
    QStringList launch();
    void writePackage(const QString &version, const QStringList &names = fileNames);
    void copyShippedPackage();
    void shipRelease(int release, bool changed);

    // Fixed when the object is built, so release dates stay in order across launches: release n is
    // n hours after it.
    const QDateTime mNow = QDateTime::currentDateTimeUtc();
    // Held by pointer so that init and cleanup can make and drop a fresh home, package and log for
    // every test function and data row.
    std::unique_ptr<TemporaryHome> mHome;
    std::unique_ptr<QTemporaryDir> mPackage;
    std::unique_ptr<LogCapture> mLog;
    // Filled only by copyShippedPackage; shipRelease reads from it, so it must be filled first.
    QMap<QString, QByteArray> mShipped;
};

void DefaultFilesTest::init()
{
    mHome = std::make_unique<TemporaryHome>();
    mPackage = std::make_unique<QTemporaryDir>();
    // A failure here fails the current test before its body runs.
    QVERIFY(mHome->isValid() && mPackage->isValid());
    mLog = std::make_unique<LogCapture>();
}

// The log capture is released first, then the package and the home are removed.
void DefaultFilesTest::cleanup()
{
    mLog.reset();
    mPackage.reset();
    mHome.reset();
}

// The files the launch announces as kept beside a new default.
QStringList DefaultFilesTest::launch()
{
    // A new installer on each call, as a fresh program start would make. The returned entries are
    // full paths: the upgrade test takes their file names, and another test compares one with the
    // installed path.
    DefaultFilesInstaller installer(mPackage->path());
    installer.copyDefaultsFromBundleDirectory();
    return installer.filesWithNewDefaultBeside();
}

void DefaultFilesTest::writePackage(const QString &version, const QStringList &names)
{
    for (const QString &name : names)
        QVERIFY(writeFile(packaged(name), versionContents(name, version)));
}

// The program's own package folder, copied so that releases can be made from it.
void DefaultFilesTest::copyShippedPackage()
{
    // Files are read from the folder named by BREVANT_PACKAGE_DIR. An empty read fails the test,
    // and the file's name is given as the message.
    const QString shipped = qEnvironmentVariable("BREVANT_PACKAGE_DIR");
    for (const QString &name : fileNames) {
        mShipped.insert(name, readFile(shipped + u'/' + name));
        QVERIFY2(!mShipped.value(name).isEmpty(), qPrintable(name));
        QVERIFY(writeFile(packaged(name), mShipped.value(name)));
    }
}

// A rebuilt package: every file newer by date, its content changed only when asked.
void DefaultFilesTest::shipRelease(int release, bool changed)
{
    // Every file is rewritten and dated 3600 s times the release ahead of mNow (release 2 is +7200
    // s), even when unchanged. So the dates always move forward, and only the content separates
    // the two cases.
    for (const QString &name : fileNames) {
        QVERIFY(writeFile(packaged(name), changed ? releasedContents(mShipped.value(name), release)
                                                  : mShipped.value(name)));
        QVERIFY(setModified(packaged(name), mNow.addSecs(3600 * release)));
    }
}

void DefaultFilesTest::firstLaunch_installsEveryFile_andRecordsTheirFingerprints()
{
    writePackage(QStringLiteral("1"));
    // Nothing existed before, so nothing is announced as kept beside a new default.
    QCOMPARE(launch(), QStringList());
    const InstalledDefaults record(folder());
    for (const QString &name : fileNames) {
        QCOMPARE(readFile(installed(name)), versionContents(name, QStringLiteral("1")));
        QCOMPARE(record.fingerprint(name),
                 InstalledDefaults::fingerprintOf(versionContents(name, QStringLiteral("1"))));
    }
    // The listing leaves out hidden entries and must equal exactly the four files.
    QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), fileNames);
    // A clean install logs only the folder it used.
    QCOMPARE(mLog->lines(), QStringList{QStringLiteral("Using ") + folder()});
}

void DefaultFilesTest::secondLaunch_samePackage_changesNothing()
{
    writePackage(QStringLiteral("1"));
    launch();
    QList<QPair<qint64, qint64>> before;
    // The record file is included, so the second launch must neither rewrite nor replace any
    // installed file or its record.
    for (const QString &name : fileNames + QStringList{InstalledDefaults::recordFileName()})
        before.append(identity(installed(name)));

    launch();
    // Snapshots are taken in the same order, so takeFirst pairs each file with its own earlier
    // identity.
    for (const QString &name : fileNames + QStringList{InstalledDefaults::recordFileName()})
        QCOMPARE(identity(installed(name)), before.takeFirst());
}

void DefaultFilesTest::upgrade_keepsEditsAndPutsChangedDefaultsBeside_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("upgrades");
    QTest::addColumn<bool>("recorded");
    // Four nested booleans give 2×2×2×2 = 16 rows.
    for (const bool edited : {false, true}) {
        for (const bool changed : {false, true}) {
            for (const int upgrades : {1, 2}) {
                for (const bool recorded : {false, true}) {
                    QTest::newRow(qPrintable(upgradeRowName(edited, changed, upgrades, recorded)))
                        << edited << changed << upgrades << recorded;
                }
            }
        }
    }
}

void DefaultFilesTest::upgrade_keepsEditsAndPutsChangedDefaultsBeside()
{
    QFETCH(bool, edited);
    QFETCH(bool, changed);
    QFETCH(int, upgrades);
    QFETCH(bool, recorded);
    // Uses the real shipped files, not the small test dictionaries.
    copyShippedPackage();
    const QByteArray earlierBackup = editedContents(QStringLiteral("moved aside long ago"));
    // With recorded, a launch installs the files and writes fingerprints. Otherwise the files and
    // an old backup are put in place with no record.
    if (recorded) {
        launch();
    } else {
        // Installed by a version that kept no fingerprints, which also left a backup behind.
        for (const QString &name : fileNames)
            QVERIFY(writeFile(installed(name), mShipped.value(name)));
        QVERIFY(writeFile(installed(QStringLiteral("SiteURL.plist_orig")), earlierBackup));
    }
    if (edited) {
        for (const QString &name : editedNames)
            QVERIFY(writeFile(installed(name), editedContents(name)));
    }

    // Counts how often each file name was announced across all launches.
    QMap<QString, int> announced;
    for (int release = 1; release <= upgrades; ++release) {
        shipRelease(release, changed);
        for (const QString &path : launch())
            ++announced[QFileInfo(path).fileName()];
    }

    for (const QString &name : fileNames) {
        const bool editedHere = edited && editedNames.contains(name);
        const QByteArray latest = readFile(packaged(name));
        const QByteArray userHad = editedHere ? editedContents(name) : mShipped.value(name);
        // Kept is every file that differs from the new default and is not known to be unedited.
        const bool kept = userHad != latest && (editedHere || !recorded);
        QCOMPARE(readFile(installed(name)), kept ? userHad : latest);
        // With a record and an unchanged default there is nothing new to put beside the file. With
        // no record, any kept file gets a copy beside it.
        const bool besideExpected = kept && (changed || !recorded);
        QCOMPARE(QFileInfo::exists(DefaultFilesInstaller::newDefaultPath(installed(name))),
                 besideExpected);
        if (besideExpected)
            QCOMPARE(readFile(DefaultFilesInstaller::newDefaultPath(installed(name))), latest);
        // Changed defaults are announced at every launch. An unchanged default with no record is
        // announced once: with two upgrades, only the first launch announces it, and the second
        // does not.
        const int announcements = !besideExpected ? 0 : changed ? upgrades : 1;
        QCOMPARE(announced.value(name), announcements);
        // Only the old SiteURL backup of the unrecorded rows may exist; the upgrades themselves
        // create no _orig backups.
        QCOMPARE(QFileInfo::exists(installed(name) + QStringLiteral("_orig")),
                 !recorded && name == QStringLiteral("SiteURL.plist"));
    }
    // The old backup's content is left untouched.
    if (!recorded)
        QCOMPARE(readFile(installed(QStringLiteral("SiteURL.plist_orig"))), earlierBackup);
}

void DefaultFilesTest::damagedRecord_isLoggedAndEditsAreKept()
{
    writePackage(QStringLiteral("1"));
    launch();
    const QString site = installed(QStringLiteral("SiteURL.plist"));
    QVERIFY(writeFile(site, editedContents(QStringLiteral("SiteURL.plist"))));
    // Only the site file's line is damaged; the other files are still known to be unedited.
    const QString record = installed(InstalledDefaults::recordFileName());
    QByteArray lines = readFile(record);
    // The test treats the 32 bytes before the two spaces and the name as that line's fingerprint,
    // and overwrites them.
    const qsizetype siteLine = lines.indexOf("  SiteURL.plist");
    QVERIFY(siteLine > 0);
    QVERIFY(writeFile(record, lines.replace(siteLine - 32, 32, "not a fingerprint")));
    // Cleared so that the checks below see only the upgrade launch.
    mLog->clear();

    writePackage(QStringLiteral("2"));
    // With no usable fingerprint, the edited site file is not known to be unedited, so it is kept
    // and announced by its full path.
    QCOMPARE(launch(), QStringList{site});
    QCOMPARE(readFile(site), editedContents(QStringLiteral("SiteURL.plist")));
    QCOMPARE(mLog->lines().first(), QStringLiteral("Using ") + folder());
    QVERIFY(mLog->lines().contains(QStringLiteral("Ignored a damaged line in ") +
                                   installed(InstalledDefaults::recordFileName())));
}

void DefaultFilesTest::missingPackageFile_isSkippedSilently()
{
    // Only the second and fourth files are packaged. The others are neither installed nor
    // mentioned in the log.
    writePackage(QStringLiteral("1"), {fileNames[1], fileNames[3]});
    launch();
    QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{fileNames[1], fileNames[3]}));
    QCOMPARE(mLog->lines(), QStringList{QStringLiteral("Using ") + folder()});
}

void DefaultFilesTest::leftoversOfAnEarlierVersion_areClearedAndBackupsKept()
{
    writePackage(QStringLiteral("1"));
    launch();
    const QString site = installed(QStringLiteral("SiteURL.plist"));
    // A hard link to the installed file, so removing the leftover must leave the installed file
    // intact, as checked below.
    QVERIFY(hardLink(site, site + QStringLiteral("_orig.partial")));
    QVERIFY(writeFile(folder() + QStringLiteral("/temp/SiteURL.plist"), "staged"));
    QVERIFY(writeFile(site + QStringLiteral("_orig"), "an earlier backup"));

    // The staged file and the partial backup are cleared, while the finished backup survives.
    launch();
    QVERIFY(!QFileInfo::exists(site + QStringLiteral("_orig.partial")));
    QVERIFY(QDir(folder() + QStringLiteral("/temp")).isEmpty());
    QCOMPARE(readFile(site + QStringLiteral("_orig")), QByteArray("an earlier backup"));
    QCOMPARE(readFile(site), versionContents(QStringLiteral("SiteURL.plist"), QStringLiteral("1")));
}

void DefaultFilesTest::failedWrite_keepsTheUsersFileAndLogs_data()
{
    QTest::addColumn<bool>("installedIsAFolder");
    QTest::newRow("name of the new default taken by a folder") << false;
    QTest::newRow("installed name taken by a folder") << true;
}

void DefaultFilesTest::failedWrite_keepsTheUsersFileAndLogs()
{
    QFETCH(bool, installedIsAFolder);
    writePackage(QStringLiteral("1"));
    launch();
    const QString site = installed(QStringLiteral("SiteURL.plist"));
    const QString beside = DefaultFilesInstaller::newDefaultPath(site);
    // One row replaces the installed file with a folder. The other keeps a user edit and blocks
    // the path where the new default would go.
    if (installedIsAFolder) {
        QVERIFY(QFile::remove(site));
        QVERIFY(writeFile(site + QStringLiteral("/keep"), "in the way"));
    } else {
        QVERIFY(writeFile(site, editedContents(QStringLiteral("SiteURL.plist"))));
        QVERIFY(writeFile(beside + QStringLiteral("/keep"), "in the way"));
    }
    mLog->clear();

    writePackage(QStringLiteral("2"));
    QCOMPARE(launch(), QStringList());
    // Only two lines: the folder in use and the one failure.
    QCOMPARE(mLog->lines().size(), 2);
    QVERIFY2(installedIsAFolder
                 ? mLog->lines().last() == site + QStringLiteral(" is not a regular file and was "
                                                                 "not read.")
                 : mLog->lines().last().startsWith(QStringLiteral("Could not write ") + beside),
             qPrintable(mLog->lines().last()));
    if (installedIsAFolder)
        QCOMPARE(readFile(site + QStringLiteral("/keep")), QByteArray("in the way"));
    else
        QCOMPARE(readFile(site), editedContents(QStringLiteral("SiteURL.plist")));
    // One file's failure does not stop the others from being upgraded to version 2.
    QCOMPARE(readFile(installed(fileNames[0])), versionContents(fileNames[0], QStringLiteral("2")));
    // Nothing was recorded for the file that failed, so the next launch tries again.
    QCOMPARE(InstalledDefaults(folder()).fingerprint(QStringLiteral("SiteURL.plist")),
             InstalledDefaults::fingerprintOf(
                 versionContents(QStringLiteral("SiteURL.plist"), QStringLiteral("1"))));
}

void DefaultFilesTest::supportFolderThroughSymbolicLink_installsAtTarget()
{
    const QString target = mHome->path() + QStringLiteral("/Sync/brevant");
    QVERIFY(QDir().mkpath(target));
    QVERIFY(QDir().mkpath(QFileInfo(folder()).absolutePath()));
    // The support folder is made a symbolic link to the target folder.
    QVERIFY(QFile::link(target, folder()));
    writePackage(QStringLiteral("1"));
    launch();
    // The files land in the target, and the link is not replaced by a real folder.
    QCOMPARE(QDir(target).entryList(QDir::Files), fileNames);
    QVERIFY(QFileInfo(folder()).isSymLink());
}

void DefaultFilesTest::homeThatDoesNotExist_isLoggedAndNotMade()
{
    const QString missing = mHome->path() + QStringLiteral("/gone");
    // HOME points at a folder that does not exist.
    const EnvironmentOverride home("HOME", QFile::encodeName(missing));
    writePackage(QStringLiteral("1"));
    DefaultFilesInstaller installer(mPackage->path());
    // The support folder path is still returned, although nothing is made there.
    QCOMPARE(installer.copyDefaultsFromBundleDirectory(), supportFolderBelow(missing));
    QVERIFY(!QFileInfo::exists(missing));
    QCOMPARE(mLog->lines().first(), QStringLiteral("The home folder ") + missing +
                                        QStringLiteral(" does not exist; it is not created."));
}

// Runs the tests without a graphical application.
QTEST_GUILESS_MAIN(DefaultFilesTest)
#include "tst_defaultfiles.moc"

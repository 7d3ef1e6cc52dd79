// Something other than a regular file where a configuration file or the choices file belongs: a
// named pipe, a folder, a link to a device, a runaway file, a link loop. Each of the launch's
// reading steps returns, goes on as if the file were missing, says which file and why, and
// writes nothing over it.
#include "BrevantModel.h"
#include "ConfigFixtures.h"
#include "DefaultFilesInstaller.h"
#include "LogCapture.h"
#include "PropertyListWriter.h"
#include "RegularFileReader.h"
#include "TemporaryHome.h"

#include <QTest>

#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace fixtures;

// The five kinds of non-regular item that makeOdd can put at a path. Each data table runs its test
// once per kind.
enum class Oddity
{
    NamedPipe,
    Folder,
    LinkToDevice,
    PastTheLimit,
    LinkLoop
};

// This lets Oddity be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Oddity)

namespace {

// Both paths are relative to the throwaway home folder. supportFolder ends in a slash, so file
// names are appended to it directly.
const QString supportFolder = QStringLiteral("Library/Application Support/quillfen_brevant/");
const QString choicesFile = QStringLiteral(".config/quillfen/brevant.conf");

// The parent folders are made first, because a pipe, folder or link cannot be created inside a
// missing folder. This returns false on any failed step, so the caller's QVERIFY stops the row
// before anything is read.
bool makeOdd(const QString &path, Oddity oddity)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    const QByteArray name = QFile::encodeName(path);
    switch (oddity) {
    case Oddity::NamedPipe:
        return ::mkfifo(name.constData(), 0600) == 0;
    case Oddity::Folder:
        return QDir().mkdir(path);
    case Oddity::LinkToDevice:
        // The link leads to a device that never reaches an end when read. A reader that followed
        // it and read to the end would hang, so the row only finishes if the reader rejects the
        // item by its type.
        return ::symlink("/dev/zero", name.constData()) == 0;
    case Oddity::PastTheLimit: {
        // Sparse: the size is there without the bytes being written.
        QFile file(path);
        // The file is regular and only one byte over kMaximumSize, so the size check alone has to
        // reject it.
        return file.open(QIODevice::WriteOnly) && file.resize(RegularFileReader::kMaximumSize + 1);
    }
    case Oddity::LinkLoop:
        // The target is the link's own bare file name, taken relative to its folder, so resolving
        // it leads back to itself. Opening it then fails, which is why that row's reason is only
        // the prefix "could not be opened (".
        return ::symlink(QFile::encodeName(QFileInfo(path).fileName()).constData(),
                         name.constData()) == 0;
    }
    // This is reached only if oddity holds a value outside the five enumerators.
    return false;
}

// One row of both data tables: the kind to make, text for the row name, and the expected log
// reason.
struct OddItem
{
    Oddity oddity;
    QString description;
    // What the log says of it after its path.
    QString reason;
};

QList<OddItem> oddItems()
{
    // The pipe, folder and device-link rows share this reason. Only the oversize and loop rows
    // have their own.
    const QString notRegular = QStringLiteral("is not a regular file");
    return {{Oddity::NamedPipe, QStringLiteral("a named pipe"), notRegular},
            {Oddity::Folder, QStringLiteral("a folder"), notRegular},
            {Oddity::LinkToDevice, QStringLiteral("a link to /dev/zero"), notRegular},
            {Oddity::PastTheLimit, QStringLiteral("one byte past 16 MB"),
             QStringLiteral("is over the size limit of 16 MB (16777216 bytes)")},
            {Oddity::LinkLoop, QStringLiteral("a link to itself"),
             QStringLiteral("could not be opened (")}};
}

// The match is on a prefix, because a log line may go on past the reason, for example with error
// text after "could not be opened (".
bool anyLineStartsWith(const QStringList &lines, const QString &start)
{
    return std::any_of(lines.cbegin(), lines.cend(),
                       [&start](const QString &line) { return line.startsWith(start); });
}

// Changes when anything replaces the item, writes into it or points it elsewhere.
QString identity(const QString &path)
{
    // lstat describes a link itself rather than its target, so a loop or a device link can still
    // be fingerprinted.
    struct stat status
    {
    };
    // A missing item gives "nothing", so removing the item also counts as a change.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("nothing");
    // Replacing the item changes its inode, writing into it changes its size or time, and pointing
    // a link elsewhere changes the target text.
    return QStringLiteral("%1 %2 %3 %4.%5 %6")
        .arg(status.st_mode)
        .arg(status.st_ino)
        .arg(status.st_size)
        .arg(status.st_mtim.tv_sec)
        .arg(status.st_mtim.tv_nsec)
        .arg(QFileInfo(path).symLinkTarget());
}

} // namespace

class OddFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void launchSteps_oddFile_goOnWithoutItAndWriteNothingOverIt_data();
    void launchSteps_oddFile_goOnWithoutItAndWriteNothingOverIt();
    void save_oddFile_refusedAndLeftAlone_data();
    void save_oddFile_refusedAndLeftAlone();

private:
    // Both are rebuilt by init and released by cleanup for every row, so no row's odd item is
    // still present in the next row's home.
    std::unique_ptr<TemporaryHome> mHome;
    std::unique_ptr<LogCapture> mLog;
};

void OddFilesTest::init()
{
    mHome = std::make_unique<TemporaryHome>();
    QVERIFY(mHome->isValid());
    mLog = std::make_unique<LogCapture>();
}

void OddFilesTest::cleanup()
{
    mLog.reset();
    mHome.reset();
}

void OddFilesTest::launchSteps_oddFile_goOnWithoutItAndWriteNothingOverIt_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Oddity>("oddity");
    QTest::addColumn<QString>("reason");
    // Six files times the five kinds in oddItems gives thirty rows.
    const QStringList files = {supportFolder + QStringLiteral("EngineeringQueryText.plist"),
                               supportFolder + QStringLiteral("IndividualQueryText.plist"),
                               supportFolder + QStringLiteral("JiraUsers.plist"),
                               supportFolder + QStringLiteral("SiteURL.plist"),
                               supportFolder + QStringLiteral(".installed-defaults.md5"),
                               choicesFile};
    for (const QString &file : files) {
        for (const OddItem &odd : oddItems()) {
            // For example "SiteURL.plist is a named pipe".
            const QString row =
                QFileInfo(file).fileName() + QStringLiteral(" is ") + odd.description;
            QTest::newRow(qPrintable(row)) << file << odd.oddity << odd.reason;
        }
    }
}

void OddFilesTest::launchSteps_oddFile_goOnWithoutItAndWriteNothingOverIt()
{
    QFETCH(QString, file);
    QFETCH(Oddity, oddity);
    QFETCH(QString, reason);
    const QString path = mHome->path() + u'/' + file;
    QVERIFY(makeOdd(path, oddity));
    // The fingerprint is taken after the odd item exists, so only later changes to it are
    // detected.
    const QString before = identity(path);

    // As a launch and its quitting go: each step returns only if no read waited on the file.
    DefaultFilesInstaller installer(qEnvironmentVariable("BREVANT_PACKAGE_DIR"));
    installer.copyDefaultsFromBundleDirectory();
    BrevantModel model;
    // The installer's skipped list and readPrefs's list are joined, so the check below proves the
    // odd path is the only file either step skipped.
    const QStringList skipped = installer.skippedFiles() + model.readPrefs();
    // These are captured before writePrefs runs, recording which of the four documents the model
    // loaded.
    const QList<std::pair<QString, bool>> read = {
        {QStringLiteral("EngineeringQueryText.plist"), model.engineeringQueryTextD().has_value()},
        {QStringLiteral("IndividualQueryText.plist"), model.individualQueryTextD().has_value()},
        {QStringLiteral("JiraUsers.plist"), model.jiraUsersD().has_value()},
        {QStringLiteral("SiteURL.plist"), model.siteURLD().has_value()}};
    // Saving is exercised too, because that is the step that could overwrite an odd choices file.
    model.writePrefs();

    QCOMPARE(skipped, QStringList{path});
    QCOMPARE(identity(path), before);
    QVERIFY2(anyLineStartsWith(mLog->lines(), path + u' ' + reason),
             qPrintable(mLog->lines().join(u'\n')));
    // Everything else went as on any launch.
    for (const auto &[name, wasRead] : read)
        QCOMPARE(wasRead, file != supportFolder + name);
    // When the choices file is not the odd one, the save must have created it with the user-name
    // key. When it is odd, the identity check above covers it.
    if (file != choicesFile)
        QVERIFY(readFile(mHome->path() + u'/' + choicesFile).contains("BV_jiraUsername"));
}

void OddFilesTest::save_oddFile_refusedAndLeftAlone_data()
{
    QTest::addColumn<Oddity>("oddity");
    QTest::addColumn<QString>("reason");
    for (const OddItem &odd : oddItems())
        QTest::newRow(qPrintable(odd.description)) << odd.oddity << odd.reason;
}

// As the settings window saves a file the user changed.
void OddFilesTest::save_oddFile_refusedAndLeftAlone()
{
    QFETCH(Oddity, oddity);
    QFETCH(QString, reason);
    // One support file is enough for this test, since only the write path is tested.
    const QString path = mHome->path() + u'/' + supportFolder + QStringLiteral("SiteURL.plist");
    QVERIFY(makeOdd(path, oddity));
    const QString before = identity(path);

    QVERIFY(!writeStringDictionary(
        path, {{QStringLiteral("queryPage"), QStringLiteral("https://jira.example.com/")}}));

    QCOMPARE(identity(path), before);
    // Exactly one line is expected: the refusal, with no other error logged around it.
    QCOMPARE(mLog->lines().size(), 1);
    // The expected form is "Could not write <path>: it <reason>", reusing the same reason text as
    // the launch rows.
    QVERIFY2(mLog->lines().constFirst().startsWith(QStringLiteral("Could not write ") + path +
                                                   QStringLiteral(": it ") + reason),
             qPrintable(mLog->lines().constFirst()));
}

QTEST_GUILESS_MAIN(OddFilesTest)
#include "tst_oddfiles.moc"

// The files the real application package ships are the ones installed.
#include "ConfigFixtures.h"
#include "DefaultFilesInstaller.h"
#include "LogCapture.h"
#include "TemporaryHome.h"

#include <QTest>

using namespace fixtures;

// Checks DefaultFilesInstaller against the package folder named by BREVANT_PACKAGE_DIR, with the
// support folder under a temporary home.
class AppDefaultsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyDefaults_shippedPackage_installsItsFourFiles();
    void copyBundleResource_intoGivenFolder_copiesOneFile();

private:
    TemporaryHome mHome;
    // An unset variable gives an empty path, and then the non-empty check on the shipped files
    // fails.
    QString mPackage = qEnvironmentVariable("BREVANT_PACKAGE_DIR");
};

void AppDefaultsTest::copyDefaults_shippedPackage_installsItsFourFiles()
{
    // Captures log output from here on, so the single "Using" line written by the installer can be
    // compared exactly.
    LogCapture log;
    const QString folder = supportFolderBelow(mHome.path());
    DefaultFilesInstaller installer(mPackage);
    QCOMPARE(installer.copyDefaultsFromBundleDirectory(), folder);
    const QStringList names = {QStringLiteral("EngineeringQueryText.plist"),
                               QStringLiteral("IndividualQueryText.plist"),
                               QStringLiteral("JiraUsers.plist"), QStringLiteral("SiteURL.plist")};
    for (const QString &name : names) {
        const QByteArray shipped = readFile(mPackage + u'/' + name);
        // Without this, two failed reads would compare equal and pass.
        QVERIFY2(!shipped.isEmpty(), qPrintable(name));
        QCOMPARE(readFile(folder + u'/' + name), shipped);
    }
    // Exactly one line: the installer logged no problem while copying.
    QCOMPARE(log.lines(), QStringList{QStringLiteral("Using ") + folder});
}

void AppDefaultsTest::copyBundleResource_intoGivenFolder_copiesOneFile()
{
    const QString folder = mHome.path() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(folder));
    DefaultFilesInstaller::copyBundleResource(mPackage + QStringLiteral("/SiteURL.plist"), folder);
    // Only the named file is copied, and the folder holds nothing else.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("SiteURL.plist")});
}

QTEST_GUILESS_MAIN(AppDefaultsTest)
#include "tst_appdefaults.moc"

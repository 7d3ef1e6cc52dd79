// A user of a version that kept no fingerprints of the installed defaults, who edited the site
// file, starts this one: the edit stays in effect and the window says where the new default is.
#include "AppDelegate.h"
#include "BrevantModel.h"
#include "BrevantWC.h"
#include "TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

class UpgradeLaunchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void launch_overEditedFiles_keepsThemAndSaysSoInTheWindow();

private:
    TemporaryHome mHome;
};

void UpgradeLaunchTest::launch_overEditedFiles_keepsThemAndSaysSoInTheWindow()
{
    const QString package = qEnvironmentVariable("BREVANT_PACKAGE_DIR");
    const QString folder =
        mHome.path() + QStringLiteral("/Library/Application Support/quillfen_brevant");
    QVERIFY(QDir().mkpath(folder));
    for (const char *name : {"EngineeringQueryText", "IndividualQueryText", "JiraUsers", "SiteURL"})
        QVERIFY(QFile::copy(package + u'/' + QLatin1String(name) + QStringLiteral(".plist"),
                            folder + u'/' + QLatin1String(name) + QStringLiteral(".plist")));
    QFile site(folder + QStringLiteral("/SiteURL.plist"));
    QVERIFY(site.open(QIODevice::ReadOnly));
    const QByteArray edited = site.readAll().replace("jira.example.com", "jira.mine.example");
    site.close();
    QVERIFY(site.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(site.write(edited), edited.size());
    site.close();

    AppDelegate delegate(package);
    delegate.applicationDidFinishLaunching();
    const QString status =
        delegate.windowController()->findChild<QLabel *>(QStringLiteral("statusText"))->text();
    QVERIFY2(status.contains(QStringLiteral("SiteURL.plist")) &&
                 !status.contains(QStringLiteral("JiraUsers.plist")),
             qPrintable(status));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/SiteURL.plist_new")));
    // The model reads the edited file.
    QVERIFY(BrevantModel::sharedInstance()
                ->siteURLD()
                ->value(QStringLiteral("jiraLogin"))
                .contains(QStringLiteral("jira.mine.example")));
}

QTEST_MAIN(UpgradeLaunchTest)
#include "tst_upgradelaunch.moc"

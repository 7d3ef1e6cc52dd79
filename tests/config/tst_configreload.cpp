// Configuration files edited while the program runs: a good edit is taken without a restart,
// whether written in place or renamed over the file; a file that does not parse, or is gone,
// leaves the settings from before in effect and says so.
#include "BrevantModel.h"
#include "ChangeKeys.h"
#include "ConfigFixtures.h"
#include "ConfigurationWatcher.h"
#include "LogCapture.h"
#include "TemporaryHome.h"

#include <QSignalSpy>
#include <QTest>

using namespace fixtures;

namespace {

enum class Edit
{
    InPlace,
    RenamedOver,
    NotAPropertyList,
    Removed
};

QByteArray siteFile(const QByteArray &login)
{
    return xmlDictionary("<key>jiraLogin</key><string>" + login + "</string>\n");
}

} // namespace

Q_DECLARE_METATYPE(Edit)

class ConfigReloadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void edit_whileRunning_isTakenOrKeepsTheSettingsFromBefore_data();
    void edit_whileRunning_isTakenOrKeepsTheSettingsFromBefore();

private:
    TemporaryHome mHome;
};

void ConfigReloadTest::edit_whileRunning_isTakenOrKeepsTheSettingsFromBefore_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("taken");
    QTest::newRow("written in place") << Edit::InPlace << true;
    QTest::newRow("saved by renaming a new file over it") << Edit::RenamedOver << true;
    QTest::newRow("not a property list") << Edit::NotAPropertyList << false;
    QTest::newRow("removed") << Edit::Removed << false;
}

void ConfigReloadTest::edit_whileRunning_isTakenOrKeepsTheSettingsFromBefore()
{
    QFETCH(Edit, edit);
    QFETCH(bool, taken);
    const QString folder = supportFolderBelow(mHome.path());
    const QString site = folder + QStringLiteral("/SiteURL.plist");
    QVERIFY(writeFile(site, siteFile("https://old.example/login.jsp")));
    LogCapture log;
    BrevantModel model;
    model.loadQueryTextD();
    // Taken in before the edit, as the main window takes them while it is built: a file still
    // being read when the edit lands could give the edited text at once, and no change after.
    model.siteURLD();
    QVariantMap notified;
    model.addObserver(this, [&notified](const ModelNotification &notification) {
        notified.insert(notification.userInfo);
    });
    ConfigurationWatcher watcher(folder, BrevantModel::configurationFileNames());
    connect(&watcher, &ConfigurationWatcher::changed, &model,
            [&model, &folder] { model.reloadConfiguration(folder); });
    QSignalSpy changed(&watcher, &ConfigurationWatcher::changed);

    // Another length too, so that the edit shows even within the file clock's tick.
    const QByteArray edited = siteFile("https://newer.example/login.jsp");
    if (edit == Edit::InPlace)
        QVERIFY(writeFile(site, edited));
    if (edit == Edit::RenamedOver) {
        QVERIFY(writeFile(site + QStringLiteral(".tmp"), edited));
        QVERIFY(::rename(QFile::encodeName(site + QStringLiteral(".tmp")).constData(),
                         QFile::encodeName(site).constData()) == 0);
    }
    if (edit == Edit::NotAPropertyList)
        QVERIFY(writeFile(site, "<plist><dict><key>half written"));
    if (edit == Edit::Removed)
        QVERIFY(QFile::remove(site));
    QVERIFY(changed.wait(10000));

    QCOMPARE(model.siteURLD()->value(QStringLiteral("jiraLogin")),
             taken ? QStringLiteral("https://newer.example/login.jsp")
                   : QStringLiteral("https://old.example/login.jsp"));
    QCOMPARE(notified.contains(ChangeKey::configuration), taken);
    const QString status = notified.value(ChangeKey::configurationStatus).toString();
    QCOMPARE(status.contains(QStringLiteral("SiteURL.plist")), !taken);
    // A later good edit is taken again: the watch survived whatever happened to the file.
    if (edit == Edit::RenamedOver || edit == Edit::Removed) {
        changed.clear();
        QVERIFY(writeFile(site, siteFile("https://third.example.org/login.jsp")));
        QVERIFY(changed.wait(10000));
        QCOMPARE(model.siteURLD()->value(QStringLiteral("jiraLogin")),
                 QStringLiteral("https://third.example.org/login.jsp"));
    }
    model.removeObserver(this);
    QFile::remove(site);
}

QTEST_GUILESS_MAIN(ConfigReloadTest)
#include "tst_configreload.moc"

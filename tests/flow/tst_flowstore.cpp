// The SQLite store of status histories: what a refresh writes comes back whole, a later refresh
// replaces it, a refresh killed midway leaves the previous store intact, and stores it cannot
// use are left alone.
#include "FlowSamples.h"
#include "LogCapture.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Site and query under which FlowSamples::refresh saves, so lookups here find its data.
const QString kSite = QStringLiteral("https://jira.example.com");
const QString kQuery = QStringLiteral("project = S");

QString writerPath()
{
    // The helper that writes and is killed is looked for beside this test's executable.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/flowstore_writer");
}

// One line per issue with key, status and every change's time, field, from, to and name, so two
// lists compare in order and a difference shows which issue; the summary is not in it.
QStringList describe(const QList<JiraIssueRecord> &issues)
{
    QStringList lines;
    for (const JiraIssueRecord &issue : issues) {
        QStringList changes;
        for (const JiraFieldChange &change : issue.changes)
            changes.append(QStringLiteral("%1:%2:%3>%4(%5)")
                               .arg(change.atMsecs)
                               .arg(change.field, change.from, change.to, change.toText));
        lines.append(issue.key + QLatin1Char(' ') + issue.statusId + QLatin1Char(' ') +
                     changes.join(QLatin1Char(',')));
    }
    return lines;
}

// Sets SQLite's user_version through a separate connection named raw; the inner block ends the
// QSqlDatabase handle before removeDatabase, since Qt warns when a connection is removed while
// still in use.
void setUserVersion(const QString &path, int version)
{
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        // Opening a missing file lets SQLite create it, so the store meets a database holding
        // nothing but this version.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version=%1").arg(version));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

} // namespace

class TestFlowStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void save_thenReopen_givesTheRefreshBack();
    void save_laterRefresh_replacesChangesAndMembers();
    void save_killedMidway_previousStoreIntact();
    void open_unusableFile_refusedAndLeftAlone_data();
    void open_unusableFile_refusedAndLeftAlone();
    void issues_unreadableHistory_leftOutAndLogged();
    void setRole_overridesCategoryPerSite();
};

void TestFlowStore::save_thenReopen_givesTheRefreshBack()
{
    QTemporaryDir folder;
    // The data folder does not exist yet, so open must make it.
    const QString path = folder.filePath(QStringLiteral("data/flow.sqlite"));
    const FlowStore::Refresh refresh = FlowSamples::refresh(3, 4, 1234);
    {
        QString error;
        const auto store = FlowStore::open(path, &error);
        QVERIFY2(store, qPrintable(error));
        QVERIFY(!store->refreshMark(kSite, kQuery));
        QVERIFY(store->save(refresh, &error));
    }
    QString error;
    const auto store = FlowStore::open(path, &error);
    QVERIFY2(store, qPrintable(error));
    QCOMPARE(store->refreshMark(kSite, kQuery), 1234);
    // Marks are kept per site and per query: another query or site has none.
    QVERIFY(!store->refreshMark(kSite, QStringLiteral("project = T")));
    QVERIFY(!store->refreshMark(QStringLiteral("https://other.example.com"), kQuery));
    QCOMPARE(describe(store->issues(kSite, kQuery)), describe(refresh.download.issues));
    QCOMPARE(store->statuses(kSite).size(), 3);
    // describe leaves the summary out, so it is checked on its own.
    QCOMPARE(store->issues(kSite, kQuery).constFirst().summary, QStringLiteral("Sample issue 1"));
}

void TestFlowStore::save_laterRefresh_replacesChangesAndMembers()
{
    QTemporaryDir folder;
    QString error;
    const auto store = FlowStore::open(folder.filePath(QStringLiteral("flow.sqlite")), &error);
    QVERIFY2(store, qPrintable(error));
    QVERIFY(store->save(FlowSamples::refresh(3, 2, 1000), &error));

    // What changed since: S-2 moved on; S-3 left the query, S-1 did not change.
    FlowStore::Refresh later = FlowSamples::refresh(3, 4, 2000);
    // Only S-2 is downloaded again, now with four changes against its stored two.
    later.download.issues = {later.download.issues.at(1)};
    // The member keys say what still belongs to the query: S-3 is dropped, and S-1 stays with its
    // stored record though it was not downloaded.
    later.download.memberKeys = {QStringLiteral("S-1"), QStringLiteral("S-2")};
    QVERIFY(store->save(later, &error));

    QCOMPARE(store->refreshMark(kSite, kQuery), 2000);
    const QList<JiraIssueRecord> issues = store->issues(kSite, kQuery);
    QCOMPARE(issues.size(), 2);
    QCOMPARE(issues.at(0).key, QStringLiteral("S-1"));
    QCOMPARE(issues.at(0).changes.size(), 2);
    QCOMPARE(issues.at(1).key, QStringLiteral("S-2"));
    QCOMPARE(describe({issues.at(1)}), describe({later.download.issues.at(0)}));
}

void TestFlowStore::save_killedMidway_previousStoreIntact()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("flow.sqlite"));
    // Five issues of three changes each with mark 1000: the state the killed writer must not
    // disturb.
    const FlowStore::Refresh before = FlowSamples::refresh(5, 3, 1000);
    {
        QString error;
        const auto store = FlowStore::open(path, &error);
        QVERIFY2(store, qPrintable(error));
        QVERIFY(store->save(before, &error));
    }
    QProcess writer;
    // 2000 issues of 20 changes each; the writer pauses at 2000 / 2 = 1000 written, still inside
    // its transaction.
    writer.start(writerPath(), {path, QStringLiteral("2000")});
    QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
    QByteArray output;
    // Output is gathered on each poll, as readAllStandardOutput returns only what is new; an early
    // exit also ends the wait and fails the check after it.
    QTRY_VERIFY_WITH_TIMEOUT((output += writer.readAllStandardOutput()).contains("midway") ||
                                 writer.state() == QProcess::NotRunning,
                             60000);
    QCOMPARE(writer.state(), QProcess::Running);
    // Killed while blocked on its standard input, the writer gets no chance to finish or roll back
    // its transaction.
    writer.kill();
    QVERIFY(writer.waitForFinished());

    QString error;
    const auto store = FlowStore::open(path, &error);
    QVERIFY2(store, qPrintable(error));
    // The mark and issues are the earlier refresh's, none of the thousand written.
    QCOMPARE(store->refreshMark(kSite, kQuery), 1000);
    QCOMPARE(describe(store->issues(kSite, kQuery)), describe(before.download.issues));
    // And the store takes the next refresh.
    QVERIFY(store->save(FlowSamples::refresh(7, 3, 3000), &error));
    QCOMPARE(store->issues(kSite, kQuery).size(), 7);
}

void TestFlowStore::open_unusableFile_refusedAndLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("userVersion"); // set on a fresh store when >= 0
    QTest::addColumn<QString>("reason");
    // 4096 bytes of 'x' carry no SQLite header.
    QTest::newRow("not a database") << QByteArray(4096, 'x') << -1 << "no SQLite database";
    // An empty store stamped with user_version 99, beyond what the store expects.
    QTest::newRow("made by a newer program") << QByteArray() << 99 << "newer version";
}

void TestFlowStore::open_unusableFile_refusedAndLeftAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(int, userVersion);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("flow.sqlite"));
    if (userVersion >= 0) {
        setUserVersion(path, userVersion);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes before the refused open, to prove it changed nothing.
    const QByteArray was = file.readAll();
    file.close();

    LogCapture log;
    QString error;
    QVERIFY(!FlowStore::open(path, &error));
    // The reason need only be part of the error text.
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), was);
}

void TestFlowStore::issues_unreadableHistory_leftOutAndLogged()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("flow.sqlite"));
    QString error;
    const auto store = FlowStore::open(path, &error);
    QVERIFY2(store, qPrintable(error));
    // Three issues are saved normally, then one history is spoiled through a raw connection behind
    // the store's back.
    QVERIFY(store->save(FlowSamples::refresh(3, 2, 1000), &error));
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        // A count of changes far beyond the bytes that follow it.
        QVERIFY(QSqlQuery(db).exec(
            QStringLiteral("UPDATE issues SET changes = x'7fffffff00' WHERE issue_key = 'S-2'")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    LogCapture log;
    const QList<JiraIssueRecord> issues = store->issues(kSite, kQuery);
    // S-2 is left out and the other two still come back.
    QCOMPARE(issues.size(), 2);
    QVERIFY(log.contains(QStringLiteral("Flow store: the history of S-2 cannot be read")));
}

void TestFlowStore::setRole_overridesCategoryPerSite()
{
    QTemporaryDir folder;
    QString error;
    const auto store = FlowStore::open(folder.filePath(QStringLiteral("flow.sqlite")), &error);
    QVERIFY2(store, qPrintable(error));
    QVERIFY(store->save(FlowSamples::refresh(1, 1, 1000), &error));
    // With no override, status 3 takes its role from its category, indeterminate.
    QCOMPARE(store->roles(kSite).roleOf(QStringLiteral("3")), WorkRole::InProgress);
    QVERIFY(store->setRole(kSite, QStringLiteral("3"), WorkRole::ToDo));
    QCOMPARE(store->roles(kSite).roleOf(QStringLiteral("3")), WorkRole::ToDo);
    // Overrides are per site, and a site never refreshed knows no status.
    QCOMPARE(store->roles(QStringLiteral("https://other.example.com")).knows(QStringLiteral("3")),
             false);
    // nullopt removes the override, and the category decides again.
    QVERIFY(store->setRole(kSite, QStringLiteral("3"), std::nullopt));
    QCOMPARE(store->roles(kSite).roleOf(QStringLiteral("3")), WorkRole::InProgress);
}

QTEST_GUILESS_MAIN(TestFlowStore)
#include "tst_flowstore.moc"

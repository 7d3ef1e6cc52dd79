// What becomes of a fetched export: JIRA.csv in a temporary home's download folder, the retry one
// sprint back on empty results, and the work-days formula from the header line.
#include "BrevantModel.h"
#include "ChangeKeys.h"
#include "ExportFile.h"
#include "ExportHeader.h"
#include "FakeBrowserWindow.h"
#include "FakeModelFixture.h"
#include "JiraExportShape.h"
#include "LogCapture.h"
#include "ModelFakes.h"
#include "NotificationRecorder.h"
#include "TemporaryHome.h"
#include "UtcTime.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

// Ten seconds: the longest any wait here gives the model's main thread to report an outcome before
// the check fails.
constexpr int kTimeout = 10000;
// The fake window records loads and never fetches them, so tests only compare record.loads against
// these two addresses.
const QString kExportPage = QStringLiteral("http://127.0.0.1:9/export");
const QString kSearchPage = QStringLiteral("http://127.0.0.1:9/search");
// The sprint end date each empty result steps back from, 14 days at a time: one retry leaves
// kEndDate.addDays(-14).
const QDateTime kEndDate = UtcTime::at(QDate(2020, 3, 27), QTime(17, 30));
// A one-line export whose header puts Created third (index 2, column C) and Resolved after it,
// giving =ROUND(D2-C2,0); the quoted summary's comma sits on the second line, which the header
// reading never reaches.
const QByteArray kExport = "Issue key,Summary,Created,Resolved\r\n"
                           "ABC-1,\"Fix, then test\",2020-03-16 10:00,2020-03-20 12:00\r\n";

// Records the thread the desktop was asked on, besides what was opened.
class ThreadRecordingWorkspace final : public Workspace
{
public:
    // Only openFile is checked by these tests; the other two calls report failure.
    bool openURL(const QUrl &) override { return false; }
    bool openFile(const QString &path) override
    {
        // Every call appends; onMainThread reflects the last call only.
        openedFiles.append(path);
        onMainThread = QThread::currentThread() == qApp->thread();
        return true;
    }
    bool selectFile(const QString &, const QString &) override { return false; }
    QStringList openedFiles;
    bool onMainThread = false;
};

// Makes every file write past a few bytes fail, as a full disk does, even for root.
class FileSizeLimit
{
public:
    // Only the soft limit changes; the hard limit stays as it was, so the destructor may raise the
    // soft limit back without privilege.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &mPrevious);
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // test process.
        mPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mPrevious;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: the old limit first, then the old signal handler.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &mPrevious);
        std::signal(SIGXFSZ, mPreviousHandler);
    }
    // A copy would restore the limit and handler a second time.
    Q_DISABLE_COPY_MOVE(FileSizeLimit)

private:
    rlimit mPrevious{};
    void (*mPreviousHandler)(int) = nullptr;
};

// The rest of a test as an ordinary user when the tests run as root, to whom every file is
// writable. The given items are handed to that user first.
class AsOrdinaryUser
{
public:
    // Does nothing unless running as root and a "nobody" account exists; then isOrdinary stays
    // false and the test's check after it fails.
    explicit AsOrdinaryUser(const QStringList &items)
    {
        const passwd *nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || !nobody)
            return;
        // The && stops chowning at the first failure, and no switch follows. The group is dropped
        // before the user, since after setresuid the process could no longer change its group.
        bool handedOver = true;
        for (const QString &item : items)
            handedOver = handedOver && ::chown(QFile::encodeName(item).constData(), nobody->pw_uid,
                                               nobody->pw_gid) == 0;
        // Real and effective ids both, since access() asks about the real one; the saved id
        // stays root, to come back.
        mSwitched = handedOver && ::setresgid(nobody->pw_gid, nobody->pw_gid, 0) == 0 &&
                    ::setresuid(nobody->pw_uid, nobody->pw_uid, 0) == 0;
    }
    // The user comes back first: the saved id of 0 allows it, and setresgid then needs root again.
    // Going on as nobody would leave later tests without root, so it ends the run.
    ~AsOrdinaryUser()
    {
        if (mSwitched && (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0))
            qFatal("Could not return to root");
    }
    Q_DISABLE_COPY_MOVE(AsOrdinaryUser)

    // False while still root: nothing would be read-only.
    static bool isOrdinary() { return ::getuid() != 0 && ::geteuid() != 0; }

private:
    // Set only when every item was handed over and both ids were switched; the destructor switches
    // back only then.
    bool mSwitched = false;
};

// A missing or unreadable file reads as "<missing>", which never equals the contents the tests
// expect.
QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// True only when the whole contents were written.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

} // namespace

// The fixture supplies the model and its fakes: mHome, mWindows, mRecorder and mLog, set up by
// startModel and recordNotifications.
class ExportHandlingTest : public QObject, protected FakeModelFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    // Each _data slot supplies rows to the slot of the same name that follows it; the test body
    // runs once per row.
    void export_savesOpensAndSetsFormula_data();
    void export_savesOpensAndSetsFormula();
    void export_fromAnotherThread_changesModelOnMainThread();
    void search_result_isNotSaved();
    void empty_optionOff_removesFileOnly();
    void empty_optionOn_stepsBackThenRepeatsCommand_data();
    void empty_optionOn_stepsBackThenRepeatsCommand();
    void skipCount_resetByResult_stopsAtFifty();
    void readOnlyPreviousExport_isReplaced_data();
    void readOnlyPreviousExport_isReplaced();
    void destinationPath_createsNothing();
    void failedWrite_keepsOldFileAndItsFormula_data();
    void failedWrite_keepsOldFileAndItsFormula();
    void failedWrite_saysWhatHappened_data();
    void failedWrite_saysWhatHappened();
    void header_formula_data();
    void header_formula();
    void header_jiraShaped_findsCreatedPastZ();
    void columnLetters_goOnPastZ_data();
    void columnLetters_goOnPastZ();

private:
    // Which sign of a handled result handle() waits for.
    enum class Outcome
    {
        Formula,
        Retry
    };
    void handle(const QByteArray &data, Outcome outcome);
    void settleWithSearchResult();
    // The download folder lives in the temporary home, so each test starts without one unless it
    // makes it.
    QString downloads() const { return mHome->path() + QStringLiteral("/Downloads"); }
    QString destination() const { return downloads() + QStringLiteral("/JIRA.csv"); }
    // The last work-days value the recorder saw, as text; empty before any was reported.
    QString workDays() const { return mRecorder->last(ChangeKey::workDays).toString(); }

    // Passed to startModel in init; the model opens exported files through it.
    ThreadRecordingWorkspace mThreadWorkspace;
};

void ExportHandlingTest::init()
{
    // A fresh workspace per test, so opened files and the thread flag never carry over.
    mThreadWorkspace = ThreadRecordingWorkspace();
    startModel(&mThreadWorkspace);
    // A missing element fails after a short wait, not after the 15 s a slow Jira gets.
    mModel->setStepPatience(std::chrono::milliseconds(300));
    // The two commands load these pages; tests tell a repeated export from a repeated search by
    // comparing loads with kExportPage and kSearchPage.
    mModel->setSiteURLD(StringDictionary{{QStringLiteral("downloadCSV"), kExportPage},
                                         {QStringLiteral("jiraSearch"), kSearchPage}});
    // Fixed, so retries and formulas give the same values in every test.
    mModel->setSprintEndDate(kEndDate);
    recordNotifications();
    // The empty support folder's complaints are not this test's business.
    mLog->clear();
}

void ExportHandlingTest::cleanup()
{
    stopModel();
}

// Hands data over as the browser window does and waits for the outcome the main thread reports:
// a rebuilt work-days line, or the command repeated one sprint back.
void ExportHandlingTest::handle(const QByteArray &data, Outcome outcome)
{
    // Counts taken first, so the wait is for one more than before, not for any earlier
    // notification or load.
    const qsizetype formulas = mRecorder->keys().count(ChangeKey::workDays);
    const qsizetype loads = mWindows->record.loads.size();
    mModel->downloadReceivedData(data);
    // A result with a header rebuilds the work-days line; an empty result with skipping on repeats
    // the command, which shows as one more page load.
    if (outcome == Outcome::Formula)
        QTRY_COMPARE_WITH_TIMEOUT(mRecorder->keys().count(ChangeKey::workDays), formulas + 1,
                                  kTimeout);
    else
        QTRY_COMPARE_WITH_TIMEOUT(mWindows->record.loads.size(), loads + 1, kTimeout);
}

// Results are handled in the order they arrive, so once a later search result has been
// handled, everything before it has been too.
void ExportHandlingTest::settleWithSearchResult()
{
    // One command at a time: the search starts once the last one has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!mModel->isJiraBusy(), kTimeout);
    // A search result is never saved, so the formula it yields is the only sign that it was
    // handled.
    mModel->jiraSearch();
    handle(kExport, Outcome::Formula);
}

void ExportHandlingTest::export_savesOpensAndSetsFormula_data()
{
    QTest::addColumn<bool>("linkedDownloads");
    QTest::newRow("download folder created when missing") << false;
    QTest::newRow("download folder behind a symbolic link") << true;
}

// With the link row, Downloads is a symbolic link to elsewhere/exports, and the file is expected
// at, and opened by, its path in the real folder.
void ExportHandlingTest::export_savesOpensAndSetsFormula()
{
    QFETCH(bool, linkedDownloads);
    QString folder = downloads();
    if (linkedDownloads) {
        folder = mHome->path() + QStringLiteral("/elsewhere/exports");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(folder, downloads()));
    }
    const QString path = folder + QStringLiteral("/JIRA.csv");
    // The test starts with no earlier export at the expected path.
    QVERIFY(!QFile::exists(path));

    mModel->downloadCSV();
    // Cleared after the command starts, so only what handling the export reports is compared
    // below.
    mRecorder->clear();
    handle(kExport, Outcome::Formula);
    QCOMPARE(mThreadWorkspace.openedFiles, QStringList{path});
    QVERIFY(mThreadWorkspace.onMainThread);
    QCOMPARE(fileContents(path), kExport);
    QCOMPARE(mLog->lines(), (QStringList{QStringLiteral("Destination path is: ") + path,
                                         QStringLiteral("Data written to ") + path}));
    QCOMPARE(mRecorder->keys(), QStringList{ChangeKey::workDays});
    // Created is column C and Resolved D in kExport, hence D2-C2.
    QCOMPARE(workDays(), QStringLiteral("2020-03-20 11:59 PM\t=ROUND(D2-C2,0)"));

    // A second export replaces the first whole.
    const QByteArray shorter = "Created,Resolved\r\n";
    mModel->downloadCSV();
    handle(shorter, Outcome::Formula);
    // "Created,Resolved" puts Created in column A, so the formula becomes B2-A2.
    QCOMPARE(fileContents(path), shorter);
    QCOMPARE(workDays(), QStringLiteral("2020-03-20 11:59 PM\t=ROUND(B2-A2,0)"));
    // One file only: no temporary or leftover file beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("JIRA.csv")});
}

void ExportHandlingTest::export_fromAnotherThread_changesModelOnMainThread()
{
    bool onMainThread = false;
    // Records the thread of the latest notification; a notification from the fetch thread would
    // turn it false.
    mModel->addObserver(this, [&onMainThread](const ModelNotification &) {
        onMainThread = QThread::currentThread() == qApp->thread();
    });
    mModel->downloadCSV();
    // The thread is joined before anything is checked, so every change the model makes afterwards
    // has to reach the main thread by the event loop, which the QTRY waits below run.
    std::thread fetchThread([this] { mModel->downloadReceivedData(kExport); });
    fetchThread.join();
    QTRY_COMPARE_WITH_TIMEOUT(workDays(), QStringLiteral("2020-03-20 11:59 PM\t=ROUND(D2-C2,0)"),
                              kTimeout);
    QVERIFY(onMainThread);
    QTRY_COMPARE_WITH_TIMEOUT(mThreadWorkspace.openedFiles.size(), 1, kTimeout);
    QVERIFY(mThreadWorkspace.onMainThread);
    // The observer captures a local by reference and must go before the test returns.
    mModel->removeObserver(this);
}

void ExportHandlingTest::search_result_isNotSaved()
{
    QVERIFY(QDir().mkpath(downloads()));
    QVERIFY(writeFile(destination(), "earlier export"));
    mModel->jiraSearch();
    // A search result still yields the formula from its header.
    handle(kExport, Outcome::Formula);
    QCOMPARE(workDays(), QStringLiteral("2020-03-20 11:59 PM\t=ROUND(D2-C2,0)"));
    // The earlier export is untouched, nothing is opened and nothing is logged for a search.
    QCOMPARE(fileContents(destination()), QByteArray("earlier export"));
    QVERIFY(mThreadWorkspace.openedFiles.isEmpty());
    QVERIFY(mLog->lines().isEmpty());
}

void ExportHandlingTest::empty_optionOff_removesFileOnly()
{
    QVERIFY(QDir().mkpath(downloads()));
    QVERIFY(writeFile(destination(), "earlier export"));
    mModel->downloadCSV();
    // Empty data with skipping off: the earlier file is removed and no retry follows.
    mModel->downloadReceivedData(QByteArray());
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(destination()), kTimeout);
    // Taken before the settling search, so only the lines logged for the empty export are
    // compared.
    const QStringList logged = mLog->lines();
    mRecorder->clear();
    settleWithSearchResult();
    QCOMPARE(logged, QStringList{QStringLiteral("Destination path is: ") + destination()});
    // Only the settling search result was reported, and only its page loaded.
    QCOMPARE(mRecorder->keys(), QStringList{ChangeKey::workDays});
    // The export page and then the settling search page: the empty result loaded nothing.
    QCOMPARE(mWindows->record.loads, (QStringList{kExportPage, kSearchPage}));
    QVERIFY(mThreadWorkspace.openedFiles.isEmpty());
    // Without skipping, the end date does not move.
    QCOMPARE(mModel->sprintEndDate(), kEndDate);
    QVERIFY(!QFile::exists(destination()));
}

void ExportHandlingTest::empty_optionOn_stepsBackThenRepeatsCommand_data()
{
    QTest::addColumn<bool>("exporting");
    QTest::addColumn<QString>("repeatedPage");
    QTest::newRow("export repeated") << true << kExportPage;
    QTest::newRow("search repeated") << false << kSearchPage;
}

void ExportHandlingTest::empty_optionOn_stepsBackThenRepeatsCommand()
{
    QFETCH(bool, exporting);
    QFETCH(QString, repeatedPage);

    // With skipping on, an empty result steps the sprint back and repeats the command.
    mModel->setSkipNoneFound(true);
    exporting ? mModel->downloadCSV() : mModel->jiraSearch();
    // Cleared so only the repeated command's load is counted.
    mWindows->record.loads.clear();
    // The command must come after the step back has been reported.
    qsizetype loadsAtStepBack = -1;
    // Records how many pages had loaded when the new end date was reported; zero means the step
    // back was reported before the repeat loaded.
    mModel->addObserver(this, [this, &loadsAtStepBack](const ModelNotification &n) {
        if (n.userInfo.contains(ChangeKey::sprintEndDate))
            loadsAtStepBack = mWindows->record.loads.size();
    });
    handle(QByteArray(), Outcome::Retry);
    QCOMPARE(mModel->sprintEndDate(), kEndDate.addDays(-14));
    QCOMPARE(loadsAtStepBack, 0);
    QCOMPARE(mWindows->record.loads, QStringList{repeatedPage});
    // The destination is logged once when exporting and never for a search.
    QCOMPARE(mLog->count(QStringLiteral("Destination path is: ") + destination()),
             exporting ? 1 : 0);
    mModel->removeObserver(this);
}

void ExportHandlingTest::skipCount_resetByResult_stopsAtFifty()
{
    mModel->setSkipNoneFound(true);
    mModel->jiraSearch();
    mWindows->record.loads.clear();
    const auto emptyResults = [this](int count) {
        for (int i = 0; i < count; ++i)
            handle(QByteArray(), Outcome::Retry);
    };
    // 48 empty results: 48 steps back, each with one reload.
    emptyResults(48);
    // A result resets the count, so 49 more empty results are all stepped over.
    handle(kExport, Outcome::Formula);
    mModel->jiraSearch();
    // 49 more, all retried since the count restarted: 48 + 49 = 97 steps, 1358 days back from
    // kEndDate.
    emptyResults(49);
    const QDateTime lastRetry = *mModel->sprintEndDate();
    QCOMPARE(lastRetry, kEndDate.addDays(-14 * 97));

    // The fiftieth in a row: no retry, the date stays, the command ends, and the count starts
    // again.
    mModel->downloadReceivedData(QByteArray());
    QTRY_VERIFY_WITH_TIMEOUT(!mModel->isJiraBusy(), kTimeout);
    QCOMPARE(mModel->sprintEndDate(), lastRetry);
    mModel->jiraSearch();
    // The count restarted, so this empty result steps back again.
    handle(QByteArray(), Outcome::Retry);
    QCOMPARE(mModel->sprintEndDate(), lastRetry.addDays(-14));
    // That step back is running; a search starts only once it is stopped.
    mModel->stopJiraCommand();
    settleWithSearchResult();
    // The steps back, and the three searches started here.
    QCOMPARE(mWindows->record.loads.size(), 97 + 1 + 3);
}

void ExportHandlingTest::readOnlyPreviousExport_isReplaced_data()
{
    QTest::addColumn<bool>("othersFile");
    QTest::newRow("the user's own file") << false;
    QTest::newRow("another user's file in the user's folder") << true;
}

void ExportHandlingTest::readOnlyPreviousExport_isReplaced()
{
    QFETCH(bool, othersFile);
    if (othersFile && ::geteuid() != 0)
        QSKIP("Only root can leave another user's file here.");
    QVERIFY(QDir().mkpath(downloads()));
    QVERIFY(writeFile(destination(), "earlier export"));
    // Read-only for everyone, owner included; replacing it needs write access to the folder, not
    // to the file.
    QVERIFY(QFile::setPermissions(destination(), QFile::ReadOwner | QFile::ReadGroup));
    // The home and download folder go to the ordinary user; in the other-user row, the file itself
    // stays with root.
    QStringList handedOver{mHome->path(), downloads()};
    if (!othersFile)
        handedOver.append(destination());
    // A named const object, so the rest of the test runs as that user until the end of the scope.
    const AsOrdinaryUser ordinaryUser(handedOver);
    QVERIFY(AsOrdinaryUser::isOrdinary());

    mModel->downloadCSV();
    handle(kExport, Outcome::Formula);
    // The read-only file was replaced with the new export.
    QCOMPARE(fileContents(destination()), kExport);
    QVERIFY(mLog->contains(QStringLiteral("Data written to ") + destination()));
    QCOMPARE(mThreadWorkspace.openedFiles, QStringList{destination()});
}

void ExportHandlingTest::destinationPath_createsNothing()
{
    // Asking for the path must not create the download folder.
    QCOMPARE(ExportFile::destinationPath(), destination());
    QVERIFY(!QFileInfo::exists(downloads()));
}

void ExportHandlingTest::failedWrite_keepsOldFileAndItsFormula_data()
{
    QTest::addColumn<bool>("folderInTheWay");
    QTest::newRow("write fails part way") << false;
    QTest::newRow("a folder stands at the destination") << true;
}

void ExportHandlingTest::failedWrite_keepsOldFileAndItsFormula()
{
    QFETCH(bool, folderInTheWay);
    QVERIFY(QDir().mkpath(downloads()));
    // In the folder row, JIRA.csv is a folder holding inside.txt, whose contents must survive.
    const QString kept =
        folderInTheWay ? destination() + QStringLiteral("/inside.txt") : destination();
    QVERIFY(QDir().mkpath(QFileInfo(kept).path()));
    QVERIFY(writeFile(kept, "earlier export"));

    QByteArray large = kExport;
    // Grown to at least 256 KiB, far past the 4096-byte limit, so the write fails part way.
    while (large.size() < 256 * 1024)
        large += "ABC-2,\"A longer summary line\",2020-03-17 09:00,2020-03-19 15:00\r\n";
    mModel->downloadCSV();
    {
        // Held in this block, so the limit is lifted before the rest of the test writes anything.
        std::optional<FileSizeLimit> limit;
        if (!folderInTheWay)
            limit.emplace(4096);
        mModel->downloadReceivedData(large);
        QTRY_VERIFY_WITH_TIMEOUT(mLog->contains(QStringLiteral("Data could not be written")),
                                 kTimeout);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!mModel->isJiraBusy(), kTimeout);
    // Results are handled in order: once the search's formula is in, the failed export has been
    // handled, and it posted none of its own.
    const qsizetype formulas = mRecorder->keys().count(ChangeKey::workDays);
    mModel->jiraSearch();
    // Created is third here, so the search yields =ROUND(D2-C2,0).
    handle("Key,Summary,Created\r\nABC-1,x,2020-03-16\r\n", Outcome::Formula);
    QCOMPARE(mRecorder->keys().count(ChangeKey::workDays), formulas + 1);
    QVERIFY(!mLog->contains(QStringLiteral("Data written to ") + destination()));
    // The earlier contents survive in both rows.
    QCOMPARE(fileContents(kept), QByteArray("earlier export"));
    QVERIFY(mThreadWorkspace.openedFiles.isEmpty());
    // Nothing half-written is left behind.
    QCOMPARE(QDir(downloads()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("JIRA.csv")});
}

void ExportHandlingTest::failedWrite_saysWhatHappened_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("detail");
    QTest::newRow("disk full") << ENOSPC << QStringLiteral("the disk is full")
                               << QStringLiteral("No space left on the disk for {path}");
    QTest::newRow("no permission") << EACCES << QStringLiteral("it may not be written in {folder}")
                                   << QStringLiteral("No permission to write in {folder}");
    QTest::newRow("read-only file system")
        << EROFS << QStringLiteral("it may not be written in {folder}")
        << QStringLiteral("No permission to write in {folder}");
}

void ExportHandlingTest::failedWrite_saysWhatHappened()
{
    QFETCH(int, error);
    QFETCH(QString, reason);
    QFETCH(QString, detail);
    QVERIFY(QDir().mkpath(downloads()));
    QVERIFY(writeFile(destination(), "earlier export"));
    // The writer is replaced by one that only returns the row's error number, so the disk is never
    // touched and the earlier file remains.
    mModel->setExportWriter([error](const QString &, const QByteArray &) { return error; });
    mModel->downloadCSV();
    mModel->downloadReceivedData(kExport);
    QTRY_VERIFY_WITH_TIMEOUT(!mModel->isJiraBusy(), kTimeout);
    const QString folder = QFileInfo(destination()).path();
    // The status names the reason with the folder filled in, and says the previous file was kept.
    QCOMPARE(mRecorder->last(ChangeKey::status).toString(),
             QStringLiteral("JIRA.csv could not be written: %1; the previous file was kept")
                 .arg(reason.replace(QStringLiteral("{folder}"), folder)));
    const QStringList lines = mLog->lines();
    // The detail line follows the fixed "Data could not be written" line at once.
    const qsizetype fixed = lines.indexOf(QStringLiteral("Data could not be written"));
    QVERIFY(fixed >= 0);
    QCOMPARE(lines.value(fixed + 1), detail.replace(QStringLiteral("{path}"), destination())
                                         .replace(QStringLiteral("{folder}"), folder));
    QCOMPARE(fileContents(destination()), QByteArray("earlier export"));
    QVERIFY(mThreadWorkspace.openedFiles.isEmpty());
}

void ExportHandlingTest::header_formula_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("formula");

    // The fixed formula for every header in which no title matches Created exactly.
    const QString notFound = QStringLiteral("\t=ROUND(K2-J2,0)");
    QTest::newRow("created third, resolved after") << kExport << "\t=ROUND(D2-C2,0)";
    QTest::newRow("created first") << QByteArray("Created,Key\r") << "\t=ROUND(B2-A2,0)";
    // Created at index 24 is column Y, so the formula reads Z2-Y2.
    QTest::newRow("created as the 25th title")
        << QByteArray("A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Created,Z\r1")
        << "\t=ROUND(Z2-Y2,0)";
    // Index 25 is column Z; the next column is AA.
    QTest::newRow("created as the 26th title")
        << QByteArray("A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Created\r1")
        << "\t=ROUND(AA2-Z2,0)";
    // A formula is still given for a column after the last title.
    QTest::newRow("created last, nothing after it")
        << QByteArray("Key,Created") << "\t=ROUND(C2-B2,0)";
    QTest::newRow("no created title") << QByteArray("Key,Summary,Resolved\r") << notFound;
    // The match is exact: case, blanks and quotes all prevent it.
    QTest::newRow("lower-case created") << QByteArray("Key,created,Resolved\r") << notFound;
    QTest::newRow("blank before the word") << QByteArray("Key, Created,Resolved\r") << notFound;
    QTest::newRow("word in double quotes") << QByteArray("Key,\"Created\",Resolved\r") << notFound;
    QTest::newRow("two created titles, the first counts")
        << QByteArray("Key,Created,Updated,Created\r") << "\t=ROUND(C2-B2,0)";
    QTest::newRow("no line break: the whole text is the header")
        << QByteArray("Key,Summary,Created,Updated") << "\t=ROUND(D2-C2,0)";
    QTest::newRow("created only on a later line")
        << QByteArray("Key,Summary\rCreated,X\r") << notFound;
    QTest::newRow("line feed ends the header")
        << QByteArray("Key,Created\nABC-1,2020-03-16\n") << "\t=ROUND(C2-B2,0)";
    QTest::newRow("line feed before a later created")
        << QByteArray("Key,Summary\nCreated,X\r") << notFound;
    // A byte-order mark is skipped only at the very start of the data.
    QTest::newRow("byte-order mark before the first title") << QByteArray("\xEF\xBB\xBF"
                                                                          "Created,Updated\r\n")
                                                            << "\t=ROUND(B2-A2,0)";
    QTest::newRow("byte-order mark inside the header is text") << QByteArray("Key,\xEF\xBB\xBF"
                                                                             "Created\r\n")
                                                               << notFound;
    QTest::newRow("titles in other scripts")
        << QByteArray("Schl\xC3\xBCssel,\xE6\x97\xA5\xE6\x9C\xAC,Created,Erledigt\r")
        << "\t=ROUND(D2-C2,0)";
    // A header that is not valid UTF-8, or ends in a cut sequence, finds no Created.
    QTest::newRow("header not utf-8") << QByteArray("Schl\xFCssel,Summary,Created\r") << notFound;
    QTest::newRow("header ends in a cut sequence") << QByteArray("Key,Created,\xC3\r") << notFound;
    QTest::newRow("stray bytes after the header are not read")
        << QByteArray("Key,Created,X\r\n\xFF\xFE\xC3") << "\t=ROUND(C2-B2,0)";
    // An empty first line is the whole header, so the Created after it is never found.
    QTest::newRow("header is an empty line") << QByteArray("\r\nKey,Created\r\n") << notFound;
}

void ExportHandlingTest::header_formula()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, formula);
    // Checked directly, then through the model below.
    QCOMPARE(ExportHeader::cellReference(data), formula);

    // The model takes the same formula into the work-days line, for a search as for an export.
    mModel->jiraSearch();
    handle(data, Outcome::Formula);
    QCOMPARE(workDays(), QStringLiteral("2020-03-20 11:59 PM") + formula);
}

void ExportHandlingTest::header_jiraShaped_findsCreatedPastZ()
{
    qsizetype createdIndex = 0;
    // jiraShapedHeader reports Created at index 30, column AE, so the formula is AF2-AE2; the
    // quoted summaries with commas and line breaks come after the header and must not disturb it.
    QByteArray export_ = "\xEF\xBB\xBF" + jiraShapedHeader(createdIndex) + "\r\n";
    QCOMPARE(createdIndex, 30);
    QVERIFY(export_.count(',') + 1 >= 70);
    for (int row = 0; row < 20; ++row)
        export_ += "Summary " + QByteArray::number(row) +
                   " with \"\"quotes\"\", commas\r\nand lines,ABC-" + QByteArray::number(row) +
                   QByteArray(",x", 2).repeated(70) + "\r\n";
    QCOMPARE(ExportHeader::cellReference(export_), QStringLiteral("\t=ROUND(AF2-AE2,0)"));

    // Long single-line headers are read piecewise; a multi-byte title on a slice edge stays whole.
    // 9753 titles of 21 bytes before "Created": it is column 9754, NKD.
    const QByteArray wide = QByteArray("Custom field (\xC3\xA9t\xC3\xA9),").repeated(9753);
    QCOMPARE(ExportHeader::cellReference(QByteArray(wide + "Created,Updated\r")),
             QStringLiteral("\t=ROUND(NKE2-NKD2,0)"));
}

void ExportHandlingTest::columnLetters_goOnPastZ_data()
{
    // Zero-based: index 0 is column A, letters counted in base 26 with no zero digit.
    QTest::addColumn<qsizetype>("index");
    QTest::addColumn<QString>("letters");
    QTest::newRow("first") << qsizetype(0) << "A";
    QTest::newRow("last single letter") << qsizetype(25) << "Z";
    QTest::newRow("first of two letters") << qsizetype(26) << "AA";
    QTest::newRow("end of the A run") << qsizetype(51) << "AZ";
    QTest::newRow("start of the B run") << qsizetype(52) << "BA";
    // 26 single letters and 676 pairs end at index 701, ZZ; index 702 starts AAA.
    QTest::newRow("last of two letters") << qsizetype(701) << "ZZ";
    QTest::newRow("first of three letters") << qsizetype(702) << "AAA";
    QTest::newRow("spreadsheet's last column") << qsizetype(16383) << "XFD";
}

void ExportHandlingTest::columnLetters_goOnPastZ()
{
    QFETCH(qsizetype, index);
    QFETCH(QString, letters);
    QCOMPARE(ExportHeader::columnLetters(index), letters);
}

// A Qt core application without a GUI; the QTRY waits spin its event loop, which runs the model's
// posted work and the fake window's timers.
QTEST_GUILESS_MAIN(ExportHandlingTest)
#include "tst_exporthandling.moc"

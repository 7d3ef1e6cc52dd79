// Saving the user's choices at termination and restoring them at launch, through a real
// settings file in a throwaway folder.
#include "ConfigFixtures.h"
#include "EnvironmentOverride.h"
#include "LogCapture.h"
#include "Preferences.h"
#include "SettingsStore.h"
#include "TemporaryHome.h"
#include "UtcTime.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace fixtures;

namespace {

// The default values equal what a read of an empty store gives, so Choices() is the expected value
// for rows that store nothing usable.
struct Choices
{
    qint64 duration = 14;
    bool skip = false;
    OptionalString tab = QStringLiteral("Engineering");
    OptionalString engineering;
    OptionalString individual;
    OptionalString user = QStringLiteral("currentUser()");
};

// Every field except sprintEndDate is compared. That one depends on when the test runs, so each
// test checks it on its own.
void compareChoices(const UserChoices &choices, const Choices &expected)
{
    QCOMPARE(choices.sprintDurationDays, expected.duration);
    QCOMPARE(choices.skipNoneFound, expected.skip);
    QCOMPARE(choices.queryTabIdentifier, expected.tab);
    QCOMPARE(choices.engineeringQueryName, expected.engineering);
    QCOMPARE(choices.individualQueryName, expected.individual);
    QCOMPARE(choices.jiraUsername, expected.user);
}

} // namespace

// This lets Choices be a QTest data column.
Q_DECLARE_METATYPE(Choices)

class PrefsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void read_emptyStore_givesFirstLaunchDefaults();
    void read_storedValues_data();
    void read_storedValues();
    void roundTrip_throughTheFile_keepsEveryChoice();
    void write_leavesAbsentChoicesStoredBefore();
    void unreadableStore_logsAndGivesFirstLaunchValues();
    void damagedStore_readsWhatParsesAndIsWrittenAgain();
    void damageNotSeenAtLaunch_successfulSaveReportsNoFailure_data();
    void damageNotSeenAtLaunch_successfulSaveReportsNoFailure();
    void unfinishedSave_removedAtNextLaunch();
    void homeThatDoesNotExist_isNotMadeBySaving();
    void write_fileCannotBeWritten_logsIt();
    void read_dateOutsideTheCalendar_isAbsent();

private:
    // This is where the store lands under XDG_CONFIG_HOME, which useNewSettingsFolder points at
    // the current temporary folder.
    QString settingsFile() const
    {
        return mSettingsFolder->path() + QStringLiteral("/quillfen/brevant.conf");
    }
    // A fresh folder each time, so that no settings cached by Qt for an earlier file are seen.
    void useNewSettingsFolder();

    // The home lives as long as the test object. Only the settings folder is replaced for each
    // test.
    TemporaryHome mHome;
    std::unique_ptr<QTemporaryDir> mSettingsFolder;
    std::unique_ptr<LogCapture> mLog;
};

// Replacing mSettingsFolder deletes the previous folder, unless a test has first moved it out to
// keep it alive.
void PrefsTest::useNewSettingsFolder()
{
    mSettingsFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(mSettingsFolder->isValid());
    // With XDG_CONFIG_HOME set, QSettings on Unix puts the user's settings under this folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(mSettingsFolder->path()));
}

void PrefsTest::init()
{
    useNewSettingsFolder();
    mLog = std::make_unique<LogCapture>();
}

void PrefsTest::cleanup()
{
    mLog.reset();
    mSettingsFolder.reset();
}

void PrefsTest::read_emptyStore_givesFirstLaunchDefaults()
{
    UserChoices prefs;
    const QDateTime before = QDateTime::currentDateTimeUtc();
    Preferences::read(prefs);
    const QDateTime after = QDateTime::currentDateTimeUtc();
    // A missing end date is filled with the time of reading, so it must fall between the two
    // timestamps.
    QVERIFY(prefs.sprintEndDate && *prefs.sprintEndDate >= before && *prefs.sprintEndDate <= after);
    compareChoices(prefs, Choices());
    // Reading alone creates no file.
    QVERIFY(!QFileInfo::exists(settingsFile()));
}

void PrefsTest::read_storedValues_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<Choices>("expected");
    Choices choices;
    // Negative durations are kept as stored. Only zero is replaced, as the next row shows.
    choices.duration = -5;
    QTest::newRow("duration -5 is kept") << QByteArray("BV_daysField=-5") << choices;
    QTest::newRow("duration 0 reads as 14") << QByteArray("BV_daysField=0") << Choices();
    QTest::newRow("duration as words is absent")
        << QByteArray("BV_daysField=two weeks") << Choices();
    // QSettings reads an unquoted comma-separated INI value as a list, so this value is not a
    // number and is treated as absent.
    QTest::newRow("duration as a list is absent") << QByteArray("BV_daysField=7, 14") << Choices();
    choices = Choices();
    choices.skip = true;
    QTest::newRow("skip flag on") << QByteArray("BV_skipNoneFound=true") << choices;
    QTest::newRow("skip flag as other text is off")
        << QByteArray("BV_skipNoneFound=maybe") << Choices();
    choices = Choices();
    choices.tab = QStringLiteral("Dashboards");
    QTest::newRow("unrecognised tab is taken")
        << QByteArray("BV_queryTabIdentifier=Dashboards") << choices;
    QTest::newRow("tab as a list leaves Engineering")
        << QByteArray("BV_queryTabIdentifier=Individual, Engineering") << Choices();
    choices = Choices();
    choices.engineering = QStringLiteral("Bugs Created");
    // An empty name is kept as an empty string, which is distinct from an absent one.
    choices.individual = QStringLiteral("");
    QTest::newRow("names, one empty")
        << QByteArray("BV_engineeringQueryName=Bugs Created\nBV_individualQueryName=") << choices;
    QTest::newRow("name as a list is absent")
        << QByteArray("BV_engineeringQueryName=a, b") << Choices();
    choices = Choices();
    choices.user = QStringLiteral("");
    QTest::newRow("empty user name stays empty") << QByteArray("BV_jiraUsername=") << choices;
    choices.user = QStringLiteral("amoreno");
    QTest::newRow("user name") << QByteArray("BV_jiraUsername=amoreno") << choices;
    QTest::newRow("user name as a list is absent")
        << QByteArray("BV_jiraUsername=a, b") << Choices();
}

void PrefsTest::read_storedValues()
{
    QFETCH(QByteArray, stored);
    QFETCH(Choices, expected);
    // Every row also stores the date as plain text, so each row checks that it is ignored as well.
    QVERIFY(writeFile(settingsFile(), "[General]\nBV_sprintEndDate=2020-03-27\n" + stored + '\n'));
    UserChoices prefs;
    // The preset value shows that a read replaces fields even when the store lacks them. For
    // example, the "name as a list" row expects the engineering name to be absent, not "before
    // reading".
    prefs.engineeringQueryName = QStringLiteral("before reading");
    const QDateTime before = QDateTime::currentDateTimeUtc();
    Preferences::read(prefs);
    // A date written as plain text is no date: the end date becomes now.
    QVERIFY(prefs.sprintEndDate && *prefs.sprintEndDate >= before);
    compareChoices(prefs, expected);
    // Unusable values are dropped without any log line.
    QVERIFY(mLog->lines().isEmpty());
}

void PrefsTest::roundTrip_throughTheFile_keepsEveryChoice()
{
    // The 345 ms part checks that sub-second precision survives the file.
    const QDateTime end = UtcTime::at(QDate(2020, 3, 27), QTime(17, 30, 12, 345));
    Choices choices;
    choices.duration = -5;
    choices.skip = true;
    choices.tab = QStringLiteral("Individual");
    choices.engineering = QStringLiteral("Velocity - Completed");
    // Comma, quotes, equals sign, semicolon and brackets all have meaning in INI text, so the
    // round trip checks that they are escaped and restored.
    choices.individual = QStringLiteral("Person, \"quoted\" = 'text'; [x]");
    choices.user = QStringLiteral("");
    {
        UserChoices prefs;
        prefs.sprintEndDate = end;
        prefs.sprintDurationDays = choices.duration;
        prefs.skipNoneFound = choices.skip;
        prefs.queryTabIdentifier = choices.tab;
        prefs.engineeringQueryName = choices.engineering;
        prefs.individualQueryName = choices.individual;
        prefs.jiraUsername = choices.user;
        Preferences::write(prefs);
    }
    const QByteArray written = readFile(settingsFile());
    // These check the stored text form directly: a boolean as true and a negative number in plain
    // digits.
    QVERIFY(written.contains("BV_skipNoneFound=true"));
    QVERIFY(written.contains("BV_daysField=-5"));
    // Read back as the next launch would: from the file alone.
    const std::unique_ptr<QTemporaryDir> previous = std::move(mSettingsFolder);
    useNewSettingsFolder();
    QVERIFY(writeFile(settingsFile(), written));

    UserChoices prefs;
    Preferences::read(prefs);
    QCOMPARE(prefs.sprintEndDate, end);
    compareChoices(prefs, choices);
    QVERIFY(mLog->lines().isEmpty());
}

void PrefsTest::write_leavesAbsentChoicesStoredBefore()
{
    QVERIFY(writeFile(settingsFile(), "[General]\nBV_daysField=21\nBV_skipNoneFound=true\n"
                                      "BV_engineeringQueryName=Bugs Created\n"));
    UserChoices prefs;
    // A zero duration and an absent user name are not written, so the stored 21 stays and no user
    // key appears. The skip flag and the tab are written even at their defaults, so the stored
    // true becomes false.
    prefs.sprintDurationDays = 0;
    prefs.jiraUsername = std::nullopt;
    Preferences::write(prefs);

    const QByteArray written = readFile(settingsFile());
    QVERIFY(written.contains("BV_daysField=21"));
    QVERIFY(written.contains("BV_skipNoneFound=false"));
    QVERIFY(written.contains("BV_engineeringQueryName=Bugs Created"));
    QVERIFY(written.contains("BV_queryTabIdentifier=Engineering"));
    QVERIFY(!written.contains("BV_jiraUsername"));
    QVERIFY(!written.contains("BV_sprintEndDate"));
}

void PrefsTest::unreadableStore_logsAndGivesFirstLaunchValues()
{
    // A folder where the settings file belongs can be neither read nor replaced.
    QVERIFY(QDir().mkpath(settingsFile()));
    UserChoices prefs;
    const QDateTime before = QDateTime::currentDateTimeUtc();
    Preferences::read(prefs);
    // With an end date the window shows a query text and a work-days line from the start.
    QVERIFY(prefs.sprintEndDate && *prefs.sprintEndDate >= before);
    compareChoices(prefs, Choices());
    prefs.sprintDurationDays = 30;
    Preferences::write(prefs);
    // Three lines are expected: the read's refusal, a generic readPrefs line beginning with a line
    // break, and the save's refusal. The folder is left as it is.
    QCOMPARE(
        mLog->lines(),
        (QStringList{settingsFile() + QStringLiteral(" is not a regular file and was not read."),
                     QStringLiteral("\nUnexpected exception during readPrefs settings."),
                     QStringLiteral("Unexpected exception during writePrefs: the settings file ") +
                         settingsFile() +
                         QStringLiteral(" is not a regular file; the choices of this session "
                                        "were not saved")}));
    QVERIFY(QFileInfo(settingsFile()).isDir());
}

void PrefsTest::write_fileCannotBeWritten_logsIt()
{
    // A file where the settings folder belongs: the store opens empty, but nothing can be saved.
    QVERIFY(writeFile(QFileInfo(settingsFile()).path(), "not a folder"));
    UserChoices prefs;
    prefs.sprintDurationDays = 30;
    // Clearing first means the count below covers only the save's lines.
    mLog->clear();
    Preferences::write(prefs);
    QCOMPARE(mLog->lines().size(), 1);
    QVERIFY2(mLog->lines().constFirst().startsWith(
                 QStringLiteral("Unexpected exception during writePrefs: ")),
             qPrintable(mLog->lines().constFirst()));
    QVERIFY(!QFileInfo::exists(settingsFile()));
}

void PrefsTest::damagedStore_readsWhatParsesAndIsWrittenAgain()
{
    // A hand edit that left a section header unclosed.
    const QByteArray damaged = "[General\nBV_daysField=21\nBV_jiraUsername=ann\n";
    QVERIFY(writeFile(settingsFile(), damaged));
    UserChoices prefs;

    Preferences::read(prefs);
    // Lines after the broken header still parse, and a missing end date is still filled.
    QVERIFY(prefs.sprintEndDate);
    QCOMPARE(prefs.jiraUsername, OptionalString("ann"));
    prefs.sprintDurationDays = 7;
    Preferences::write(prefs);

    // The read logs only the generic line. The save keeps a copy of the damaged file and names it.
    QCOMPARE(mLog->lines(),
             (QStringList{QStringLiteral("\nUnexpected exception during readPrefs settings."),
                          QStringLiteral("The damaged settings file was kept as ") +
                              settingsFile() + QStringLiteral(".damaged")}));
    // The copy must match the damaged bytes exactly.
    QCOMPARE(readFile(settingsFile() + QStringLiteral(".damaged")), damaged);
    // Read back as the next launch would: from the file alone.
    const QByteArray written = readFile(settingsFile());
    const std::unique_ptr<QTemporaryDir> previous = std::move(mSettingsFolder);
    useNewSettingsFolder();
    QVERIFY(writeFile(settingsFile(), written));
    UserChoices nextPrefs;
    Preferences::read(nextPrefs);
    // The rewritten file parses cleanly: the new duration and the same end date come back.
    QCOMPARE(nextPrefs.sprintDurationDays, 7);
    QCOMPARE(nextPrefs.sprintEndDate, prefs.sprintEndDate);
}

void PrefsTest::damageNotSeenAtLaunch_successfulSaveReportsNoFailure_data()
{
    QTest::addColumn<QByteArray>("atLaunch");
    QTest::addColumn<QByteArray>("beforeQuitting");
    QTest::addColumn<QStringList>("logged");
    // The placeholder is filled in by the test function with the settings path of the row's own
    // folder.
    const QString kept = QStringLiteral("The damaged settings file was kept as %1.damaged");
    // The damage is in a section the choices do not use, and the file is not edited before saving,
    // so the read's generic line and the kept-copy line are both expected.
    QTest::newRow("damaged in a section the choices do not use")
        << QByteArray("[General]\nBV_daysField=21\n[Other]\nno equals sign here\n") << QByteArray()
        << QStringList{QStringLiteral("\nUnexpected exception during readPrefs settings."), kept};
    // The file is clean at launch, so the read logs nothing. The file is damaged by hand before
    // saving, so only the kept-copy line appears, and the extra key survives into the new file.
    QTest::newRow("damaged by hand while the program runs")
        << QByteArray("[General]\nBV_daysField=21\n")
        << QByteArray("[General\nBV_daysField=21\nkeptAlong=yes\n") << QStringList{kept};
}

void PrefsTest::damageNotSeenAtLaunch_successfulSaveReportsNoFailure()
{
    QFETCH(QByteArray, atLaunch);
    QFETCH(QByteArray, beforeQuitting);
    QFETCH(QStringList, logged);
    QVERIFY(writeFile(settingsFile(), atLaunch));
    UserChoices prefs;
    Preferences::read(prefs);
    // An empty value means nothing touches the file between reading and saving.
    if (!beforeQuitting.isEmpty())
        QVERIFY(writeFile(settingsFile(), beforeQuitting));
    prefs.sprintDurationDays = 7;
    Preferences::write(prefs);

    QStringList expected;
    for (const QString &line : logged)
        expected.append(line.contains(u'%') ? line.arg(settingsFile()) : line);
    QCOMPARE(mLog->lines(), expected);
    // The kept copy holds whichever content was damaged: the launch file, or the hand edit made
    // before saving.
    QCOMPARE(readFile(settingsFile() + QStringLiteral(".damaged")),
             beforeQuitting.isEmpty() ? atLaunch : beforeQuitting);
    const QByteArray written = readFile(settingsFile());
    QVERIFY2(written.contains("BV_daysField=7"), written.constData());
    // What the damaged file held besides the choices is saved again with them.
    QCOMPARE(written.contains("keptAlong=yes"), !beforeQuitting.isEmpty());
}

void PrefsTest::unfinishedSave_removedAtNextLaunch()
{
    QVERIFY(writeFile(settingsFile(), "[General]\nBV_daysField=21\n"));
    // As a save killed at its final rename leaves it, beside a kept damaged file.
    const QString unfinished = settingsFile() + QStringLiteral(".Ab3xYz");
    QVERIFY(writeFile(unfinished, "[General]\nBV_daysField=28\n"));
    QVERIFY(writeFile(settingsFile() + QStringLiteral(".damaged"), "[General\n"));
    UserChoices prefs;

    Preferences::read(prefs);

    // The value comes from the real file (21), not from the unfinished save (28).
    QCOMPARE(prefs.sprintDurationDays, 21);
    QVERIFY(!QFileInfo::exists(unfinished));
    QVERIFY(QFileInfo::exists(settingsFile() + QStringLiteral(".damaged")));
    QCOMPARE(
        mLog->lines(),
        QStringList{QStringLiteral("Removed an unfinished save of the settings: ") + unfinished});
}

void PrefsTest::homeThatDoesNotExist_isNotMadeBySaving()
{
    // A folder inside the temporary folder that is never created.
    const QString missing = mSettingsFolder->path() + QStringLiteral("/gone");
    const EnvironmentOverride home("HOME", QFile::encodeName(missing));
    // With XDG_CONFIG_HOME unset, QSettings on Unix places the settings under HOME, which here is
    // missing.
    const EnvironmentOverride configuration("XDG_CONFIG_HOME", std::nullopt);
    UserChoices prefs;
    Preferences::read(prefs);
    mLog->clear();

    Preferences::write(prefs);

    // Saving must neither create the home folder nor fail silently: one line is logged.
    QVERIFY(!QFileInfo::exists(missing));
    QCOMPARE(mLog->lines(), QStringList{QStringLiteral("The home folder ") + missing +
                                        QStringLiteral(" does not exist; it is not created.")});
}

void PrefsTest::read_dateOutsideTheCalendar_isAbsent()
{
    // Minus 2 to the power 62 milliseconds is roughly 146 million years before 1970. QDateTime
    // still accepts it, so the read has to reject it itself.
    const QDateTime farPast = UtcTime::fromMSecsSinceEpoch(-(qint64(1) << 62));
    QVERIFY(farPast.isValid());
    // Writing through QSettings stores a real date value, unlike the plain text in
    // read_storedValues. The temporary object writes it out when destroyed.
    QSettings(settingsFile(), QSettings::IniFormat)
        .setValue(QStringLiteral("BV_sprintEndDate"), farPast);
    UserChoices prefs;
    const QDateTime before = QDateTime::currentDateTimeUtc();

    Preferences::read(prefs);

    // A date outside the accepted range is treated as absent, so the end date becomes the time of
    // reading.
    QVERIFY(prefs.sprintEndDate && *prefs.sprintEndDate >= before);
}

QTEST_GUILESS_MAIN(PrefsTest)
#include "tst_prefs.moc"

// The support folder, loading the four configuration files, and the commands that open the
// configured pages and show the template file.
#include "BrevantModel.h"
#include "ConfigFixtures.h"
#include "LogCapture.h"
#include "ModelFakes.h"
#include "PropertyListReader.h"
#include "SupportFolder.h"
#include "TemporaryHome.h"

#include <QStringEncoder>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using namespace fixtures;

namespace {

// Entry fragments, not whole files; xmlDictionary wraps each into a property list with a
// dictionary at its root.
const QByteArray engineeringEntries = QByteArrayLiteral(
    "<key>Bugs Created</key><string>project = ABC AND issuetype = Bug AND {created}</string>\n"
    "<key>Work in Review</key><string>status was 'In Review' DURING {during}</string>\n");
const QByteArray individualEntries = QByteArrayLiteral(
    "<key>Person - Work Done</key><string>assignee = currentUser() AND resolved &gt;= "
    "{startDate}</string>\n");
const QByteArray usersEntries = QByteArrayLiteral(
    "<key>Platform</key><dict><key>Alex Moreno</key><string>amoreno</string>"
    "<key>Sam Okafor</key><string>sokafor</string></dict>\n"
    "<key>Quality</key><dict><key>Luis Ortega</key><string>lortega</string></dict>\n");
// The empty metricsPage and the unused key are both kept when loaded; the loading test expects
// four entries.
const QByteArray siteEntries = QByteArrayLiteral(
    "<key>queryPage</key><string>https://jira.example.com/secure/ManageFilters.jspa</string>\n"
    "<key>metricsPage</key><string></string>\n"
    "<key>jiraLogin</key><string>https://jira.example.com/login.jsp</string>\n"
    "<key>unused</key><string>https://elsewhere.example.com/</string>\n");

const StringDictionary expectedEngineering{
    {QStringLiteral("Bugs Created"),
     QStringLiteral("project = ABC AND issuetype = Bug AND {created}")},
    {QStringLiteral("Work in Review"), QStringLiteral("status was 'In Review' DURING {during}")}};
const JiraUsersDictionary expectedUsers{
    {QStringLiteral("Platform"),
     {{QStringLiteral("Alex Moreno"), QStringLiteral("amoreno")},
      {QStringLiteral("Sam Okafor"), QStringLiteral("sokafor")}}},
    {QStringLiteral("Quality"), {{QStringLiteral("Luis Ortega"), QStringLiteral("lortega")}}}};

// Same order as the entries list in writeAll, the present list in the missing-file test and the
// order in which loading logs; the index pairs them.
const QStringList fileNames = {QStringLiteral("EngineeringQueryText"),
                               QStringLiteral("IndividualQueryText"), QStringLiteral("JiraUsers"),
                               QStringLiteral("SiteURL")};

enum class Form
{
    Xml,
    Binary
};

} // namespace

// Registers Form so it can be a QTest data column.
Q_DECLARE_METATYPE(Form)

class ConfigFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void supportFolder_missing_isCreatedAndLoggedEachCall();
    void supportFolder_cannotBeCreated_pathReturnedWithoutLog();
    void supportFolder_throughSymbolicLink_usesTarget_data();
    void supportFolder_throughSymbolicLink_usesTarget();
    void load_everyFileInEitherForm_fillsTheDictionaries_data();
    void load_everyFileInEitherForm_fillsTheDictionaries();
    void load_setBeforeFilesTaken_keepsWhatWasSet();
    void load_missingFile_logsItsMessageAndKeepsNoDictionary_data();
    void load_missingFile_logsItsMessageAndKeepsNoDictionary();
    void load_brokenFile_givesNoDictionary_data();
    void load_brokenFile_givesNoDictionary();
    void load_notARegularFile_isNamedAndNotRead_data();
    void load_notARegularFile_isNamedAndNotRead();
    void load_asEditorsSaveIt_readsEveryCharacter_data();
    void load_asEditorsSaveIt_readsEveryCharacter();
    void load_wrongTypedEntries_skippedWithOneLineEach();
    void load_plainReaderGivesUpPartWay_eachEntryReadOnce_data();
    void load_plainReaderGivesUpPartWay_eachEntryReadOnce();
    void load_nestedAsDeepAsAllowed_isRead();
    void load_problemsInSeveralFiles_reportedInFileOrder();
    void load_shippedExamples_loadCleanlyWithEveryPlaceholder();
    void sitePages_openOnlyNonEmptyAddresses_data();
    void sitePages_openOnlyNonEmptyAddresses();
    void showTemplateFile_opensFolderAndSelectsTabFile_data();
    void showTemplateFile_opensFolderAndSelectsTabFile();

private:
    // Recomputed on each call because init replaces mHome for every test.
    QString folder() const { return supportFolderBelow(mHome->path()); }
    // skipped is a file stem from fileNames; the default empty string matches none, so every file
    // is written.
    void writeAll(Form form, const QString &skipped = QString());
    std::unique_ptr<BrevantModel> loadModel();

    // Held by pointer so init can give each test a fresh home and log capture, and cleanup can
    // drop them in a set order.
    std::unique_ptr<TemporaryHome> mHome;
    std::unique_ptr<LogCapture> mLog;
    // Reassigned in init so URLs and files recorded by one test do not carry into the next.
    FakeWorkspace mWorkspace;
};

void ConfigFilesTest::init()
{
    mHome = std::make_unique<TemporaryHome>();
    QVERIFY(mHome->isValid());
    mLog = std::make_unique<LogCapture>();
    mWorkspace = FakeWorkspace();
}

void ConfigFilesTest::cleanup()
{
    // The capture is dropped before the temporary home goes.
    mLog.reset();
    mHome.reset();
}

void ConfigFilesTest::writeAll(Form form, const QString &skipped)
{
    const QList<QByteArray> entries = {engineeringEntries, individualEntries, usersEntries,
                                       siteEntries};
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        if (fileNames[i] == skipped)
            continue;
        const QByteArray xml = xmlDictionary(entries[i]);
        // The binary form is made by converting the same XML, so both forms hold identical
        // entries.
        QVERIFY(writeFile(folder() + u'/' + fileNames[i] + QStringLiteral(".plist"),
                          form == Form::Xml ? xml : binaryFromXml(xml)));
    }
}

std::unique_ptr<BrevantModel> ConfigFilesTest::loadModel()
{
    // Only the workspace service is set, so page and file commands land in mWorkspace.
    ModelServices services;
    services.workspace = &mWorkspace;
    auto model = std::make_unique<BrevantModel>(services);
    // The files read while the window is built are taken in when it first asks for them.
    model->siteURLD();
    return model;
}

void ConfigFilesTest::supportFolder_missing_isCreatedAndLoggedEachCall()
{
    // Precondition: the fresh home has no Library folder, so the first call must create the whole
    // path.
    QVERIFY(!QFileInfo::exists(mHome->path() + QStringLiteral("/Library")));
    QCOMPARE(appSupportFolder(), folder());
    QVERIFY(QFileInfo(folder()).isDir());
    QCOMPARE(appSupportFolder(), folder());
    // The folder is created by the first call, yet both calls log the same line.
    QCOMPARE(mLog->lines(), QStringList(2, QStringLiteral("Using ") + folder()));
}

void ConfigFilesTest::supportFolder_cannotBeCreated_pathReturnedWithoutLog()
{
    // A regular file named Library blocks creating the folder; the path is still returned, but
    // nothing is logged.
    QVERIFY(writeFile(mHome->path() + QStringLiteral("/Library"), "not a folder"));
    QCOMPARE(appSupportFolder(), folder());
    QVERIFY(mLog->lines().isEmpty());

    const std::unique_ptr<BrevantModel> model = loadModel();
    // With no folder, every file is reported missing in file order, and no "Using" line is
    // written.
    QCOMPARE(mLog->lines(),
             (QStringList{QStringLiteral("EngineeringQueryText dictionary was not found."),
                          QStringLiteral("IndividualQueryText dictionary was not found."),
                          QStringLiteral("Jira Users dictionary was not found."),
                          QStringLiteral("SiteURL dictionary was not found.")}));
}

void ConfigFilesTest::supportFolder_throughSymbolicLink_usesTarget_data()
{
    QTest::addColumn<QString>("linkPath");
    QTest::addColumn<QString>("linkTarget");
    QTest::addColumn<QString>("resolvedFolder");
    // The relative target resolves from the link's parent: from Library/Application Support, ../..
    // climbs to the home, then down to Dropbox/brevant.
    QTest::newRow("last component links to a folder elsewhere")
        << QStringLiteral("Library/Application Support/quillfen_brevant")
        << QStringLiteral("../../Dropbox/brevant") << QStringLiteral("Dropbox/brevant");
    // Here the link is Library itself, resolving to Synced/Library under the home, so the rest of
    // the path is followed through it.
    QTest::newRow("Library links to a synced folder")
        << QStringLiteral("Library") << QStringLiteral("Synced/Library")
        << QStringLiteral("Synced/Library/Application Support/quillfen_brevant");
}

void ConfigFilesTest::supportFolder_throughSymbolicLink_usesTarget()
{
    QFETCH(QString, linkPath);
    QFETCH(QString, linkTarget);
    QFETCH(QString, resolvedFolder);
    const QString home = mHome->path();
    // writeFile creates the target folder while writing a templates file there to prove it is
    // read.
    const QString target = home + u'/' + resolvedFolder;
    QVERIFY(writeFile(target + QStringLiteral("/EngineeringQueryText.plist"),
                      xmlDictionary(engineeringEntries)));
    const QString link = home + u'/' + linkPath;
    QVERIFY(QDir().mkpath(QFileInfo(link).absolutePath()));
    QVERIFY(QFile::link(linkTarget, link));
    QDir().mkpath(home + u'/' + QFileInfo(linkTarget).path());

    const std::unique_ptr<BrevantModel> model = loadModel();
    QCOMPARE(model->engineeringQueryTextD(), expectedEngineering);
    // The logged folder is the resolved target, not the path through the link.
    QCOMPARE(mLog->lines().first(), QStringLiteral("Using ") + target);
}

void ConfigFilesTest::load_everyFileInEitherForm_fillsTheDictionaries_data()
{
    QTest::addColumn<Form>("form");
    QTest::newRow("XML as users edit it") << Form::Xml;
    QTest::newRow("binary as the desktop's tools save it") << Form::Binary;
}

void ConfigFilesTest::load_everyFileInEitherForm_fillsTheDictionaries()
{
    QFETCH(Form, form);
    writeAll(form);
    const std::unique_ptr<BrevantModel> model = loadModel();
    QCOMPARE(model->engineeringQueryTextD(), expectedEngineering);
    QCOMPARE(model->individualQueryTextD(),
             (StringDictionary{
                 {QStringLiteral("Person - Work Done"),
                  QStringLiteral("assignee = currentUser() AND resolved >= {startDate}")}}));
    QCOMPARE(model->jiraUsersD(), expectedUsers);
    // An empty string stays an empty value, and the size of 4 shows the unused key is kept as
    // well.
    QCOMPARE(model->siteURLD()->value(QStringLiteral("metricsPage")), QString());
    QCOMPARE(model->siteURLD()->size(), 4);
    // A single line means none of the four files produced a complaint.
    QCOMPARE(mLog->lines(), QStringList{QStringLiteral("Using ") + folder()});
}

// Files are read beside the window's construction; a dictionary set meanwhile is the one in
// effect, not the file's that arrives after it.
void ConfigFilesTest::load_setBeforeFilesTaken_keepsWhatWasSet()
{
    writeAll(Form::Xml);
    ModelServices services;
    BrevantModel model(services);
    const StringDictionary set{{QStringLiteral("Set"), QStringLiteral("project = SET")}};
    // Set before any getter is called, so before the files read in the background are taken in.
    model.setEngineeringQueryTextD(set);

    QCOMPARE(model.engineeringQueryTextD(), set);
    // The menu titles follow the dictionary that was set, not the one from the file.
    QCOMPARE(model.engineeringQueryTitles()->rows, MenuTitles::Rows{QStringLiteral("Set")});
    // The files not overridden are still taken in from disk.
    QCOMPARE(model.jiraUsersD(), expectedUsers);
    QCOMPARE(model.jiraUsersTitles()->rows, MenuTitles::ofUsers(expectedUsers).rows);
}

void ConfigFilesTest::load_missingFile_logsItsMessageAndKeepsNoDictionary_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("message");
    QTest::newRow("engineering templates")
        << fileNames[0] << QStringLiteral("EngineeringQueryText dictionary was not found.");
    QTest::newRow("individual templates")
        << fileNames[1] << QStringLiteral("IndividualQueryText dictionary was not found.");
    // The message says "Jira Users" even though the file is JiraUsers.plist.
    QTest::newRow("Jira users, in words unlike the file name")
        << fileNames[2] << QStringLiteral("Jira Users dictionary was not found.");
    QTest::newRow("site addresses")
        << fileNames[3] << QStringLiteral("SiteURL dictionary was not found.");
}

void ConfigFilesTest::load_missingFile_logsItsMessageAndKeepsNoDictionary()
{
    QFETCH(QString, missing);
    QFETCH(QString, message);
    writeAll(Form::Xml, missing);
    const std::unique_ptr<BrevantModel> model = loadModel();
    // Exactly one missing-file line, right after the folder line.
    QCOMPARE(mLog->lines(), (QStringList{QStringLiteral("Using ") + folder(), message}));
    const QList<bool> present = {model->engineeringQueryTextD().has_value(),
                                 model->individualQueryTextD().has_value(),
                                 model->jiraUsersD().has_value(), model->siteURLD().has_value()};
    // Only the missing file's dictionary is absent; the other three are present.
    for (qsizetype i = 0; i < fileNames.size(); ++i)
        QCOMPARE(present[i], fileNames[i] != missing);
}

void ConfigFilesTest::load_brokenFile_givesNoDictionary_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message");
    // Anything that does not give a dictionary root gets this one message: empty files, text,
    // cut-off data, other root types and reference cycles.
    const QString notDictionary =
        QStringLiteral(" is not a property list with a dictionary at its root.");
    QTest::newRow("empty file") << QByteArray() << notDictionary;
    QTest::newRow("plain text") << QByteArrayLiteral("queryPage = https://jira.example.com\n")
                                << notDictionary;
    // Cut to 200 bytes, which falls inside the entry after the header, so the XML never closes.
    QTest::newRow("XML cut off mid-entry")
        << xmlDictionary("<key>queryPage</key><string>https://jira").left(200) << notDictionary;
    QTest::newRow("array at the root")
        << QByteArrayLiteral(
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string>"
               "</array></plist>")
        << notDictionary;
    QTest::newRow("text at the root")
        << QByteArrayLiteral(
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>a</string></plist>")
        << notDictionary;
    QTest::newRow("binary header followed by garbage")
        << QByteArrayLiteral("bplist00\xff\xff\xff\xff\x01\x02") << notDictionary;
    QTest::newRow("binary cut in half")
        << binaryFromXml(xmlDictionary(siteEntries)).left(60) << notDictionary;
    // The array's only reference is object 0, which is the array itself.
    QTest::newRow("binary array holding itself")
        << binaryPropertyList({binaryArray({0})}) << notDictionary;
    QTest::newRow("binary key holding U+0000")
        << QByteArray::fromHex("62706c6973743030d101026200e900005178080b10000000000000010100000000"
                               "0000000300000000000000000000000000000012")
        << QStringLiteral(" has a key holding the character U+0000 and was not read.");
    const QString tooDeep =
        QStringLiteral(" nests values more than 16 levels deep and was not read.");
    // Nests far past the limit give the same message as a nest one level too deep.
    QTest::newRow("XML, 200000 arrays each in the one before")
        << nestedXmlArrays(200000) << tooDeep;
    QTest::newRow("binary, 100000 arrays each in the one before")
        << nestedBinaryArrays(100000) << tooDeep;
    // nestedXmlArrays(16) is the root dictionary plus 16 arrays, which is 17 levels; in binary, 17
    // arrays is 17 levels.
    QTest::newRow("XML, one level too deep") << nestedXmlArrays(16) << tooDeep;
    QTest::newRow("binary, one level too deep") << nestedBinaryArrays(17) << tooDeep;
    // Sixteen binary arrays is exactly the limit: the file is read, then rejected only because its
    // root is an array.
    QTest::newRow("binary, as deep as allowed, read to its array root")
        << nestedBinaryArrays(16) << notDictionary;
    // Nine arrays, each listing the next fourteen times: a few bytes that stand for 14^8 arrays.
    QList<QByteArray> shared;
    // Levels 0 to 7 each reference the next level 14 times and level 8 is empty, so 9 objects
    // expand to more than 14^8 = 1475789056 values; the limit counts values as expanded, not
    // objects stored.
    for (quint32 level = 0; level < 8; ++level)
        shared.append(binaryArray(QList<quint32>(14, level + 1)));
    shared.append(binaryArray({}));
    QTest::newRow("binary arrays shared fourteen-fold, eight times over")
        << binaryPropertyList(shared)
        << QStringLiteral(" holds more than 2097152 values and was not read.");
    // A 17 MB string is enough to push an otherwise valid file over the 16 MB limit.
    QTest::newRow("well-formed, over the size limit")
        << xmlDictionary("<key>queryPage</key><string>" + QByteArray(17 * 1024 * 1024, 'x') +
                         "</string>")
        << QStringLiteral(" is over the size limit of 16 MB (16777216 bytes) and was not read.");
    QTest::newRow("declaring an encoding nobody knows")
        << QByteArray(
               "<?xml version=\"1.0\" encoding=\"x-no-such-thing\"?>\n<plist><dict/></plist>")
        << QStringLiteral(" declares the encoding \"x-no-such-thing\", which is not known and was "
                          "not read.");
}

void ConfigFilesTest::load_brokenFile_givesNoDictionary()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    // Every file except SiteURL is written good; SiteURL is then written with the row's contents,
    // so only the site dictionary should be missing.
    writeAll(Form::Xml, fileNames[3]);
    const QString path = folder() + QStringLiteral("/SiteURL.plist");
    QVERIFY(writeFile(path, contents));
    const std::unique_ptr<BrevantModel> model = loadModel();
    QVERIFY(!model->siteURLD().has_value());
    QCOMPARE(model->jiraUsersD(), expectedUsers);
    // The message is the file's full path followed by the row's text.
    QCOMPARE(mLog->lines(), (QStringList{QStringLiteral("Using ") + folder(), path + message}));
}

void ConfigFilesTest::load_notARegularFile_isNamedAndNotRead_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::newRow("a FIFO, which would block a reader until something writes to it") << true;
    QTest::newRow("a folder") << false;
}

void ConfigFilesTest::load_notARegularFile_isNamedAndNotRead()
{
    QFETCH(bool, fifo);
    writeAll(Form::Xml, fileNames[3]);
    const QString path = folder() + QStringLiteral("/SiteURL.plist");
    // A FIFO with mode 0600, or a folder, takes the place of the site file.
    QVERIFY(fifo ? ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 : QDir().mkdir(path));
    const std::unique_ptr<BrevantModel> model = loadModel();
    QVERIFY(!model->siteURLD().has_value());
    QCOMPARE(model->jiraUsersD(), expectedUsers);
    QCOMPARE(mLog->lines(),
             (QStringList{QStringLiteral("Using ") + folder(),
                          path + QStringLiteral(" is not a regular file and was not read.")}));
}

void ConfigFilesTest::load_asEditorsSaveIt_readsEveryCharacter_data()
{
    QTest::addColumn<QByteArray>("contents");
    // The key and value carry é and €, which a single-byte encoding must also be able to hold.
    const QString xml =
        QString::fromUtf8(xmlDictionary("<key>Caf\xC3\xA9 \xE2\x82\xAC</key><string>summary ~ "
                                        "'caf\xC3\xA9 \xE2\x82\xAC'</string>\n"));
    // Re-encodes the whole text while the declaration still says UTF-8, so the reader must detect
    // a byte-order mark or UTF-16 from the bytes.
    const auto encoded = [&xml](QStringConverter::Encoding encoding, bool byteOrderMark) {
        QStringEncoder encoder(encoding, byteOrderMark ? QStringConverter::Flag::WriteBom
                                                       : QStringConverter::Flag::Default);
        return QByteArray(encoder.encode(xml));
    };
    // Rewrites the declaration to name the encoding, then encodes the text in it; é and € exist in
    // both windows-1252 and ISO-8859-15.
    const auto declared = [&xml](const char *encoding) {
        QString text = xml;
        text.replace(QStringLiteral("encoding=\"UTF-8\""),
                     QStringLiteral("encoding=\"%1\"").arg(QLatin1String(encoding)));
        return QByteArray(QStringEncoder(encoding).encode(text));
    };
    QTest::newRow("UTF-8") << encoded(QStringConverter::Utf8, false);
    QTest::newRow("UTF-8 with a byte-order mark") << encoded(QStringConverter::Utf8, true);
    QTest::newRow("UTF-16 little-endian with its mark") << encoded(QStringConverter::Utf16LE, true);
    QTest::newRow("UTF-16 big-endian with its mark") << encoded(QStringConverter::Utf16BE, true);
    QTest::newRow("windows-1252, declared") << declared("windows-1252");
    QTest::newRow("ISO-8859-15, declared") << declared("ISO-8859-15");
    // Puts a newline before the XML declaration.
    QTest::newRow("blank line before the declaration")
        << "\n" + encoded(QStringConverter::Utf8, false);
}

void ConfigFilesTest::load_asEditorsSaveIt_readsEveryCharacter()
{
    QFETCH(QByteArray, contents);
    QVERIFY(writeFile(folder() + QStringLiteral("/EngineeringQueryText.plist"), contents));
    const std::unique_ptr<BrevantModel> model = loadModel();
    QCOMPARE(model->engineeringQueryTextD(),
             (StringDictionary{{QStringLiteral("Café €"), QStringLiteral("summary ~ 'café €'")}}));
    QCOMPARE(mLog->lines().first(), QStringLiteral("Using ") + folder());
    // Four lines: the folder line plus three not-found lines, since only the templates file is
    // written.
    QCOMPARE(mLog->lines().size(), 4);
}

void ConfigFilesTest::load_wrongTypedEntries_skippedWithOneLineEach()
{
    writeAll(Form::Xml);
    const QString templates = folder() + QStringLiteral("/EngineeringQueryText.plist");
    // Adds a number and a dictionary to the templates file, neither of which is a text.
    QVERIFY(writeFile(templates, xmlDictionary(engineeringEntries +
                                               "<key>Story Points</key><integer>13</integer>\n"
                                               "<key>Nested</key><dict/>\n")));
    const QString users = folder() + QStringLiteral("/JiraUsers.plist");
    // Adds a text where a group of users belongs, and a group in which one user maps to a boolean.
    QVERIFY(writeFile(users, xmlDictionary(usersEntries +
                                           "<key>Contractors</key><string>none yet</string>\n"
                                           "<key>Mobile</key><dict><key>Kenji Watanabe</key>"
                                           "<true/><key>Dana Lindqvist</key>"
                                           "<string>dlindqvist</string></dict>\n")));
    const std::unique_ptr<BrevantModel> model = loadModel();

    QCOMPARE(model->engineeringQueryTextD(), expectedEngineering);
    JiraUsersDictionary expected = expectedUsers;
    // The Mobile group is kept with only its text-valued user.
    expected.insert(QStringLiteral("Mobile"),
                    {{QStringLiteral("Dana Lindqvist"), QStringLiteral("dlindqvist")}});
    QCOMPARE(model->jiraUsersD(), expected);
    const QStringList lines = mLog->lines();
    // The folder line plus one line per skipped entry; their order is not checked, hence contains.
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines.contains(
        templates + QStringLiteral(": the entry \"Story Points\" is not a text and was skipped.")));
    QVERIFY(lines.contains(
        templates + QStringLiteral(": the entry \"Nested\" is not a text and was skipped.")));
    QVERIFY(lines.contains(
        users + QStringLiteral(
                    ": the entry \"Contractors\" is not a dictionary of users and was skipped.")));
    QVERIFY(lines.contains(
        users +
        QStringLiteral(": the entry \"Mobile/Kenji Watanabe\" is not a text and was skipped.")));
}

void ConfigFilesTest::load_plainReaderGivesUpPartWay_eachEntryReadOnce_data()
{
    QTest::addColumn<bool>("users");
    // What makes the reader of the usual shape hand the file, after forty entries, to the
    // careful reader, which reads it again from the start.
    QTest::addColumn<QByteArray>("unusual");
    QTest::newRow("templates, a number") << false << QByteArray("<integer>3</integer>");
    QTest::newRow("templates, a text in CDATA")
        << false << QByteArray("<string><![CDATA[a]]></string>");
    QTest::newRow("users, a number") << true << QByteArray("<integer>3</integer>");
    QTest::newRow("users, a line end as Windows writes it")
        << true << QByteArray("<dict><key>a</key><string>a</string></dict>\r\n");
}

// The entries read before the reader gave up are taken once, not twice, and an entry that is
// not of its kind is said once.
void ConfigFilesTest::load_plainReaderGivesUpPartWay_eachEntryReadOnce()
{
    QFETCH(bool, users);
    QFETCH(QByteArray, unusual);
    // First an entry of the wrong kind that both readers read, then enough to be handed over.
    QByteArray entries =
        users ? "<key>Loose</key><string>x</string>\n" : "<key>Loose</key><dict></dict>\n";
    StringDictionary texts;
    JiraUsersDictionary groups;
    // Forty well-formed entries, each with its own value, so a duplicate or a lost entry would
    // change the comparison.
    for (int i = 0; i < 40; ++i) {
        const QByteArray name = "Entry " + QByteArray::number(i);
        const QByteArray value = "value " + QByteArray::number(i);
        const QByteArray text = "<string>" + value + "</string>";
        entries += "<key>" + name + "</key>" +
                   (users ? "<dict><key>" + name + "</key>" + text + "</dict>" : text) + "\n";
        texts.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        groups.insert(QString::fromLatin1(name),
                      {{QString::fromLatin1(name), QString::fromLatin1(value)}});
    }
    entries += "<key>Unusual</key>" + unusual + "\n";
    const QString path =
        folder() + (users ? QStringLiteral("/users.plist") : QStringLiteral("/templates.plist"));
    QVERIFY(writeFile(path, xmlDictionary(entries)));
    // A number is the wrong kind and is skipped with a line; a CDATA text or a group ending in
    // CRLF is valid and kept.
    const bool number = unusual.startsWith("<integer>");

    if (users) {
        const std::optional<JiraUsersDictionary> read = readJiraUsersDictionary(path);
        QVERIFY(read);
        if (!number)
            groups.insert(QStringLiteral("Unusual"), {{QStringLiteral("a"), QStringLiteral("a")}});
        QCOMPARE(*read, groups);
    } else {
        const std::optional<StringDictionary> read = readStringDictionary(path);
        QVERIFY(read);
        if (!number)
            texts.insert(QStringLiteral("Unusual"), QStringLiteral("a"));
        QCOMPARE(*read, texts);
    }
    const QStringList lines = mLog->lines();
    // The Loose entry is said once, even though both readers pass over it.
    QCOMPARE(lines.filter(QStringLiteral("\"Loose\" is not")).size(), 1);
    QCOMPARE(lines.filter(QStringLiteral("\"Unusual\" is not")).size(), number ? 1 : 0);
    // Loose alone, plus Unusual only when it is a number.
    QCOMPARE(lines.size(), number ? 2 : 1);
}

void ConfigFilesTest::load_nestedAsDeepAsAllowed_isRead()
{
    const QString templates = folder() + QStringLiteral("/EngineeringQueryText.plist");
    // The dictionary, then fifteen arrays: sixteen levels.
    QVERIFY(writeFile(templates, xmlDictionary(engineeringEntries + "<key>deep</key>" +
                                               QByteArray("<array>").repeated(15) +
                                               QByteArray("</array>").repeated(15))));
    const std::unique_ptr<BrevantModel> model = loadModel();
    QCOMPARE(model->engineeringQueryTextD(), expectedEngineering);
    // The deep entry is skipped as not a text; contains is used because other lines come before
    // it.
    QVERIFY(mLog->contains(templates +
                           QStringLiteral(": the entry \"deep\" is not a text and was skipped.")));
}

void ConfigFilesTest::load_problemsInSeveralFiles_reportedInFileOrder()
{
    // Users file left out, templates file with two wrong entries, site file not a property list:
    // one problem of each kind, across three files.
    writeAll(Form::Xml, fileNames[2]);
    const QString templates = folder() + QStringLiteral("/EngineeringQueryText.plist");
    QVERIFY(writeFile(templates, xmlDictionary(engineeringEntries + "<key>A</key><true/>\n" +
                                               "<key>B</key><false/>\n")));
    const QString sites = folder() + QStringLiteral("/SiteURL.plist");
    QVERIFY(writeFile(sites, "not a property list"));
    const std::unique_ptr<BrevantModel> model = loadModel();
    // Lines follow file order (templates, users, site), and within a file they follow entry order.
    QCOMPARE(
        mLog->lines(),
        (QStringList{
            QStringLiteral("Using ") + folder(),
            templates + QStringLiteral(": the entry \"A\" is not a text and was skipped."),
            templates + QStringLiteral(": the entry \"B\" is not a text and was skipped."),
            QStringLiteral("Jira Users dictionary was not found."),
            sites + QStringLiteral(" is not a property list with a dictionary at its root.")}));
}

void ConfigFilesTest::load_shippedExamples_loadCleanlyWithEveryPlaceholder()
{
    // Copies the defaults kept in the source tree under BREVANT_SOURCE_DIR.
    const QString shipped =
        qEnvironmentVariable("BREVANT_SOURCE_DIR") + QStringLiteral("/resources/defaults");
    QVERIFY(QDir().mkpath(folder()));
    for (const QString &name : fileNames) {
        const QString file = u'/' + name + QStringLiteral(".plist");
        QVERIFY(QFile::copy(shipped + file, folder() + file));
    }
    const std::unique_ptr<BrevantModel> model = loadModel();
    QCOMPARE(mLog->lines(), QStringList{QStringLiteral("Using ") + folder()});

    for (const auto &family : {model->engineeringQueryTextD(), model->individualQueryTextD()}) {
        // Each template family needs at least four entries, and every placeholder must appear
        // somewhere across its values.
        QVERIFY(family && family->size() >= 4);
        const QString all = QStringList(family->values()).join(u'\n');
        for (const char *placeholder :
             {"{created}", "{during}", "{startDate}", "{endDate}", "currentUser()"})
            QVERIFY2(all.contains(QLatin1String(placeholder)), placeholder);
        QVERIFY(all.contains(QStringLiteral("'In Progress'")));
    }
    QVERIFY(model->jiraUsersD() && model->jiraUsersD()->size() >= 2);
    // value_or makes a missing site file fail the key checks instead of dereferencing an empty
    // optional.
    const StringDictionary sites = model->siteURLD().value_or(StringDictionary());
    // Every key must point at the example Jira host.
    for (const char *key : {"queryPage", "metricsPage", "jiraLogin", "jiraSearch", "downloadCSV"})
        QVERIFY2(
            sites.value(QLatin1String(key)).startsWith(QStringLiteral("https://jira.example.com/")),
            key);
}

void ConfigFilesTest::sitePages_openOnlyNonEmptyAddresses_data()
{
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<bool>("metrics");
    QTest::addColumn<QStringList>("opened");
    const QByteArray query =
        "<key>queryPage</key><string>https://jira.example.com/filters</string>";
    QTest::newRow("query page opens")
        << query << false << QStringList{QStringLiteral("https://jira.example.com/filters")};
    QTest::newRow("empty metrics page does nothing")
        << query + "<key>metricsPage</key><string></string>" << true << QStringList();
    // The entry is absent here rather than empty; either way nothing opens.
    QTest::newRow("missing metrics page does nothing") << query << true << QStringList();
    QTest::newRow("metrics page opens")
        << QByteArray("<key>metricsPage</key><string>https://jira.example.com/secure/"
                      "Dashboard.jspa</string>")
        << true << QStringList{QStringLiteral("https://jira.example.com/secure/Dashboard.jspa")};
    // Empty entries mean no site file is written at all.
    QTest::newRow("no site file at all") << QByteArray() << false << QStringList();
}

void ConfigFilesTest::sitePages_openOnlyNonEmptyAddresses()
{
    QFETCH(QByteArray, entries);
    QFETCH(bool, metrics);
    QFETCH(QStringList, opened);
    if (!entries.isEmpty())
        QVERIFY(writeFile(folder() + QStringLiteral("/SiteURL.plist"), xmlDictionary(entries)));
    const std::unique_ptr<BrevantModel> model = loadModel();
    // Each row calls either the metrics command or the query command.
    metrics ? model->openMetricsPage() : model->openQueryPage();
    QStringList actual;
    for (const QUrl &url : std::as_const(mWorkspace.openedURLs))
        actual.append(url.toString());
    QCOMPARE(actual, opened);
    // The page commands open URLs only, never files.
    QVERIFY(mWorkspace.openedFiles.isEmpty());
}

void ConfigFilesTest::showTemplateFile_opensFolderAndSelectsTabFile_data()
{
    QTest::addColumn<OptionalString>("tab");
    QTest::addColumn<QStringList>("selected");
    QTest::newRow("Engineering tab") << OptionalString(QStringLiteral("Engineering"))
                                     << QStringList{QStringLiteral("EngineeringQueryText.plist")};
    QTest::newRow("Individual tab") << OptionalString(QStringLiteral("Individual"))
                                    << QStringList{QStringLiteral("IndividualQueryText.plist")};
    // Tab names are matched with case taken into account, so the lower-case name selects nothing.
    QTest::newRow("unknown tab selects nothing")
        << OptionalString(QStringLiteral("engineering")) << QStringList();
    QTest::newRow("no tab selects nothing") << OptionalString() << QStringList();
}

void ConfigFilesTest::showTemplateFile_opensFolderAndSelectsTabFile()
{
    QFETCH(OptionalString, tab);
    QFETCH(QStringList, selected);
    const std::unique_ptr<BrevantModel> model = loadModel();
    model->setQueryTabIdentifier(tab);
    model->showTemplateFile();
    // The support folder opens for every tab, including an unknown tab and no tab at all.
    QCOMPARE(mWorkspace.openedFiles, QStringList{folder()});
    QStringList expected;
    for (const QString &name : selected)
        expected.append(folder() + u'/' + name);
    QCOMPARE(mWorkspace.selectedFiles, expected);
    // One empty root for each selected file, and none when nothing is selected.
    QCOMPARE(mWorkspace.selectionRoots, QStringList(selected.size(), QString()));
}

QTEST_GUILESS_MAIN(ConfigFilesTest)
#include "tst_configfiles.moc"

// Reading a file users keep by hand: a regular file, or a link to one, up to the size limit;
// anything else refused with the reason, without waiting on it.
#include "RegularFileReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using Refusal = RegularFileReader::Refusal;

// Each kind of entry make can put at the item path, links included, for one table of readAll
// cases.
enum class Item
{
    File,
    SparseFileAtLimit,
    SparseFilePastLimit,
    NamedPipe,
    Folder,
    LinkToFile,
    LinkToNamedPipe,
    LinkToDevice,
    LinkToItself,
    LinkToNothing,
    Nothing,
    BelowAFile
};

// Declared so that Item and Refusal can serve as QTest::addColumn data columns and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Item)
Q_DECLARE_METATYPE(Refusal)

namespace {

bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

bool link(const QString &target, const QString &path)
{
    // symlink stores the target as given, so a relative target resolves against the link's own
    // folder.
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) ==
           0;
}

// Sparse: the size is there without the bytes being written.
bool sparseFile(const QString &path, qint64 size)
{
    QFile file(path);
    // resize extends the file with zero bytes, which is why the at-limit row expects 16 MB of
    // zeros.
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// Makes the item at the path it returns in folder; empty when it could not.
QString make(const QDir &folder, Item item, const QByteArray &contents)
{
    // Every kind is made at item, with beside as a link's target when it needs one.
    const QString path = folder.filePath(QStringLiteral("item"));
    const QString beside = folder.filePath(QStringLiteral("beside"));
    const QByteArray name = QFile::encodeName(path);
    bool made = false;
    switch (item) {
    case Item::File:
        made = writeFile(path, contents);
        break;
    case Item::SparseFileAtLimit:
        made = sparseFile(path, RegularFileReader::kMaximumSize);
        break;
    case Item::SparseFilePastLimit:
        made = sparseFile(path, RegularFileReader::kMaximumSize + 1);
        break;
    case Item::NamedPipe:
        made = ::mkfifo(name.constData(), 0600) == 0;
        break;
    case Item::Folder:
        made = folder.mkdir(QStringLiteral("item"));
        break;
    case Item::LinkToFile:
        made = writeFile(beside, contents) && link(beside, path);
        break;
    case Item::LinkToNamedPipe:
        made = ::mkfifo(QFile::encodeName(beside).constData(), 0600) == 0 && link(beside, path);
        break;
    case Item::LinkToDevice:
        // /dev/zero is a character device whose reads never end.
        made = link(QStringLiteral("/dev/zero"), path);
        break;
    case Item::LinkToItself:
        // The relative target item resolves to the link itself, so opening it fails with too many
        // levels of links.
        made = link(QStringLiteral("item"), path);
        break;
    case Item::LinkToNothing:
        made = link(beside, path);
        break;
    // Nothing is made, so the path names no entry at all.
    case Item::Nothing:
        made = true;
        break;
    case Item::BelowAFile:
        // The path continues below a regular file, so one of its components is no folder; the test
        // expects this to read as missing.
        return writeFile(path, contents) ? path + QStringLiteral("/below") : QString();
    }
    // An empty path tells the test that making the item failed.
    return made ? path : QString();
}

} // namespace

class RegularFileReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readAll_eachKindOfItem_readsOnlyRegularFilesWithinTheLimit_data();
    void readAll_eachKindOfItem_readsOnlyRegularFilesWithinTheLimit();
    void readAll_fileGrowsAfterOpening_readsToTheLimitOnly_data();
    void readAll_fileGrowsAfterOpening_readsToTheLimitOnly();
};

void RegularFileReaderTest::readAll_eachKindOfItem_readsOnlyRegularFilesWithinTheLimit_data()
{
    QTest::addColumn<Item>("item");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<QString>("reason");
    const QByteArray text = QByteArrayLiteral("<dict>\n\t<key>queryPage</key>\n</dict>\n");
    const QString notRegular = QStringLiteral("is not a regular file");
    QTest::newRow("regular file") << Item::File << text << Refusal::None << QString();
    QTest::newRow("empty regular file") << Item::File << QByteArray() << Refusal::None << QString();
    QTest::newRow("link to a regular file")
        << Item::LinkToFile << text << Refusal::None << QString();
    // The limit is 16 MB, 16,777,216 bytes: a file of exactly that size is read, and one byte more
    // is refused.
    QTest::newRow("regular file of exactly 16 MB")
        << Item::SparseFileAtLimit << QByteArray(RegularFileReader::kMaximumSize, '\0')
        << Refusal::None << QString();
    QTest::newRow("regular file one byte past 16 MB")
        << Item::SparseFilePastLimit << QByteArray() << Refusal::TooLarge
        << QStringLiteral("is over the size limit of 16 MB (16777216 bytes)");
    // Opening a named pipe for reading waits for a writer, so this row finishes only if the reader
    // refuses before it waits.
    QTest::newRow("named pipe, which would block a waiting open")
        << Item::NamedPipe << QByteArray() << Refusal::NotRegular << notRegular;
    QTest::newRow("folder") << Item::Folder << QByteArray() << Refusal::NotRegular << notRegular;
    QTest::newRow("link to a named pipe")
        << Item::LinkToNamedPipe << QByteArray() << Refusal::NotRegular << notRegular;
    QTest::newRow("link to /dev/zero, which never ends")
        << Item::LinkToDevice << QByteArray() << Refusal::NotRegular << notRegular;
    // Only the start of this reason is fixed, so it is matched as a prefix.
    QTest::newRow("link to itself") << Item::LinkToItself << QByteArray() << Refusal::Unreadable
                                    << QStringLiteral("could not be opened (");
    QTest::newRow("link to nothing") << Item::LinkToNothing << QByteArray() << Refusal::Unreadable
                                     << QStringLiteral("is a symbolic link to nothing");
    QTest::newRow("nothing there")
        << Item::Nothing << QByteArray() << Refusal::Missing << QStringLiteral("does not exist");
    QTest::newRow("below a file, where a folder would be")
        << Item::BelowAFile << text << Refusal::Missing << QStringLiteral("does not exist");
}

void RegularFileReaderTest::readAll_eachKindOfItem_readsOnlyRegularFilesWithinTheLimit()
{
    QFETCH(Item, item);
    QFETCH(QByteArray, contents);
    QFETCH(Refusal, refusal);
    QFETCH(QString, reason);
    // QTemporaryDir removes the folder and all it holds when the test function returns.
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = make(QDir(folder.path()), item, contents);
    QVERIFY(!path.isEmpty());

    RegularFileReader reader(path);
    const std::optional<QByteArray> read = reader.readAll();

    QCOMPARE(reader.refusal(), refusal);
    // Reasons are matched by their start, since some carry more text after it.
    QVERIFY2(reader.reason().startsWith(reason), qPrintable(reader.reason()));
    if (refusal == Refusal::None) {
        QVERIFY(read);
        QCOMPARE(*read, contents);
        QCOMPARE(reader.refusalLine(), QString());
    } else {
        QVERIFY(!read);
        // A refusal line is the path, a space and the reason, and it ends with the words and was
        // not read.
        QVERIFY(reader.refusalLine().startsWith(path + u' ' + reason));
        QVERIFY(reader.refusalLine().endsWith(QStringLiteral(" and was not read.")));
    }
}

void RegularFileReaderTest::readAll_fileGrowsAfterOpening_readsToTheLimitOnly_data()
{
    QTest::addColumn<qint64>("sizeWhenOpened");
    QTest::addColumn<qint64>("grownBy");
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<qint64>("sizeRead");
    // 10 bytes when opened plus 70,000 appended gives 70,010 read.
    QTest::newRow("grown within the limit, read whole")
        << qint64(10) << qint64(70000) << Refusal::None << qint64(70010);
    QTest::newRow("grown from empty, read whole")
        << qint64(0) << qint64(5) << Refusal::None << qint64(5);
    // 16 MB less 10, plus 11, is one byte past the limit, so the growth alone turns the read into
    // a refusal.
    QTest::newRow("grown to one byte past the limit, refused")
        << RegularFileReader::kMaximumSize - 10 << qint64(11) << Refusal::TooLarge << qint64(-1);
}

void RegularFileReaderTest::readAll_fileGrowsAfterOpening_readsToTheLimitOnly()
{
    QFETCH(qint64, sizeWhenOpened);
    QFETCH(qint64, grownBy);
    QFETCH(Refusal, refusal);
    QFETCH(qint64, sizeRead);
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("growing"));
    QVERIFY(writeFile(path, QByteArray(sizeWhenOpened, 'a')));
    RegularFileReader reader(path);
    // size() already holds the size before anything is appended, so the reader measured the file
    // when it was made.
    QCOMPARE(reader.size(), sizeWhenOpened);

    QFile appending(path);
    QVERIFY(appending.open(QIODevice::Append));
    QCOMPARE(appending.write(QByteArray(grownBy, 'b')), grownBy);
    appending.close();
    // Reading happens only now, after the append, so it must go past the size taken when the file
    // was opened.
    const std::optional<QByteArray> read = reader.readAll();

    QCOMPARE(reader.refusal(), refusal);
    // -1 stands for no bytes returned.
    QCOMPARE(read ? qint64(read->size()) : qint64(-1), sizeRead);
    // The appended bytes themselves must be at the end, not only the right count.
    if (read)
        QVERIFY(read->endsWith(QByteArray(grownBy, 'b')));
}

QTEST_GUILESS_MAIN(RegularFileReaderTest)
#include "tst_regularfilereader.moc"

#include "DefaultFilesInstaller.h"

#include "HomeFolder.h"
#include "InstalledDefaults.h"
#include "Log.h"
#include "PathOperations.h"
#include "PathResolution.h"
#include "RegularFileReader.h"
#include "SupportFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <sys/stat.h>

namespace {

const QStringList resourceNames = {QStringLiteral("EngineeringQueryText"),
                                   QStringLiteral("IndividualQueryText"),
                                   QStringLiteral("JiraUsers"), QStringLiteral("SiteURL")};

std::optional<QString> packageResourcePath(const QString &packageFolder, const QString &name)
{
    const QString path = appendingPathComponent(packageFolder, name + QStringLiteral(".plist"));
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

// Written under a temporary name and renamed over the file, so that a failure or a crash leaves
// the earlier file whole.
bool writeWhole(const QString &path, const QByteArray &contents)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.commit())
        return true;
    logLine(QStringLiteral("Could not write ") + path + QStringLiteral(": ") + file.errorString());
    return false;
}

// Earlier versions refreshed a file through a staging copy in "temp" and a backup made under
// "<name>_orig.partial"; a launch of theirs ended between two steps can have left either behind.
// The installed file and its backup are whole either way, so both leftovers can go. Folders are
// left alone: nothing made one under these names.
void removeLeftovers(const QString &folder, const QString &fileName)
{
    const QString installed = appendingPathComponent(folder, fileName);
    const QStringList leftovers = {
        appendingPathComponent(appendingPathComponent(folder, QStringLiteral("temp")), fileName),
        installed + QStringLiteral("_orig.partial")};
    for (const QString &leftover : leftovers) {
        if (fileTypeOfItem(leftover).value_or(0) != S_IFDIR)
            QFile::remove(leftover);
    }
}

} // namespace

DefaultFilesInstaller::DefaultFilesInstaller(const QString &packageFolder)
    : mPackageFolder(packageFolder)
{
}

std::optional<QString> DefaultFilesInstaller::copyDefaultsFromBundleDirectory()
{
    mFilesWithNewDefaultBeside.clear();
    mSkippedFiles.clear();
    const QString folder = xqStringByResolvingSymlinksAndAliases(appSupportFolder());
    if (folder.isEmpty())
        return std::nullopt;
    if (!QFileInfo::exists(folder) && makeFolderPath(folder)) {
        // A short settling pause after making the folder, before anything is copied into it.
        QThread::msleep(100);
    }
    // Without the folder every copy would fail the same way; the missing home is logged already.
    if (!QFileInfo(folder).isDir())
        return folder;
    InstalledDefaults record(folder);
    if (record.isSkipped())
        mSkippedFiles.append(record.path());
    for (const QString &name : resourceNames) {
        const QString fileName = name + QStringLiteral(".plist");
        removeLeftovers(folder, fileName);
        const std::optional<QString> resource = packageResourcePath(mPackageFolder, name);
        if (!resource)
            continue;
        const QString installed = appendingPathComponent(folder, fileName);
        const Outcome outcome = install(*resource, folder, record);
        if (outcome == Outcome::PutNewDefaultBeside)
            mFilesWithNewDefaultBeside.append(installed);
        else if (outcome == Outcome::Skipped)
            mSkippedFiles.append(installed);
    }
    record.save();
    return folder;
}

DefaultFilesInstaller::Outcome
DefaultFilesInstaller::copyBundleResource(const QString &resourcePath, const QString &folderPath)
{
    InstalledDefaults record(folderPath);
    const Outcome outcome = install(resourcePath, folderPath, record);
    record.save();
    return outcome;
}

// The rule dpkg applies to configuration files. Without a recorded fingerprint (files installed
// by a version that kept none, or written before the first launch) a file that differs from the
// new default may hold edits, so it is kept.
DefaultFilesInstaller::Outcome DefaultFilesInstaller::install(const QString &resourcePath,
                                                              const QString &folderPath,
                                                              InstalledDefaults &record)
{
    const QString fileName = QFileInfo(resourcePath).fileName();
    const QString installed = appendingPathComponent(folderPath, fileName);
    const std::optional<QByteArray> packaged = RegularFileReader::read(resourcePath);
    if (!packaged)
        return Outcome::Failed;
    const QByteArray newDefault = InstalledDefaults::fingerprintOf(*packaged);
    RegularFileReader current(installed);
    if (current.refusal() == RegularFileReader::Refusal::Missing) {
        if (!writeWhole(installed, *packaged))
            return Outcome::Failed;
        record.record(fileName, newDefault);
        return Outcome::Installed;
    }
    const std::optional<QByteArray> lastDefault = record.fingerprint(fileName);
    // With the default unchanged since the last launch the file stays as it is; one of another
    // size is not that default, so a large edited file is not read and hashed at every launch.
    if (current.refusal() == RegularFileReader::Refusal::None && lastDefault &&
        newDefault == *lastDefault && current.size() != packaged->size())
        return Outcome::KeptEdits;
    const std::optional<QByteArray> contents = current.readAll();
    if (!contents) {
        // Treated as a missing file, except that no default is put in its place: what stands
        // there is the user's.
        logLine(current.refusalLine());
        return Outcome::Skipped;
    }
    const QByteArray users = InstalledDefaults::fingerprintOf(*contents);
    if (users == newDefault) {
        record.record(fileName, newDefault);
        return Outcome::UpToDate;
    }
    if (lastDefault && users == *lastDefault) {
        if (!writeWhole(installed, *packaged))
            return Outcome::Failed;
        record.record(fileName, newDefault);
        return Outcome::Updated;
    }
    if (lastDefault && newDefault == *lastDefault)
        return Outcome::KeptEdits;
    const QString beside = newDefaultPath(installed);
    if (!writeWhole(beside, *packaged))
        return Outcome::Failed;
    record.record(fileName, newDefault);
    logLine(QStringLiteral("Kept the edited ") + installed +
            QStringLiteral(" in effect; the new default is beside it as ") + beside);
    return Outcome::PutNewDefaultBeside;
}

QString DefaultFilesInstaller::newDefaultPath(const QString &installed)
{
    return installed + QStringLiteral("_new");
}

QString DefaultFilesInstaller::announcement(const QStringList &filesWithNewDefaultBeside)
{
    if (filesWithNewDefaultBeside.isEmpty())
        return {};
    QStringList names;
    for (const QString &path : filesWithNewDefaultBeside)
        names.append(QFileInfo(path).fileName());
    return QCoreApplication::translate("DefaultFilesInstaller",
                                       "This version brings new default settings. Your edited %1 "
                                       "stayed in effect; the new defaults are beside them as "
                                       "\"<name>_new\" in %2.")
        .arg(names.join(QStringLiteral(", ")),
             QFileInfo(filesWithNewDefaultBeside.first()).absolutePath());
}

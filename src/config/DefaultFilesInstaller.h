// Installs the default configuration files from the application package into the support
// folder at launch, keeping the user's edits through upgrades: a file still equal to the default
// last installed takes the new default, an edited file stays in effect and a changed default is
// put beside it as "<name>_new". Only contents decide, never file dates. Something other than a
// regular file where a file belongs is left as it is and named.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class InstalledDefaults;

class DefaultFilesInstaller
{
public:
    // What installing one default file did.
    enum class Outcome
    {
        UpToDate,
        Installed,
        Updated,
        KeptEdits,
        PutNewDefaultBeside,
        // Something stands where the file belongs that is not a regular file to read.
        Skipped,
        Failed
    };

    // packageFolder is the application package: share/quillfen_brevant beside bin/.
    explicit DefaultFilesInstaller(const QString &packageFolder);

    // Installs each of the four configuration files the package holds, after clearing what an
    // interrupted launch of an earlier version left behind; returns the support folder, or
    // nothing when there is no support folder path.
    std::optional<QString> copyDefaultsFromBundleDirectory();

    // The installed files kept in effect this launch while a different default was put beside
    // each of them, for the window to announce.
    const QStringList &filesWithNewDefaultBeside() const { return mFilesWithNewDefaultBeside; }

    // The files of the support folder left alone this launch, the record of fingerprints among
    // them, for the window to name.
    const QStringList &skippedFiles() const { return mSkippedFiles; }

    // Installs one package file into folderPath by the rule above, recording its fingerprint.
    static Outcome copyBundleResource(const QString &resourcePath, const QString &folderPath);

    // Where a default is put when the user's file stays in effect.
    static QString newDefaultPath(const QString &installed);

    // One sentence for the window about files kept with a new default beside them.
    static QString announcement(const QStringList &filesWithNewDefaultBeside);

private:
    static Outcome install(const QString &resourcePath, const QString &folderPath,
                           InstalledDefaults &record);

    QString mPackageFolder;
    QStringList mFilesWithNewDefaultBeside;
    QStringList mSkippedFiles;
};

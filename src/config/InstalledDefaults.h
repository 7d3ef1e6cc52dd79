// The fingerprints of the default configuration files as they were last installed, kept in the
// support folder in md5sum's format, so that an upgrade can tell the user's edits from a default
// nobody touched without trusting file dates.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

class InstalledDefaults
{
public:
    // Reads the record in folder; a missing record is an empty one, a damaged line is logged
    // and skipped. Something other than a regular file in its place is logged and skipped
    // whole: the record is then empty and is never written over it.
    explicit InstalledDefaults(const QString &folder);

    const QString &path() const { return mPath; }
    bool isSkipped() const { return mSkipped; }

    static QByteArray fingerprintOf(const QByteArray &contents);

    // The fingerprint of the default last installed under fileName, if one was recorded.
    std::optional<QByteArray> fingerprint(const QString &fileName) const;
    void record(const QString &fileName, const QByteArray &fingerprint);

    // Writes the record whole or not at all, when something new was recorded; logs and returns
    // false on failure. A skipped record is not written.
    bool save();

    static QString recordFileName();

private:
    QString mPath;
    QMap<QString, QByteArray> mFingerprints;
    bool mChanged = false;
    bool mSkipped = false;
};

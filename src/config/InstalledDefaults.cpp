/*
 * Keeps a map from file names to MD5 fingerprints, loaded from a text record at construction and
 * written back by save. The constructor parses each line as 32 lowercase hex digits, two spaces
 * and a name, and it logs and drops any other line. record marks the map changed only when a
 * fingerprint differs. save rewrites the whole record through QSaveFile, and only when the map
 * changed and the file was not refused.
 */
#include "InstalledDefaults.h"

#include "Log.h"
#include "PathOperations.h"
#include "RegularFileReader.h"

#include <QCryptographicHash>
#include <QSaveFile>

#include <algorithm>

namespace {

// "<32 hex digits>  <file name>", as md5sum writes it, so the record can be checked by hand.
constexpr qsizetype kHexLength = 32;
const QByteArray kSeparator = QByteArrayLiteral("  ");

// Only lowercase digits pass, so a line written with uppercase hex counts as damaged; toHex in
// save writes lowercase, so saved records always read back.
bool isHexFingerprint(const QByteArray &text)
{
    if (text.size() != kHexLength)
        return false;
    return std::all_of(text.cbegin(), text.cend(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

InstalledDefaults::InstalledDefaults(const QString &folder)
    : mPath(appendingPathComponent(folder, recordFileName()))
{
    RegularFileReader file(mPath);
    // A missing record leaves the map empty with mSkipped false, so save may create the file.
    if (file.refusal() == RegularFileReader::Refusal::Missing)
        return;
    const std::optional<QByteArray> contents = file.readAll();
    // Any other refusal marks the record skipped, so save never replaces what stands at mPath.
    if (!contents) {
        logLine(file.refusalLine());
        mSkipped = true;
        return;
    }
    const QList<QByteArray> lines = contents->split('\n');
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        // For 32 hex digits, two spaces and "a.conf", hex takes bytes 0–31, the separator check
        // reads bytes 32–33 and the name starts at byte 34; a shorter line yields an empty name
        // and is rejected.
        const QByteArray hex = line.left(kHexLength);
        const QByteArray name = line.mid(kHexLength + kSeparator.size());
        if (isHexFingerprint(hex) && line.mid(kHexLength, kSeparator.size()) == kSeparator &&
            !name.isEmpty())
            mFingerprints.insert(QString::fromUtf8(name), QByteArray::fromHex(hex));
        else
            logLine(QStringLiteral("Ignored a damaged line in ") + mPath);
    }
}

QByteArray InstalledDefaults::fingerprintOf(const QByteArray &contents)
{
    return QCryptographicHash::hash(contents, QCryptographicHash::Md5);
}

std::optional<QByteArray> InstalledDefaults::fingerprint(const QString &fileName) const
{
    const auto found = mFingerprints.constFind(fileName);
    if (found == mFingerprints.cend())
        return std::nullopt;
    return *found;
}

void InstalledDefaults::record(const QString &fileName, const QByteArray &fingerprint)
{
    // value yields an empty array for an unknown name, so recording an empty fingerprint for a new
    // name changes nothing.
    if (mFingerprints.value(fileName) == fingerprint)
        return;
    mFingerprints.insert(fileName, fingerprint);
    mChanged = true;
}

bool InstalledDefaults::save()
{
    // Whatever stands where the record belongs is the user's to sort out; writing the record
    // would replace it.
    if (mSkipped)
        return false;
    if (!mChanged)
        return true;
    QByteArray text;
    // QMap iterates in key order, so the record is written sorted by name.
    for (auto entry = mFingerprints.cbegin(); entry != mFingerprints.cend(); ++entry)
        text += entry.value().toHex() + kSeparator + entry.key().toUtf8() + '\n';
    QSaveFile file(mPath);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit()) {
        // Cleared only after commit succeeds, so a failed save is retried on the next call.
        mChanged = false;
        return true;
    }
    logLine(QStringLiteral("Could not record the installed defaults in ") + mPath +
            QStringLiteral(": ") + file.errorString());
    return false;
}

QString InstalledDefaults::recordFileName()
{
    return QStringLiteral(".installed-defaults.md5");
}

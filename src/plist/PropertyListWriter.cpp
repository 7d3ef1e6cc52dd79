/*
 * Builds a libplist tree from a dictionary and saves it to path through a QSaveFile, so the file
 * is replaced whole or not at all. writeRoot takes ownership of the tree and first reads what
 * stands at path, both to choose binary or XML and to refuse anything that is not a readable
 * regular file; only then does it encode and commit.
 */
#include "PropertyListWriter.h"

#include "Log.h"
#include "PlistBuffer.h"
#include "RegularFileReader.h"

#include <QSaveFile>

#include <memory>
#include <optional>
#include <plist/plist.h>

namespace {

// Lets unique_ptr free a tree with libplist's own function.
struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;

plist_t stringDictionaryNode(const StringDictionary &dictionary)
{
    // The caller owns the returned tree; each string node set into it becomes part of it and is
    // freed with it.
    plist_t node = plist_new_dict();
    for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry)
        plist_dict_set_item(node, entry.key().toUtf8().constData(),
                            plist_new_string(entry.value().toUtf8().constData()));
    return node;
}

QByteArray encoded(plist_t root, bool binary)
{
    char *bytes = nullptr;
    uint32_t length = 0;
    if (binary)
        plist_to_bin(root, &bytes, &length);
    else
        plist_to_xml(root, &bytes, &length);
    // bytes stays null if the encoder wrote nothing, which gives an empty array that writeRoot
    // refuses to save.
    QByteArray result(bytes, bytes ? qsizetype(length) : 0);
    freePlistBuffer(bytes);
    return result;
}

bool writeRoot(const QString &path, plist_t root)
{
    // Owns root from here, so every return below frees the tree.
    const PlistNode owner(root);
    RegularFileReader current(path);
    std::optional<QByteArray> earlier;
    // A missing file is simply written as XML; anything else that stands at path must be read
    // first.
    if (current.refusal() != RegularFileReader::Refusal::Missing) {
        earlier = current.readAll();
        // Whatever stands there that is no regular file to read is the user's; saving would
        // replace it.
        if (!earlier) {
            logLine(QStringLiteral("Could not write ") + path + QStringLiteral(": it ") +
                    current.reason());
            return false;
        }
    }
    // Only a file that already starts with the binary signature stays binary; a new file or an XML
    // one is written as XML.
    const bool binary = earlier && earlier->startsWith(QByteArrayLiteral("bplist00"));
    const QByteArray contents = encoded(root, binary);
    QSaveFile file(path);
    // Empty contents count as a failure, so an encoding that produced nothing never replaces the
    // file; commit puts the new file in place only after the full write.
    if (!contents.isEmpty() && file.open(QIODevice::WriteOnly) &&
        file.write(contents) == contents.size() && file.commit())
        return true;
    logLine(QStringLiteral("Could not write ") + path + QStringLiteral(": ") + file.errorString());
    return false;
}

} // namespace

bool writeStringDictionary(const QString &path, const StringDictionary &dictionary)
{
    return writeRoot(path, stringDictionaryNode(dictionary));
}

bool writeJiraUsersDictionary(const QString &path, const JiraUsersDictionary &dictionary)
{
    // Each group becomes a nested dictionary under its name, so freeing the root in writeRoot
    // frees every group with it.
    plist_t root = plist_new_dict();
    for (auto group = dictionary.cbegin(); group != dictionary.cend(); ++group)
        plist_dict_set_item(root, group.key().toUtf8().constData(),
                            stringDictionaryNode(group.value()));
    return writeRoot(path, root);
}

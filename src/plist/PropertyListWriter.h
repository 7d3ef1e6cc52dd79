// Writes the configuration dictionaries back to their property-list files, in the form the file
// has (binary stays binary, anything else is written as XML), whole or not at all.
#pragma once

#include <QMap>
#include <QString>

using StringDictionary = QMap<QString, QString>;
using JiraUsersDictionary = QMap<QString, StringDictionary>;

// Each logs what kept it from writing and returns false; the earlier file is then unchanged.
// Something other than a regular file to read at path is never written over.
bool writeStringDictionary(const QString &path, const StringDictionary &dictionary);
bool writeJiraUsersDictionary(const QString &path, const JiraUsersDictionary &dictionary);

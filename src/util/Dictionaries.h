// The value types that the configuration files and the model share. "None" is kept apart from an
// empty string with std::optional: std::nullopt is none, an engaged empty QString is an empty name.
#pragma once

#include <QMap>
#include <QString>

#include <optional>

using OptionalString = std::optional<QString>;
using StringDictionary = QMap<QString, QString>;
using JiraUsersDictionary = QMap<QString, StringDictionary>;

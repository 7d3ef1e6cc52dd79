// Keeps an export as the export file off the main thread, one export at a time in the order they
// arrived, and hands the outcome back on the thread of a context object.
#pragma once

#include "ExportFile.h"

#include <QObject>

#include <functional>

class ExportSaver final
{
public:
    using Then = std::function<void(const ExportFile::Stored &)>;

    // Stores data with writer (the file system when empty), or only passes an empty outcome
    // through when save is false, then runs then on context's thread unless context is gone by
    // then. The file work holds nothing of the context's.
    static void store(const QByteArray &data, bool save, const ExportFile::Writer &writer,
                      QObject *context, Then then);
};

// Keeps an export as the export file off the main thread, one export at a time in the order they
// arrived, and hands the outcome back on the thread of a context object.
#pragma once

#include "ExportFile.h"

#include <QObject>

#include <functional>

class ExportSaver final
{
public:
    struct Saved
    {
        ExportFile::Stored file;
        // The issues the export holds, for the status line.
        qsizetype issues = 0;
    };
    using Then = std::function<void(const Saved &)>;

    // Stores data with writer (the file system when empty), or only passes an empty outcome
    // through when save is false, counts its issues either way, then runs then on context's
    // thread unless context is gone by then. The file work holds nothing of the context's.
    static void store(const QByteArray &data, bool save, const ExportFile::Writer &writer,
                      QObject *context, Then then);
};

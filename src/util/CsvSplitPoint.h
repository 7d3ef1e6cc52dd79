// Where a record likely begins in CSV text read from an arbitrary byte, so that two threads can
// each read part of one large export. Whether a byte lies inside quotes depends on every quote
// before it; the guess reads only what follows, from how well-formed CSV places its quotes, and
// the reader of the part before must confirm it (a record of its own begins there).
#pragma once

#include <QByteArrayView>
#include <QString>

class CsvSplitPoint
{
public:
    // The offset in text of the first record start after text's first byte, on the guess of
    // whether that byte lies inside quotes; -1 when text holds none for certain (no line end
    // outside quotes, or a CR as its last byte, which an LF may follow).
    static qsizetype likelyRecordStart(QByteArrayView text);
    // The same for the file's bytes from `from` on, looked for in a window of them: the offset
    // in the file before its end, or -1.
    static qint64 likelyRecordStartInFile(const QString &path, qint64 from);

    // Whether text's first byte likely lies inside quotes: a quote after a character of a field
    // closes a quoted stretch, a quote after a separator and before a character opens one. With
    // no such quote in text, outside.
    static bool likelyInsideQuotesAt(QByteArrayView text);
};

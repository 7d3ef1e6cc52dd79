#include "CsvSplitPoint.h"

#include <QFile>

namespace {

// How far after the byte asked for a record's start is looked for.
constexpr qsizetype kWindow = qsizetype(1) << 18;

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// What may stand next to a quote that opens or closes a quoted stretch.
bool isSeparator(char c)
{
    return c == ',' || isLineEnd(c);
}

enum class QuoteRole
{
    Unclear,
    Opens,
    Closes
};

// In a well-formed export a quote inside a quoted stretch is doubled, so a quote after a
// field's character ends the stretch, and one between a separator and a field's character
// begins one. Next to another quote or between two separators it could be either.
QuoteRole roleOf(char before, char after)
{
    if (before != '"' && !isSeparator(before))
        return QuoteRole::Closes;
    if (isSeparator(before) && after != '"' && !isSeparator(after))
        return QuoteRole::Opens;
    return QuoteRole::Unclear;
}

} // namespace

bool CsvSplitPoint::likelyInsideQuotesAt(QByteArrayView text)
{
    // Quotes passed before the first whose role is clear, each flipping the state; the first
    // byte's role cannot be told without the byte before it.
    bool flipped = !text.isEmpty() && text.front() == '"';
    for (qsizetype at = 1; at + 1 < text.size(); ++at) {
        if (text[at] != '"')
            continue;
        const QuoteRole role = roleOf(text[at - 1], text[at + 1]);
        if (role != QuoteRole::Unclear)
            return (role == QuoteRole::Closes) != flipped;
        flipped = !flipped;
    }
    return false;
}

qsizetype CsvSplitPoint::likelyRecordStart(QByteArrayView text)
{
    // The first byte's own quote, if it is one, flips the state after it like any other.
    bool inside = likelyInsideQuotesAt(text);
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"')
            inside = !inside;
        if (inside || !isLineEnd(c))
            continue;
        if (c == '\n')
            return at + 1;
        if (at + 1 >= text.size())
            return -1;
        return text[at + 1] == '\n' ? at + 2 : at + 1;
    }
    return -1;
}

qint64 CsvSplitPoint::likelyRecordStartInFile(const QString &path, qint64 from)
{
    QFile file(path);
    QByteArray window(kWindow, Qt::Uninitialized);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return -1;
    const qint64 got = file.read(window.data(), window.size());
    if (got <= 0)
        return -1;
    const qsizetype start = likelyRecordStart(QByteArrayView(window).first(got));
    return start < 0 || from + start >= file.size() ? -1 : from + start;
}

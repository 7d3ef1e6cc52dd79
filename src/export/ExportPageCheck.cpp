/*
 * Checks each fetched page of an export before it may count as part of one. firstPageOf takes two
 * things from page 1: the title of its issue-key column and how its last record ends. problem
 * tests each body in a fixed order: a web page, an open quote, a short last record, a missing
 * header, and then, for a later page only, page 1's line end and key title. Several failures share
 * a message, so the order only decides which one is found first.
 */
#include "ExportPageCheck.h"

#include "CsvScanner.h"
#include "FetchedResponse.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ExportPageCheck", text);
}

// "\r\n" is tested before '\n' and '\r', so a CRLF ending is not taken for LF or CR. A body whose
// last byte belongs to a field gets an empty line end.
QByteArray lineEndOf(QByteArrayView body)
{
    if (body.endsWith("\r\n"))
        return QByteArrayLiteral("\r\n");
    if (body.endsWith('\n'))
        return QByteArrayLiteral("\n");
    if (body.endsWith('\r'))
        return QByteArrayLiteral("\r");
    return {};
}

// A project key (a letter, then letters, digits or underscores, as Jira's key patterns allow), a
// hyphen and a number: "ABC-123".
bool isIssueKey(QByteArrayView text)
{
    // The last hyphen splits the text, so "A-B-12" fails: its key part "A-B" holds a hyphen. At
    // least one character must stand on each side of the hyphen.
    const qsizetype hyphen = text.lastIndexOf('-');
    if (hyphen < 1 || hyphen == text.size() - 1 || !std::isalpha(static_cast<uchar>(text[0])))
        return false;
    const auto all = [](QByteArrayView part, auto test) {
        return std::all_of(part.begin(), part.end(),
                           [&](char c) { return test(static_cast<uchar>(c)); });
    };
    return all(text.first(hyphen), [](uchar c) { return std::isalnum(c) || c == '_'; }) &&
           all(text.sliced(hyphen + 1), [](uchar c) { return std::isdigit(c); });
}

// The first column that holds an issue key in every record, as the key column does whatever
// language its title is in; the first title when no column does.
QByteArray keyTitleOf(QByteArrayView text)
{
    CsvScanner scanner(text);
    CsvFields header;
    if (!scanner.nextRecord(header) || header.empty())
        return {};
    // A column loses its candidacy at the first non-blank record whose field there is missing or
    // no key. For example, header "Summary,Key" and record "Fix,ABC-1" give "Key". With no
    // records, every column stays a candidate and the first title wins.
    std::vector<bool> holdsKeys(header.size(), true);
    CsvFields fields;
    while (scanner.nextRecord(fields)) {
        if (CsvScanner::isBlank(fields))
            continue;
        for (size_t column = 0; column < holdsKeys.size(); ++column) {
            if (holdsKeys[column])
                holdsKeys[column] =
                    column < fields.size() && isIssueKey(CsvScanner::fieldText(fields[column]));
        }
    }
    const auto keys = std::find(holdsKeys.cbegin(), holdsKeys.cend(), true);
    const size_t column = keys == holdsKeys.cend() ? 0 : size_t(keys - holdsKeys.cbegin());
    return CsvScanner::fieldText(header[column]);
}

bool holdsTitle(const CsvFields &titles, const QByteArray &title)
{
    return std::any_of(titles.cbegin(), titles.cend(),
                       [&](QByteArrayView field) { return CsvScanner::fieldText(field) == title; });
}

// The header and the field count of the last record that holds text.
struct Shape
{
    CsvFields header;
    qsizetype lastRecordFields = -1;
};

Shape shapeOf(QByteArrayView text)
{
    Shape shape;
    CsvScanner scanner(text);
    CsvFields fields;
    // The first record is the header even when blank. Later blank records are skipped, so a
    // trailing empty line is never the last record; without a record of text, lastRecordFields
    // stays -1.
    bool first = true;
    while (scanner.nextRecord(fields)) {
        if (first) {
            shape.header = fields;
            first = false;
        } else if (!CsvScanner::isBlank(fields)) {
            shape.lastRecordFields = static_cast<qsizetype>(fields.size());
        }
    }
    return shape;
}

} // namespace

namespace ExportPageCheck {

FirstPage firstPageOf(QByteArrayView page)
{
    return {keyTitleOf(CsvScanner::withoutByteOrderMark(page)), lineEndOf(page)};
}

std::optional<QString> transportProblem(const FetchedResponse &response)
{
    // A negative announced length means none was given, and nothing is checked.
    if (response.announcedLength >= 0 && response.body.size() != response.announcedLength)
        return tr("stopped after %1 of the %2 bytes Jira announced")
            .arg(QString::number(response.body.size()), QString::number(response.announcedLength));
    return std::nullopt;
}

bool isWebPage(QByteArrayView body)
{
    QByteArrayView text = CsvScanner::withoutByteOrderMark(body).trimmed();
    if (!text.startsWith('<'))
        return false;
    // Only the first 1024 bytes are lowered and searched.
    const QByteArray start =
        text.first(std::min<qsizetype>(text.size(), 1024)).toByteArray().toLower();
    for (const char *tag : {"<!doctype", "<html", "<head", "<body", "<?xml", "<meta", "<script"}) {
        if (start.contains(tag))
            return true;
    }
    return false;
}

std::optional<QString> problem(QByteArrayView body, const FirstPage *firstPage)
{
    if (isWebPage(body))
        return tr("is a web page, not CSV (was the session signed out?)");
    if (CsvScanner::endsInsideQuotes(body))
        return tr("ended in the middle of a record");
    const Shape shape = shapeOf(CsvScanner::withoutByteOrderMark(body));
    // For example, a five-title header with a last record of three fields means the body stopped
    // inside a record. Extra fields pass.
    if (shape.lastRecordFields >= 0 &&
        shape.lastRecordFields < static_cast<qsizetype>(shape.header.size()))
        return tr("ended in the middle of a record");
    if (CsvScanner::isBlank(shape.header) && shape.lastRecordFields >= 0)
        return tr("has no header line");
    if (!firstPage)
        return std::nullopt;
    // When page 1 had no line end, a later page's ending is not compared.
    if (!firstPage->lineEnd.isEmpty() && lineEndOf(body) != firstPage->lineEnd)
        return tr("ended in the middle of a record");
    // Other repeated columns than page 1's are Jira's way; a page without the key column is
    // another export's.
    if (!holdsTitle(shape.header, firstPage->keyTitle))
        return tr("has other columns than page 1");
    return std::nullopt;
}

} // namespace ExportPageCheck

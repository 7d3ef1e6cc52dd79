#include "ExportPageCheck.h"

#include "CsvScanner.h"
#include "FetchedResponse.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ExportPageCheck", text);
}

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

QSet<QByteArray> titleSet(const CsvFields &titles)
{
    QSet<QByteArray> set;
    for (const QByteArrayView title : titles)
        set.insert(CsvScanner::fieldText(title));
    return set;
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
    const Shape shape = shapeOf(CsvScanner::withoutByteOrderMark(page));
    return {titleSet(shape.header), lineEndOf(page)};
}

std::optional<QString> transportProblem(const FetchedResponse &response)
{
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
    if (shape.lastRecordFields >= 0 &&
        shape.lastRecordFields < static_cast<qsizetype>(shape.header.size()))
        return tr("ended in the middle of a record");
    if (!firstPage)
        return std::nullopt;
    if (!firstPage->lineEnd.isEmpty() && lineEndOf(body) != firstPage->lineEnd)
        return tr("ended in the middle of a record");
    if (titleSet(shape.header) != firstPage->titles)
        return tr("has other columns than page 1");
    return std::nullopt;
}

} // namespace ExportPageCheck

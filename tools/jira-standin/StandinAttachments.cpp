#include "StandinAttachments.h"

#include <QUrl>

#include <cstddef>

namespace {

// A 1 x 1 picture, a one-page document and an archive of one file: real files of their kinds, so
// that whatever opens them takes them.
const char kPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00"
    "\x01"
    "\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\x60\x77\x5f"
    "\x06"
    "\x00\x01\x4d\x00\xf5\x75\x3c\xd1\xee\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
const char kZip[] = "\x50\x4b\x03\x04\x14\x00\x00\x00\x00\x00\xe0\x49\x26\x50\x59\xbd\x07\x20\x1b"
                    "\x00\x00\x00\x1b\x00"
                    "\x00\x00\x0a\x00\x00\x00\x72\x65\x61\x64\x6d\x65\x2e\x74\x78\x74\x4c\x6f\x67"
                    "\x73\x20\x6f\x66\x20"
                    "\x74\x68\x65\x20\x73\x70\x72\x69\x6e\x74\x20\x72\x65\x76\x69\x65\x77\x2e\x0a"
                    "\x50\x4b\x01\x02\x14"
                    "\x03\x14\x00\x00\x00\x00\x00\xe0\x49\x26\x50\x59\xbd\x07\x20\x1b\x00\x00\x00"
                    "\x1b\x00\x00\x00\x0a"
                    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x01\x00\x00\x00\x00\x72\x65"
                    "\x61\x64\x6d\x65\x2e"
                    "\x74\x78\x74\x50\x4b\x05\x06\x00\x00\x00\x00\x01\x00\x01\x00\x38\x00\x00\x00"
                    "\x43\x00\x00\x00\x00"
                    "\x00";
const char kPdf[] = R"(%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>
endobj
xref
0 4
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
trailer
<< /Size 4 /Root 1 0 R >>
startxref
186
%%EOF
)";

const char kNotes[] = "Retro notes\nKeep the daily stand-up under 15 minutes.\n";
// A spreadsheet a user attached by hand: a CSV, and one with the columns an export has, but no
// export.
const char kEstimates[] = "Issue key,Created,Resolved\r\n"
                          "XYZ-1,01/Jan/20 9:00 AM,02/Jan/20 9:00 AM\r\n"
                          "XYZ-2,03/Jan/20 9:00 AM,30/Jan/20 9:00 AM\r\n";

// Uses the array's length N rather than the first zero byte, so binary literals with embedded
// zeros keep every byte. N - 1 drops only the terminating NUL the compiler adds to a string
// literal.
template<std::size_t N> QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

// Ids run 10001 to 10006 in list order, and that order is the order ofIssue returns them in. The
// content types are sent as given; notes.txt carries a charset parameter and the others carry
// none.
QList<StandinAttachments::Attachment> attachments()
{
    const QString issue = QStringLiteral("ABC-101");
    return {
        {10001, issue, QStringLiteral("burndown.png"), "image/png", bytes(kPng)},
        {10002, issue, QStringLiteral("release notes.pdf"), "application/pdf", bytes(kPdf)},
        {10003, issue, QStringLiteral("logs.zip"), "application/zip", bytes(kZip)},
        {10004, issue, QStringLiteral("firmware.bin"), "application/octet-stream",
         QByteArray::fromHex("00ff7f454c4602010100deadbeef0d0a1a0a")},
        {10005, issue, QStringLiteral("estimates.csv"), "text/csv", bytes(kEstimates)},
        {10006, issue, QStringLiteral("notes.txt"), "text/plain; charset=utf-8", bytes(kNotes)}};
}

} // namespace

namespace StandinAttachments {

QList<Attachment> all()
{
    return attachments();
}

// Compares the key exactly and case-sensitively, so "abc-101" finds nothing. Any other key gives
// an empty list, never an error.
QList<Attachment> ofIssue(const QString &key)
{
    QList<Attachment> found;
    for (const Attachment &attachment : attachments()) {
        if (attachment.issueKey == key)
            found.append(attachment);
    }
    return found;
}

// Returns the first attachment with the id, or nullopt when none has it, for example 10007.
std::optional<Attachment> withId(int id)
{
    for (const Attachment &attachment : attachments()) {
        if (attachment.id == id)
            return attachment;
    }
    return std::nullopt;
}

// Matches the whole file name exactly, for example "release notes.pdf" with its space, and returns
// the first such attachment.
std::optional<Attachment> named(const QString &fileName)
{
    for (const Attachment &attachment : attachments()) {
        if (attachment.fileName == fileName)
            return attachment;
    }
    return std::nullopt;
}

QString path(const Attachment &attachment)
{
    // Example: id 10002 with "release notes.pdf" gives
    // "/secure/attachment/10002/release%20notes.pdf", since toPercentEncoding turns the space into
    // %20.
    return QStringLiteral("/secure/attachment/%1/%2")
        .arg(attachment.id)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(attachment.fileName)));
}

} // namespace StandinAttachments

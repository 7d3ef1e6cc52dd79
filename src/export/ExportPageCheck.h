// Whether a fetched page of an export is whole: Jira's answer, cut short by a dropped connection
// or replaced by a sign-in page, must never pass for (part of) an export.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

struct FetchedResponse;

namespace ExportPageCheck {

// What the first page of an export sets for the pages after it. Jira builds each page's header
// from that page's issues alone: a repeated column ("Sprint", "Labels", "Comment", an issue link)
// stands as often as the page needs and not at all when no issue of the page has a value. So a
// later page is held only to the column every issue has, its key.
struct FirstPage
{
    // The title of the first page's issue-key column as that page wrote it, since exports come
    // in the user's language; the first title when no column holds keys alone.
    QByteArray keyTitle;
    // How the first page's last record ends: "\r\n", "\n", "\r", or empty for no line end.
    QByteArray lineEnd;
};

FirstPage firstPageOf(QByteArrayView page);

// Why the arrived body is not what the server announced, in words that follow "Page N of the
// export": the transport failed to deliver every byte. Nothing when it is whole.
std::optional<QString> transportProblem(const FetchedResponse &response);

// Why a non-empty body is no whole page of an export, in words that follow "Page N of the
// export"; nothing when it is. A later page must have a header holding the first page's key
// title, and end as the first page does.
std::optional<QString> problem(QByteArrayView body, const FirstPage *firstPage = nullptr);

// The body looks like a web page, whatever type the server gave it.
bool isWebPage(QByteArrayView body);

} // namespace ExportPageCheck

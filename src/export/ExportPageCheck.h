// Whether a fetched page of an export is whole: Jira's answer, cut short by a dropped connection
// or replaced by a sign-in page, must never pass for (part of) an export.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>

#include <optional>

struct FetchedResponse;

namespace ExportPageCheck {

// What the first page of an export sets for the pages after it.
struct FirstPage
{
    // Each title once: later pages repeat a title as often as their own issues need.
    QSet<QByteArray> titles;
    // How the first page's last record ends: "\r\n", "\n", "\r", or empty for no line end.
    QByteArray lineEnd;
};

FirstPage firstPageOf(QByteArrayView page);

// Why the arrived body is not what the server announced, in words that follow "Page N of the
// export": the transport failed to deliver every byte. Nothing when it is whole.
std::optional<QString> transportProblem(const FetchedResponse &response);

// Why a non-empty body is no whole page of an export, in words that follow "Page N of the
// export"; nothing when it is. A later page is held to the first page's titles and line end.
std::optional<QString> problem(QByteArrayView body, const FirstPage *firstPage = nullptr);

// The body looks like a web page, whatever type the server gave it.
bool isWebPage(QByteArrayView body);

} // namespace ExportPageCheck

// What an export says about a sprint: how long its issues took, from "Created" to the column after
// it, counted as the work-days formula counts them.
#pragma once

#include "SpanStatistics.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One issue of the export, as the report lists it. Its key and summary are kept one after the other
// in one of the report's few blocks of text, so that an export of a million issues costs no
// million allocations.
struct ReportIssue
{
    enum class Span : quint8
    {
        Days,
        // No end date yet: the issue is still open.
        Open,
        // A start or an end that is no date, or an end before the start.
        Unusable
    };

    // Where its key begins in its block of text.
    quint32 textAt = 0;
    quint16 keySize = 0;
    quint16 summarySize = 0;
    qint32 days = 0;
    Span span = Span::Unusable;
    // Which of the report's blocks of text holds its key and summary.
    quint16 textBlock = 0;

    bool operator==(const ReportIssue &) const = default;
};
// A report keeps one for each of up to millions of issues.
static_assert(sizeof(ReportIssue) == 16);

// A bar of the histogram: how many issues took from `from` to `to` days, both included.
struct HistogramBin
{
    qint64 from = 0;
    qint64 to = 0;
    qsizetype issues = 0;

    bool operator==(const HistogramBin &) const = default;
};

struct SprintReport
{
    // The most bytes of a key's or summary's text kept; Jira's summaries hold at most 255
    // characters.
    static constexpr qsizetype kLongestText = 1024;

    enum class Outcome
    {
        Ready,
        Unreadable,
        Empty,
        NoCreatedColumn,
        NoColumnAfterCreated
    };

    Outcome outcome = Outcome::Empty;
    // Why the file could not be read, for Unreadable.
    QString readError;
    QString startTitle;
    QString endTitle;
    qsizetype issues = 0;
    qsizetype done = 0;
    qsizetype open = 0;
    qsizetype unusable = 0;
    QList<ReportIssue> rows;
    // The rows' keys and summaries, one after the other in a block for each part of the export
    // read on its own, so that joining the parts moves each block whole; a text longer than a
    // summary can be is cut short (see kLongestText), so that a huge field costs the window
    // nothing.
    QList<QByteArray> rowTexts;
    // The rows as the report lists them first: slowest first, open issues and those without a
    // span last, ties in the export's order.
    QList<qint32> slowestFirst;
    std::optional<SpanStatistics> statistics;
    QList<HistogramBin> histogram;
    // How the dates were read where the export left it open, and what could not be read, in the
    // user's words.
    QStringList notes;
    // The sprint the export was taken for, as day texts.
    QString sprintStart;
    QString sprintEnd;

    QByteArrayView key(const ReportIssue &issue) const
    {
        return QByteArrayView(rowTexts.at(issue.textBlock)).sliced(issue.textAt, issue.keySize);
    }
    QByteArrayView summary(const ReportIssue &issue) const
    {
        return QByteArrayView(rowTexts.at(issue.textBlock))
            .sliced(issue.textAt + issue.keySize, issue.summarySize);
    }

    // Every figure, list and text alike; rows alike when they show the same, whichever block
    // holds their texts.
    bool operator==(const SprintReport &other) const;

    // "Days from Created to Resolved".
    QString spanTitle() const;
    // What keeps the report from measuring anything, in the user's words; empty when Ready.
    QString problem() const;
    // Sprint start, end, issues, done, median, 85th percentile and maximum, separated by tabs,
    // for the sprint's row in a spreadsheet; numbers with the locale's decimal point.
    QString summaryLine() const;
};

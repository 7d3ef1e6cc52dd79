/*
 * Compares, describes and summarises a SprintReport. Equality checks every figure through one
 * tuple and the rows by what they show. problem() turns the outcome into a message for the user.
 * summaryLine() lays out one tab-separated spreadsheet row, writing fractions the way a
 * spreadsheet would.
 */
#include "SprintReport.h"

#include <QCoreApplication>
#include <QLocale>

#include <tuple>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SprintReport", text);
}

// As a spreadsheet shows a number: up to fifteen significant digits, no group separators.
QString spreadsheetNumber(double value)
{
    // With 'g' and precision 15, 2.5 comes out as "2.5" in an English locale and "2,5" in a German
    // one, and 12345 as "12345" since group separators are off.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

// Every member but the rows and their texts.
auto figuresOf(const SprintReport &report)
{
    // rowTexts is left out because the same texts may lie in other blocks at other offsets; rows
    // are compared through key() and summary() instead.
    return std::tie(report.outcome, report.readError, report.startTitle, report.endTitle,
                    report.issues, report.done, report.open, report.unusable, report.slowestFirst,
                    report.statistics, report.histogram, report.notes, report.sprintStart,
                    report.sprintEnd);
}

} // namespace

bool SprintReport::operator==(const SprintReport &other) const
{
    if (figuresOf(*this) != figuresOf(other) || rows.size() != other.rows.size())
        return false;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const ReportIssue &issue = rows[row];
        const ReportIssue &otherIssue = other.rows[row];
        if (issue.days != otherIssue.days || issue.span != otherIssue.span ||
            key(issue) != other.key(otherIssue) || summary(issue) != other.summary(otherIssue))
            return false;
    }
    return true;
}

QString SprintReport::spanTitle() const
{
    return tr("Days from %1 to %2").arg(startTitle, endTitle);
}

QString SprintReport::problem() const
{
    switch (outcome) {
    case Outcome::Ready:
        return {};
    case Outcome::Unreadable:
        return tr("The export could not be read: %1").arg(readError);
    case Outcome::Empty:
        return tr("The export is empty: it has no header line.");
    case Outcome::NoCreatedColumn:
        return tr("The export has no \"Created\" column, so there is no span to measure.");
    case Outcome::NoColumnAfterCreated:
        return tr("\"Created\" is the export's last column, so there is no end date to measure "
                  "to.");
    }
    // Reached only for a value outside the enum.
    return {};
}

QString SprintReport::summaryLine() const
{
    QStringList fields{sprintStart, sprintEnd, QString::number(issues), QString::number(done)};
    if (statistics) {
        fields << spreadsheetNumber(statistics->median)
               << spreadsheetNumber(statistics->percentile85)
               << QString::number(statistics->maximum);
    } else {
        // Three empty fields keep the line at seven columns when there are no statistics.
        fields << QString() << QString() << QString();
    }
    return fields.join(u'\t');
}

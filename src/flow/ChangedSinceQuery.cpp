/*
 * Splits a JQL query at its first ORDER BY outside quoted text, puts the filter part in
 * parentheses, joins it with AND to an updated-since condition, and then adds the sorting back at
 * the end.
 */
#include "ChangedSinceQuery.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

// One day in milliseconds. It is taken off the mark before the mark is formatted.
constexpr qint64 kMarginMsecs = 24 * 60 * 60 * 1000;

// Where the query's ORDER BY starts, outside quoted text; the size of the query if it has none.
qsizetype orderByStart(const QString &jql)
{
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    QChar quote;
    // Walks the query one character at a time and remembers the open quote. Inside a quote a
    // backslash skips the next character, so an escaped quote does not close it.
    for (qsizetype i = 0; i < jql.size(); ++i) {
        const QChar c = jql.at(i);
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (orderBy
                       .match(jql, i, QRegularExpression::NormalMatch,
                              QRegularExpression::AnchorAtOffsetMatchOption)
                       .hasMatch()) {
            return i;
        }
    }
    return jql.size();
}

} // namespace

QString changedSinceQuery(const QString &jql, qint64 sinceMsecs)
{
    const qsizetype order = orderByStart(jql);
    const QString clause = jql.first(order).trimmed();
    const QString sorting = jql.mid(order).trimmed();
    // Formatted in UTC to the minute, with no seconds.
    const QString since =
        QDateTime::fromMSecsSinceEpoch(sinceMsecs - kMarginMsecs, QTimeZone::utc())
            .toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    QString query = QStringLiteral("updated >= \"%1\"").arg(since);
    // An empty filter leaves only the date condition. "project = X ORDER BY key" becomes "(project
    // = X) AND updated >= "…" ORDER BY key". The parentheses stop an OR in the filter from
    // escaping the AND.
    if (!clause.isEmpty())
        query = QStringLiteral("(%1) AND %2").arg(clause, query);
    if (!sorting.isEmpty())
        query += QLatin1Char(' ') + sorting;
    return query;
}

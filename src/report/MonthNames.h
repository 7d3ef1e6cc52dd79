// The names of the months in every language Qt's locale data (CLDR) know, for reading dates that
// Jira wrote in its user's language.
#pragma once

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

class MonthNames
{
public:
    // How one locale reads a column's month names.
    struct Choice
    {
        QLocale locale;
        // The month (1 to 12) of each name, in the order given.
        QList<int> months;
        // When the preferred locale could not read them: other languages that read every name
        // too, but as other months.
        QStringList otherReadings;
    };

    // Built once, on first use, from every locale Qt knows.
    static const MonthNames &everyLocale();

    // A name as it is compared: case folded, without a trailing dot.
    static QString folded(QStringView name);

    // The locale that reads every folded name as a month: the preferred one when it does, else
    // the one that needs the fewest shortened long names. A locale reads a name that is one of
    // its month names (in a date or standing alone, short or long) or the first three letters of
    // a long one; not one that names two of its months.
    std::optional<Choice> choose(const QStringList &names, const QLocale &preferred) const;

private:
    struct LocaleNames
    {
        QLocale locale;
        // Name to month; 0 for a name of two months.
        QHash<QString, int> names;
        // The first three letters of the long names, to month; 0 for those of two months.
        QHash<QString, int> beginnings;
    };

    MonthNames();
    static LocaleNames namesOf(const QLocale &locale);
    struct Reading
    {
        QList<int> months;
        // How many names only the first three letters of a long name read.
        qsizetype shortened = 0;
    };
    // How the locale reads the names; nothing when it cannot read one of them.
    static std::optional<Reading> readingOf(const LocaleNames &names, const QStringList &words);

    QList<LocaleNames> mLocales;
};

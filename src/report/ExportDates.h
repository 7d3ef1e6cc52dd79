// The dates of a Jira CSV export as written, read into their parts. Jira writes dates in the
// user's language and the administrator's pattern, so what a part means (which number is the day,
// which language names the month) is decided for a whole column, not one value (see DateColumn).
#pragma once

#include <QByteArrayView>

#include <optional>

struct WrittenDate
{
    enum class Form : quint8
    {
        // Year, month and day in that order: "2020-02-17", "2020/02/17".
        YearFirst,
        // Two numbers before the year, day and month in an order of the column's: "03/16/20".
        Numeric,
        // A day and a month's name: "17/Feb/20", "03/Mär/20", "16. Okt. 2020".
        Named
    };

    Form form = Form::YearFirst;
    // YearFirst: the month; Numeric: the first number; Named: the day.
    quint8 first = 0;
    // YearFirst: the day; Numeric: the second number; Named: unused.
    quint8 second = 0;
    qint16 year = 0;
    // Milliseconds after the day's midnight, a zone written with the date taken off (so it may
    // fall outside one day).
    qint32 msecsOfDay = 0;
};

namespace ExportDates {

constexpr qint32 kMsecsPerMinute = 60 * 1000;

// An ASCII letter, which a month's name may hold besides the bytes of other characters.
inline bool isLetter(char c)
{
    const char lower = static_cast<char>(c | 0x20);
    return lower >= 'a' && lower <= 'z';
}

// The parts of a date as Jira writes it: a date of the forms above, with two- or four-digit years
// (two digits are years of this century), and the time, if any, on a 12- or 24-hour clock with
// optional seconds ("8:05 AM", "20:05", "08:05:09.250"). Year-first dates may have "T" before the
// time and a zone after it ("Z", "+01:00", "+0100"). Named dates give the month's name, as
// written, in monthName. Blanks around the text are ignored. Nothing for anything else; whether the
// day exists is checked once the month is known (see instant).
std::optional<WrittenDate> read(QByteArrayView text, QByteArrayView &monthName);

// Milliseconds since 1970 of the day at msecsOfDay after its midnight, the wall-clock time taken as
// UTC (so two dates of one export compare as the spreadsheet compares them); nothing for a day no
// month has.
std::optional<qint64> instant(int year, int month, int day, qint32 msecsOfDay);

// How many days the month of that year has; 0 for no month.
int daysInMonth(int year, int month);

} // namespace ExportDates

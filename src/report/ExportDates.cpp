#include "ExportDates.h"

#include <array>
#include <optional>

namespace {

using ExportDates::isLetter;
using ExportDates::kMsecsPerMinute;

constexpr qint64 kMsecsPerDay = 24 * 60 * qint64(kMsecsPerMinute);
constexpr int kFarthestZoneHours = 18;

// Days since 1970-01-01 of a day of the proleptic Gregorian calendar; nothing for a day no month
// has. (The days-from-civil rule, counting years from March so that February comes last.)
std::optional<qint64> epochDay(int year, int month, int day)
{
    if (day < 1 || day > ExportDates::daysInMonth(year, month))
        return std::nullopt;
    const qint64 y = year - (month <= 2 ? 1 : 0);
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Reads the text left to right; every read either takes what it wants or fails.
class DateText
{
public:
    explicit DateText(QByteArrayView text)
        : mText(text.trimmed())
    {
    }

    bool atEnd() const { return mAt >= mText.size(); }
    char peek() const { return atEnd() ? '\0' : mText[mAt]; }

    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++mAt;
        return true;
    }

    bool atDigit() const { return peek() >= '0' && peek() <= '9'; }

    // A number of minDigits to maxDigits digits; digits() then tells how many it had.
    std::optional<int> number(int minDigits, int maxDigits)
    {
        int value = 0;
        mDigits = 0;
        while (mDigits < maxDigits && atDigit()) {
            value = value * 10 + (mText[mAt++] - '0');
            ++mDigits;
        }
        if (mDigits < minDigits)
            return std::nullopt;
        return value;
    }
    int digits() const { return mDigits; }

    // The letters up to the next non-letter; any byte of a multi-byte UTF-8 character counts as
    // a letter, so that "Mär" and "févr" are words.
    QByteArrayView word()
    {
        const qsizetype start = mAt;
        while (isLetter(peek()) || static_cast<unsigned char>(peek()) >= 0x80)
            ++mAt;
        return mText.sliced(start, mAt - start);
    }

    // What stands between a date's parts: one of "/", "-" and ".", then any blanks, or blanks
    // alone. False for none.
    bool takeDateSeparator()
    {
        const bool marked = take('/') || take('-') || take('.');
        const qsizetype before = mAt;
        skipBlanks();
        return marked || mAt > before;
    }

    // The text not yet read, which counts as read from then on.
    QByteArrayView rest()
    {
        const QByteArrayView rest = mText.sliced(mAt);
        mAt = mText.size();
        return rest;
    }

    void skipBlanks()
    {
        while (peek() == ' ')
            ++mAt;
    }

private:
    QByteArrayView mText;
    qsizetype mAt = 0;
    int mDigits = 0;
};

struct TimeOfDay
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
};

// The fraction of a second after its point, to the millisecond; further digits are dropped.
std::optional<int> milliseconds(DateText &text)
{
    int msec = 0;
    int digits = 0;
    while (const auto digit = text.number(1, 1)) {
        if (digits++ < 3)
            msec = msec * 10 + *digit;
    }
    if (digits == 0)
        return std::nullopt;
    for (; digits < 3; ++digits)
        msec *= 10;
    return msec;
}

// Whether the half of the day is the afternoon: "PM", "pm", "p.m." or "p. m." (dots and blanks
// aside); nothing for anything but the two halves.
std::optional<bool> afternoon(QByteArrayView half)
{
    qsizetype letters = 0;
    char first = '\0';
    char second = '\0';
    for (const char c : half) {
        if (c == '.' || c == ' ')
            continue;
        const char lower = static_cast<char>(c | 0x20);
        (++letters == 1 ? first : second) = lower;
    }
    if (letters != 2 || second != 'm' || (first != 'a' && first != 'p'))
        return std::nullopt;
    return first == 'p';
}

// "8:05 AM", "20:05", "08:05:09", "08:05:09.250"; the clock's half (which takes the rest of the
// text) only when twelveHour allows.
std::optional<TimeOfDay> timeOfDay(DateText &text, bool twelveHour)
{
    TimeOfDay time;
    const auto hour = text.number(1, 2);
    if (!hour || !text.take(':'))
        return std::nullopt;
    const auto minute = text.number(2, 2);
    if (!minute)
        return std::nullopt;
    time.hour = *hour;
    time.minute = *minute;
    if (text.take(':')) {
        const auto second = text.number(2, 2);
        if (!second)
            return std::nullopt;
        time.second = *second;
        if (text.take('.') || text.take(',')) {
            const auto fraction = milliseconds(text);
            if (!fraction)
                return std::nullopt;
            time.msec = *fraction;
        }
    }
    if (twelveHour) {
        text.skipBlanks();
        if (!text.atEnd()) {
            const auto pm = afternoon(text.rest());
            if (!pm || time.hour < 1 || time.hour > 12)
                return std::nullopt;
            time.hour = time.hour % 12 + (*pm ? 12 : 0);
        }
    }
    if (time.hour > 23 || time.minute > 59 || time.second > 59)
        return std::nullopt;
    return time;
}

// "Z", "+01:00", "+0100" or "-05", as minutes east of UTC; zero when there is none. No zone lies
// more than 18 hours from UTC.
std::optional<int> zoneOffset(DateText &text)
{
    text.skipBlanks();
    if (text.atEnd() || text.take('Z'))
        return 0;
    const char sign = text.peek();
    if (!text.take('+') && !text.take('-'))
        return std::nullopt;
    const auto hours = text.number(2, 2);
    if (!hours || *hours > kFarthestZoneHours)
        return std::nullopt;
    text.take(':');
    const int minutes = text.number(2, 2).value_or(0);
    const int offset = *hours * 60 + minutes;
    return sign == '-' ? -offset : offset;
}

qint32 msecsOf(const TimeOfDay &time)
{
    return ((time.hour * 60 + time.minute) * 60 + time.second) * 1000 + time.msec;
}

// The time after a date, if any, and the end of the text; false for anything else.
bool readTime(DateText &text, bool zoned, WrittenDate &date)
{
    if (text.atEnd())
        return true;
    if (!(zoned && text.take('T'))) {
        text.take(',');
        text.skipBlanks();
    }
    const auto time = timeOfDay(text, !zoned);
    if (!time)
        return false;
    date.msecsOfDay = msecsOf(*time);
    if (zoned) {
        const auto offset = zoneOffset(text);
        if (!offset)
            return false;
        date.msecsOfDay -= *offset * kMsecsPerMinute;
    }
    text.skipBlanks();
    return text.atEnd();
}

std::optional<WrittenDate> yearFirst(DateText &text, int year)
{
    WrittenDate date;
    date.form = WrittenDate::Form::YearFirst;
    date.year = static_cast<qint16>(year);
    const char separator = text.peek();
    if (separator != '-' && separator != '/' && separator != '.')
        return std::nullopt;
    text.take(separator);
    const auto month = text.number(1, 2);
    if (!month || !text.take(separator))
        return std::nullopt;
    const auto day = text.number(1, 2);
    if (!day)
        return std::nullopt;
    date.first = static_cast<quint8>(*month);
    date.second = static_cast<quint8>(*day);
    if (!readTime(text, true, date))
        return std::nullopt;
    return date;
}

// Two digits are years of this century, as Jira means them; three digits are no year.
std::optional<qint16> yearAfterDayAndMonth(DateText &text)
{
    const auto year = text.number(2, 4);
    if (!year || text.digits() == 3)
        return std::nullopt;
    return static_cast<qint16>(text.digits() == 2 ? 2000 + *year : *year);
}

std::optional<WrittenDate> dayOrMonthFirst(DateText &text, int first, QByteArrayView &monthName)
{
    WrittenDate date;
    date.first = static_cast<quint8>(first);
    if (!text.takeDateSeparator())
        return std::nullopt;
    if (text.atDigit()) {
        date.form = WrittenDate::Form::Numeric;
        date.second = static_cast<quint8>(*text.number(1, 2));
    } else {
        date.form = WrittenDate::Form::Named;
        monthName = text.word();
        if (monthName.isEmpty())
            return std::nullopt;
    }
    // A shortened name's dot may stand for the separator: "16.Okt.2020", "03/févr./20".
    const bool dotted = date.form == WrittenDate::Form::Named && text.take('.');
    if (!text.takeDateSeparator() && !dotted)
        return std::nullopt;
    const auto year = yearAfterDayAndMonth(text);
    if (!year)
        return std::nullopt;
    date.year = *year;
    if (!readTime(text, false, date))
        return std::nullopt;
    return date;
}

} // namespace

namespace ExportDates {

std::optional<WrittenDate> read(QByteArrayView text, QByteArrayView &monthName)
{
    DateText date(text);
    const auto first = date.number(1, 4);
    if (!first)
        return std::nullopt;
    if (date.digits() == 4)
        return yearFirst(date, *first);
    if (date.digits() <= 2)
        return dayOrMonthFirst(date, *first, monthName);
    return std::nullopt;
}

int daysInMonth(int year, int month)
{
    static constexpr std::array<int, 12> kMonthDays = {31, 28, 31, 30, 31, 30,
                                                       31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::optional<qint64> instant(int year, int month, int day, qint32 msecsOfDay)
{
    const auto days = epochDay(year, month, day);
    if (!days)
        return std::nullopt;
    return *days * kMsecsPerDay + msecsOfDay;
}

} // namespace ExportDates

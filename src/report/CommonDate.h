// The common forms of an export's dates, read in a single look at each byte. Inline, as it reads
// two dates of every record of an export.
#pragma once

#include "ExportDates.h"

class CommonDate
{
public:
    // The same as ExportDates::read for the forms nearly every export writes: a day or month of
    // one or two digits, "/", "-" or ".", a month's name or number, the same kind of mark, a year
    // of two or four digits, and perhaps " h:mm" with " AM" or " PM" after it, with no blanks
    // around the text. False for any other text, which ExportDates::read may still take (date is
    // then left half read). The date is read into place: an optional one returned would be
    // written a part at a time and loaded again whole, which stalls on every value.
    static bool read(QByteArrayView text, WrittenDate &date, QByteArrayView &monthName)
    {
        QByteArrayView name;
        if (!CommonDate(text).readInto(date, name))
            return false;
        monthName = name;
        return true;
    }

private:
    explicit CommonDate(QByteArrayView text)
        : mAt(text.data())
        , mEnd(text.data() + text.size())
    {
    }

    // Any byte out of place gives up.
    [[gnu::always_inline]] bool readInto(WrittenDate &date, QByteArrayView &monthName)
    {
        const int first = digits(1, 2);
        const char mark = take();
        if (first < 0 || (mark != '/' && mark != '-' && mark != '.'))
            return false;
        date.first = static_cast<quint8>(first);
        if (!readMiddle(date, monthName))
            return false;
        const char *const yearStart = mAt;
        const int year = digits(2, 4);
        if (year < 0 || mAt - yearStart == 3)
            return false;
        date.year = static_cast<qint16>(mAt - yearStart == 2 ? 2000 + year : year);
        return atEnd() || readTime(date);
    }

    bool atEnd() const { return mAt == mEnd; }
    char peek() const { return atEnd() ? '\0' : *mAt; }
    char take() { return atEnd() ? '\0' : *mAt++; }

    // A number of minDigits to maxDigits digits; -1 for fewer. A digit more fails on the mark
    // that must come next.
    [[gnu::always_inline]] int digits(int minDigits, int maxDigits)
    {
        int value = 0;
        int count = 0;
        for (; count < maxDigits && !atEnd(); ++count) {
            const auto digit = static_cast<unsigned>(static_cast<unsigned char>(*mAt) - '0');
            if (digit > 9)
                break;
            value = value * 10 + static_cast<int>(digit);
            ++mAt;
        }
        return count < minDigits ? -1 : value;
    }

    // The month's number or name and the mark after it, which the general reader lets a name's
    // dot stand for ("16.Okt.2020"): that one is left to it.
    [[gnu::always_inline]] bool readMiddle(WrittenDate &date, QByteArrayView &monthName)
    {
        if (peek() >= '0' && peek() <= '9') {
            date.form = WrittenDate::Form::Numeric;
            const int second = digits(1, 2);
            date.second = static_cast<quint8>(second);
            const char mark = take();
            return second >= 0 && (mark == '/' || mark == '-' || mark == '.');
        }
        date.form = WrittenDate::Form::Named;
        const char *const start = mAt;
        while (ExportDates::isLetter(peek()) || static_cast<unsigned char>(peek()) >= 0x80)
            ++mAt;
        monthName = QByteArrayView(start, mAt - start);
        const char mark = take();
        return !monthName.isEmpty() && (mark == '/' || mark == '-');
    }

    // " h:mm", " h:mm AM" or " h:mm PM" to the end of the text.
    [[gnu::always_inline]] bool readTime(WrittenDate &date)
    {
        if (take() != ' ')
            return false;
        int hour = digits(1, 2);
        const bool colon = take() == ':';
        const int minute = digits(2, 2);
        if (hour < 0 || !colon || minute < 0 || minute > 59)
            return false;
        if (!atEnd()) {
            const char space = take();
            const char half = static_cast<char>(take() | 0x20);
            const char m = static_cast<char>(take() | 0x20);
            if (space != ' ' || (half != 'a' && half != 'p') || m != 'm' || !atEnd() || hour < 1 ||
                hour > 12)
                return false;
            // 12 AM is midnight, 12 PM noon; a test rather than % 12, whose division is slow.
            hour = (hour == 12 ? 0 : hour) + (half == 'p' ? 12 : 0);
        }
        if (hour > 23)
            return false;
        date.msecsOfDay = (hour * 60 + minute) * ExportDates::kMsecsPerMinute;
        return true;
    }

    const char *mAt;
    const char *const mEnd;
};

// One date column of an export, read value by value and understood as a whole: which language
// names its months and which of two numbers is the day follow from all of its values together,
// since a single "03/04/20" or "lis" cannot tell.
#pragma once

#include "CommonDate.h"
#include "ExportDates.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <limits>
#include <optional>
#include <span>
#include <vector>

class DateColumn
{
public:
    // Which of two numbers before the year is the day.
    enum class Order : quint8
    {
        // No value tells: every number is 12 or less.
        Unknown,
        DayFirst,
        MonthFirst,
        // Some values have a first number over 12, others a second one.
        Conflicting
    };

    explicit DateColumn(QString title = {});

    // Makes room for that many values in all, so that a long column grows without copies.
    void reserve(qsizetype values) { mValues.reserve(static_cast<size_t>(values)); }
    // Reads the column's next value, its quotes removed; values are numbered from 0 as added.
    void add(QByteArrayView text);
    // The same for a raw CSV field, its quotes and doubled quotes as written; scratch is room to
    // decode it in, kept from field to field. Inline, as it reads two fields of every record.
    void addField(QByteArrayView raw, QByteArray &scratch)
    {
        // A blank field is blank as it stands, and a quote is out of place in every common
        // form: a field read as one needs no decoding.
        QByteArrayView monthName;
        WrittenDate date;
        if (raw.isEmpty())
            addBlank();
        else if (CommonDate::read(raw, date, monthName))
            addDate(date, monthName, raw);
        else
            addDecoded(raw, scratch);
    }
    // Whether append can take the later part's values: their month names all fit beside this
    // column's. Past that, only adding its values here one by one tells which are unreadable.
    bool canAppend(const DateColumn &later) const;
    // Takes the values of a later part of the same column, read by a column of its own, as if
    // they had been added here. Call only when canAppend.
    void append(DateColumn &&later);
    // How many values the column has.
    qsizetype size() const;
    // What the column's numeric dates say of their order.
    Order evidence() const;
    // Decides what the values mean: month names in the language that reads them all, preferring
    // the given locale's; where the numbers leave the order open, the other date column's order,
    // else the given locale's. Call once, after the last add.
    void resolve(const QLocale &preferred, Order otherColumn);

    // How many values are dates and how many are not, blanks aside.
    struct Readings
    {
        qsizetype dates = 0;
        qsizetype unreadable = 0;

        void add(const Readings &other)
        {
            dates += other.dates;
            unreadable += other.unreadable;
        }
    };
    // Once resolved: the values from first on, as many as out holds, each as its instant (see
    // ExportDates::instant), or as blank or no date (see isBlank and dateOf), counted into
    // readings. Threads may read one column side by side.
    void instantsOf(qsizetype first, std::span<qint64> out, Readings &readings) const;
    static bool isBlank(qint64 instant) { return instant == kBlank; }
    // The instant of a date; nothing for a value that is blank or no date.
    static std::optional<qint64> dateOf(qint64 instant)
    {
        return instant == kBlank || instant == kNoDate ? std::nullopt
                                                       : std::optional<qint64>(instant);
    }
    // Says in the notes what could not be read, told once every value has been read.
    void noteReadings(const Readings &readings);
    // What a reader of the report needs to know of how the column was read, in words.
    const QStringList &notes() const { return mNotes; }

private:
    enum class Kind : quint8
    {
        Blank,
        Unreadable,
        Date
    };
    // One value in eight bytes, as a column keeps one for every issue of an export: from the
    // lowest bit, its kind (2 bits), form (2), year (14), first number (7), second number or for
    // a named date its name's index among the column's names (7), and milliseconds after
    // midnight with 18 hours added, so that no zone makes them negative (32).
    using Value = quint64;
    static Value packed(Kind kind, const WrittenDate &date = {}, quint16 name = 0);
    static Kind kindOf(Value value);
    static WrittenDate::Form formOf(Value value);

    // Instants that no date has, for a blank value and for a value that is no date.
    static constexpr qint64 kBlank = std::numeric_limits<qint64>::min();
    static constexpr qint64 kNoDate = kBlank + 1;

    struct CalendarDay
    {
        int year;
        int month;
        int day;
        qint32 msecsOfDay;
    };
    // The values of a later part, appended, and the index among the column's names of each of
    // their own month names.
    struct LaterValues
    {
        std::vector<Value> values;
        QList<quint16> nameOf;
        // Once resolved, the month of each of their names.
        QList<int> months;
    };
    // The value's year, month and day, once the column is resolved, months giving the month of
    // each name; nothing for a value that is no date. The day may be one the month lacks.
    std::optional<CalendarDay> calendarDayOf(Value value, const QList<int> &months) const;
    // The instants of values into out, months giving the month of each of their names.
    void measure(std::span<const Value> values, const QList<int> &months, qint64 *out,
                 Readings &readings) const;
    // The index of the month's name among the column's, added if new; -1 past kMostNames. A
    // plain number: an optional one is stored in two parts and loaded again as one, which
    // stalls on every value.
    int nameIndex(QByteArrayView name)
    {
        // A column's dates mostly come in runs of one month.
        return isLastName(name) ? mLastNameIndex : anotherNameIndex(name);
    }
    // Compared in place: a name is a few bytes, fewer than a general comparison's call costs.
    bool isLastName(QByteArrayView name) const
    {
        if (name.size() != mLastNameSize)
            return false;
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (name[i] != mLastName[static_cast<size_t>(i)])
                return false;
        }
        return true;
    }
    int anotherNameIndex(QByteArrayView name);
    void addDate(const WrittenDate &date, QByteArrayView monthName, QByteArrayView text);
    void addDecoded(QByteArrayView raw, QByteArray &scratch);
    void addBlank();
    void addUnreadable(QByteArrayView text);
    void keepSample(QString &sample, QByteArrayView text);
    void resolveNames(const QLocale &preferred);
    void resolveOrder(const QLocale &preferred, Order otherColumn);

    QString mTitle;
    // The values as added. A plain vector, as adding to it is a step of every record.
    std::vector<Value> mValues;
    // Those of later parts, which keep their own names' indices.
    std::vector<LaterValues> mLater;
    // The month names as written, and the index of each in mNames, its folded form.
    QList<QByteArray> mWrittenNames;
    QList<quint16> mNameOfWritten;
    // The name met last, when it is short enough to keep here, and its index among mNames.
    std::array<char, 16> mLastName{};
    qsizetype mLastNameSize = -1;
    int mLastNameIndex = 0;
    QStringList mNames;
    // The month of each name of mNames, once resolved; empty when no language reads them all.
    QList<int> mMonths;
    bool mDayFirstSeen = false;
    bool mMonthFirstSeen = false;
    Order mOrder = Order::Unknown;
    // The first value that was no date, the first named and the first numeric one.
    QString mUnreadableSample;
    QString mNamedSample;
    QString mNumericSample;
    QStringList mNotes;
};

#include "DateColumn.h"

#include "CsvScanner.h"
#include "MonthNames.h"

#include <QCoreApplication>

namespace {

// More distinct month names than a year has in every spelling are no column of dates.
constexpr qsizetype kMostNames = 96;
// A name's index fits the seven bits a value keeps for it.
static_assert(kMostNames < 128);
// Enough of a value to recognise it in a note.
constexpr qsizetype kSampleLength = 40;
constexpr int kLastMonth = 12;
// No zone lies more than 18 hours from UTC.
constexpr qint64 kMsecsBias = 18LL * 60 * 60 * 1000;
constexpr qint64 kMsecsPerDay = 24LL * 60 * 60 * 1000;
// A packed value's parts (see DateColumn::Value): the bit each begins at, and its width.
struct Part
{
    int shift;
    int width;
};
constexpr Part kKindPart{0, 2};
constexpr Part kFormPart{2, 2};
constexpr Part kYearPart{4, 14};
constexpr Part kFirstPart{18, 7};
constexpr Part kSecondPart{25, 7};
constexpr Part kMsecsPart{32, 32};

constexpr quint64 maskOf(Part part)
{
    return ((quint64(1) << part.width) - 1) << part.shift;
}

// The part's bits of a packed value.
constexpr quint64 partOf(quint64 value, Part part)
{
    return (value & maskOf(part)) >> part.shift;
}

// Bits put in the part's place, those beyond its width dropped.
constexpr quint64 placed(quint64 bits, Part part)
{
    return (bits << part.shift) & maskOf(part);
}

QString tr(const char *text)
{
    return QCoreApplication::translate("DateColumn", text);
}

QString valuesText(qsizetype count)
{
    return count == 1 ? tr("1 value") : tr("%1 values").arg(count);
}

DateColumn::Order orderOfLocale(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype month = format.indexOf(u'M');
    const qsizetype day = format.indexOf(u'd');
    return month >= 0 && day >= 0 && month < day ? DateColumn::Order::MonthFirst
                                                 : DateColumn::Order::DayFirst;
}

// Compared in place: a name is a few bytes, fewer than a general comparison's call costs.
bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

QString orderText(DateColumn::Order order)
{
    return order == DateColumn::Order::MonthFirst ? tr("month/day") : tr("day/month");
}

} // namespace

DateColumn::DateColumn(QString title)
    : mTitle(std::move(title))
{
}

void DateColumn::addDecoded(QByteArrayView raw, QByteArray &scratch)
{
    add(CsvScanner::fieldText(raw, scratch));
}

void DateColumn::add(QByteArrayView text)
{
    QByteArrayView monthName;
    // Read where it was written, field by field: a date written a field at a time and copied
    // whole stalls on every value.
    WrittenDate date;
    if (!CommonDate::read(text, date, monthName)) {
        if (text.trimmed().isEmpty()) {
            addBlank();
            return;
        }
        const auto general = ExportDates::read(text, monthName);
        if (!general) {
            addUnreadable(text);
            return;
        }
        date = *general;
    }
    addDate(date, monthName, text);
}

void DateColumn::addDate(const WrittenDate &date, QByteArrayView monthName, QByteArrayView text)
{
    const int name = date.form == WrittenDate::Form::Named ? nameIndex(monthName) : 0;
    if (name < 0) {
        addUnreadable(text);
        return;
    }
    if (date.form == WrittenDate::Form::Numeric) {
        mDayFirstSeen = mDayFirstSeen || date.first > kLastMonth;
        mMonthFirstSeen = mMonthFirstSeen || date.second > kLastMonth;
        keepSample(mNumericSample, text);
    } else if (date.form == WrittenDate::Form::Named) {
        keepSample(mNamedSample, text);
    }
    mValues.push_back(packed(Kind::Date, date, static_cast<quint16>(name)));
}

void DateColumn::addBlank()
{
    mValues.push_back(packed(Kind::Blank));
}

void DateColumn::addUnreadable(QByteArrayView text)
{
    keepSample(mUnreadableSample, text);
    mValues.push_back(packed(Kind::Unreadable));
}

bool DateColumn::canAppend(const DateColumn &later) const
{
    qsizetype newNames = 0;
    for (const QByteArray &name : std::as_const(later.mWrittenNames))
        newNames += mWrittenNames.contains(name) ? 0 : 1;
    return mWrittenNames.size() + newNames <= kMostNames;
}

void DateColumn::append(DateColumn &&later)
{
    // Names are taken in the order the later part first met them, as reading it here would.
    QList<quint16> nameOfLater(later.mNames.size());
    for (qsizetype written = 0; written < later.mWrittenNames.size(); ++written)
        nameOfLater[later.mNameOfWritten[written]] =
            static_cast<quint16>(nameIndex(later.mWrittenNames[written]));
    const auto valuesBefore = static_cast<qsizetype>(mValues.size());
    mValues.insert(mValues.end(), later.mValues.cbegin(), later.mValues.cend());
    later.mValues = std::vector<Value>();
    bool namesMove = false;
    for (qsizetype name = 0; name < nameOfLater.size(); ++name)
        namesMove = namesMove || nameOfLater[name] != name;
    for (auto value = mValues.begin() + valuesBefore; namesMove && value != mValues.end();
         ++value) {
        if (kindOf(*value) == Kind::Date && formOf(*value) == WrittenDate::Form::Named)
            *value = (*value & ~maskOf(kSecondPart)) |
                     placed(nameOfLater[partOf(*value, kSecondPart)], kSecondPart);
    }
    mDayFirstSeen = mDayFirstSeen || later.mDayFirstSeen;
    mMonthFirstSeen = mMonthFirstSeen || later.mMonthFirstSeen;
    // A sample is kept once it holds text, so the earlier part's stands when it has one.
    for (auto [sample, laterSample] : {std::pair{&mUnreadableSample, &later.mUnreadableSample},
                                       std::pair{&mNamedSample, &later.mNamedSample},
                                       std::pair{&mNumericSample, &later.mNumericSample}}) {
        if (sample->isEmpty())
            *sample = *laterSample;
    }
}

DateColumn::Value DateColumn::packed(Kind kind, const WrittenDate &date, quint16 name)
{
    const quint64 second = date.form == WrittenDate::Form::Named ? name : date.second;
    return placed(Value(kind), kKindPart) | placed(Value(date.form), kFormPart) |
           placed(Value(date.year), kYearPart) | placed(date.first, kFirstPart) |
           placed(second, kSecondPart) | placed(Value(date.msecsOfDay + kMsecsBias), kMsecsPart);
}

[[gnu::always_inline]] inline DateColumn::Kind DateColumn::kindOf(Value value)
{
    return static_cast<Kind>(partOf(value, kKindPart));
}

[[gnu::always_inline]] inline WrittenDate::Form DateColumn::formOf(Value value)
{
    return static_cast<WrittenDate::Form>(partOf(value, kFormPart));
}

int DateColumn::nameIndex(QByteArrayView name)
{
    // A column's dates mostly come in runs of one month.
    if (mLastWritten >= 0 && sameBytes(mWrittenNames.at(mLastWritten), name))
        return mNameOfWritten.at(mLastWritten);
    const qsizetype written = mWrittenNames.indexOf(name);
    if (written >= 0) {
        mLastWritten = written;
        return mNameOfWritten[written];
    }
    if (mWrittenNames.size() >= kMostNames)
        return -1;
    const QString folded = MonthNames::folded(QString::fromUtf8(name));
    qsizetype index = mNames.indexOf(folded);
    if (index < 0) {
        index = mNames.size();
        mNames.append(folded);
    }
    mLastWritten = mWrittenNames.size();
    mWrittenNames.append(name.toByteArray());
    mNameOfWritten.append(static_cast<quint16>(index));
    return static_cast<int>(index);
}

void DateColumn::keepSample(QString &sample, QByteArrayView text)
{
    if (sample.isEmpty())
        sample = QString::fromUtf8(text.first(std::min(text.size(), kSampleLength))).trimmed();
}

DateColumn::Order DateColumn::evidence() const
{
    if (mDayFirstSeen && mMonthFirstSeen)
        return Order::Conflicting;
    if (mDayFirstSeen)
        return Order::DayFirst;
    return mMonthFirstSeen ? Order::MonthFirst : Order::Unknown;
}

void DateColumn::resolve(const QLocale &preferred, Order otherColumn)
{
    mNotes.clear();
    resolveNames(preferred);
    resolveOrder(preferred, otherColumn);
    noteUnreadable(measureInstants());
}

void DateColumn::resolveNames(const QLocale &preferred)
{
    mMonths.clear();
    if (mNames.isEmpty())
        return;
    const auto choice = MonthNames::everyLocale().choose(mNames, preferred);
    if (!choice)
        return;
    mMonths = choice->months;
    if (!choice->otherReadings.isEmpty()) {
        mNotes.append(tr("The month names of \"%1\" were read as %2; %3 would read them as other "
                         "months.")
                          .arg(mTitle, QLocale::languageToString(choice->locale.language()),
                               choice->otherReadings.join(QStringLiteral(", "))));
    }
}

void DateColumn::resolveOrder(const QLocale &preferred, Order otherColumn)
{
    mOrder = evidence();
    if (mOrder != Order::Unknown || mNumericSample.isEmpty())
        return;
    if (otherColumn == Order::DayFirst || otherColumn == Order::MonthFirst) {
        mOrder = otherColumn;
        return;
    }
    mOrder = orderOfLocale(preferred);
    mNotes.append(tr("No date in \"%1\" has a number over 12, so its day and month could be "
                     "either way round: read as %2, as %3 writes dates.")
                      .arg(mTitle, orderText(mOrder), preferred.name()));
}

void DateColumn::noteUnreadable(const Readings &readings)
{
    const qsizetype unreadable = readings.unreadable;
    if (unreadable == 0)
        return;
    if (mOrder == Order::Conflicting) {
        mNotes.append(tr("\"%1\" has dates with the day first and dates with the month first, so "
                         "its numeric dates cannot be read.")
                          .arg(mTitle));
    }
    if (readings.dates == 0) {
        // Every value failed, so any of them shows what the column holds.
        const QString sample = !mUnreadableSample.isEmpty() ? mUnreadableSample
                               : !mNamedSample.isEmpty()    ? mNamedSample
                                                            : mNumericSample;
        mNotes.append(
            tr("\"%1\" holds no date that can be read, such as \"%2\".").arg(mTitle, sample));
    } else if (!mUnreadableSample.isEmpty()) {
        mNotes.append(tr("\"%1\" has %2 that cannot be read as dates, such as \"%3\".")
                          .arg(mTitle, valuesText(unreadable), mUnreadableSample));
    } else {
        mNotes.append(
            tr("\"%1\" has %2 naming no day of the calendar.").arg(mTitle, valuesText(unreadable)));
    }
}

DateColumn::Readings DateColumn::measureInstants()
{
    Readings readings;
    // A column's dates mostly come in runs of one month, whose first day is worked out once.
    CalendarDay month{-1, -1, 0, 0};
    qint64 monthStart = 0;
    int monthDays = 0;
    for (Value &value : mValues) {
        const auto day = calendarDayOf(value);
        if (!day) {
            const bool blank = kindOf(value) == Kind::Blank;
            readings.unreadable += blank ? 0 : 1;
            value = static_cast<Value>(blank ? kBlank : kNoDate);
            continue;
        }
        if (day->year != month.year || day->month != month.month) {
            month = *day;
            monthStart = ExportDates::instant(day->year, day->month, 1, 0).value_or(0);
            monthDays = ExportDates::daysInMonth(day->year, day->month);
        }
        if (day->day < 1 || day->day > monthDays) {
            ++readings.unreadable;
            value = static_cast<Value>(kNoDate);
            continue;
        }
        ++readings.dates;
        value = static_cast<Value>(monthStart + (day->day - 1) * kMsecsPerDay + day->msecsOfDay);
    }
    return readings;
}

// Inlined: returned through memory, the day stalled its caller's loop on every value.
[[gnu::always_inline]] inline std::optional<DateColumn::CalendarDay>
DateColumn::calendarDayOf(Value at) const
{
    if (kindOf(at) != Kind::Date)
        return std::nullopt;
    const auto year = static_cast<int>(partOf(at, kYearPart));
    const auto first = static_cast<int>(partOf(at, kFirstPart));
    const auto second = static_cast<int>(partOf(at, kSecondPart));
    const auto msecs =
        static_cast<qint32>(static_cast<qint64>(partOf(at, kMsecsPart)) - kMsecsBias);
    switch (formOf(at)) {
    case WrittenDate::Form::YearFirst:
        return CalendarDay{year, first, second, msecs};
    case WrittenDate::Form::Numeric:
        if (mOrder == Order::Conflicting)
            return std::nullopt;
        return mOrder == Order::MonthFirst ? CalendarDay{year, first, second, msecs}
                                           : CalendarDay{year, second, first, msecs};
    case WrittenDate::Form::Named:
        if (second >= mMonths.size())
            return std::nullopt;
        return CalendarDay{year, mMonths[second], first, msecs};
    }
    return std::nullopt;
}

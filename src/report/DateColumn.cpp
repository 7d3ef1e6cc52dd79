/*
 * Packs each date value into 64 bits as it is added, and records along the way the month names as
 * written and folded, one sample text of each kind, and whether any numeric date had a first or a
 * second number over 12. After the last add, resolve turns the names into months and settles the
 * day/month order. instantsOf then unpacks the values through measure and calendarDayOf, first
 * this column's own values and then each appended part's, each with its own list of name months.
 * The counts that measuring gathers come back to noteReadings, which turns them into notes.
 */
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
// A number above this cannot be a month, so it shows which place holds the day.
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
// The widths add up to 64 bits: 2 + 2 + 14 + 7 + 7 + 32. The milliseconds part holds at most a day
// plus the bias, 86,400,000 + 64,800,000, which fits 32 bits.
constexpr Part kKindPart{0, 2};
constexpr Part kFormPart{2, 2};
constexpr Part kYearPart{4, 14};
constexpr Part kFirstPart{18, 7};
constexpr Part kSecondPart{25, 7};
constexpr Part kMsecsPart{32, 32};

constexpr quint64 maskOf(Part part)
{
    // For kFirstPart {18, 7}: (1 << 7) - 1 = 0x7F, moved up 18 bits.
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

// Compares the first 'M' and the first 'd' of the short format. "M/d/yy" has M at 0 and d at 2, so
// it gives MonthFirst; "dd.MM.yy" gives DayFirst, as does a format that lacks either letter.
DateColumn::Order orderOfLocale(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype month = format.indexOf(u'M');
    const qsizetype day = format.indexOf(u'd');
    return month >= 0 && day >= 0 && month < day ? DateColumn::Order::MonthFirst
                                                 : DateColumn::Order::DayFirst;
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
    // fieldText removes the quotes, using scratch, and add then reads the text as any other.
    add(CsvScanner::fieldText(raw, scratch));
}

void DateColumn::add(QByteArrayView text)
{
    QByteArrayView monthName;
    // Read where it was written, field by field: a date written a field at a time and copied
    // whole stalls on every value.
    WrittenDate date;
    // The fast reader is tried first; only when it refuses are blanks told apart and the general
    // reader tried.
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
        // The general reader's date replaces whatever the fast reader left half read.
        date = *general;
    }
    addDate(date, monthName, text);
}

void DateColumn::addDate(const WrittenDate &date, QByteArrayView monthName, QByteArrayView text)
{
    // Only named dates need a name index, and the other forms store 0. -1 means the column already
    // holds kMostNames written names, so this value is counted as unreadable.
    const int name = date.form == WrittenDate::Form::Named ? nameIndex(monthName) : 0;
    if (name < 0) {
        addUnreadable(text);
        return;
    }
    if (date.form == WrittenDate::Form::Numeric) {
        // "25/03/20" sets mDayFirstSeen and "03/25/20" sets mMonthFirstSeen. Once both are set,
        // evidence gives Conflicting.
        mDayFirstSeen = mDayFirstSeen || date.first > kLastMonth;
        mMonthFirstSeen = mMonthFirstSeen || date.second > kLastMonth;
        keepSample(mNumericSample, text);
    } else if (date.form == WrittenDate::Form::Named) {
        keepSample(mNamedSample, text);
    }
    // Year-first dates change neither flag and keep no sample.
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

// Counts the later part's written names that are new here. For example, 90 names here and 7 new
// ones there make 97, which is over kMostNames, so the parts cannot be joined. Written forms are
// counted, not folded ones, matching the limit in anotherNameIndex.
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
    // nameIndex adds each written name here if it is new. Written names that fold alike land on
    // the same index, so each of the later part's folded names gets one index here.
    for (qsizetype written = 0; written < later.mWrittenNames.size(); ++written)
        nameOfLater[later.mNameOfWritten[written]] =
            static_cast<quint16>(nameIndex(later.mWrittenNames[written]));
    // The values keep their own indices, and nameOfLater maps them to this column's. months stays
    // empty until resolve.
    mLater.push_back({std::move(later.mValues), nameOfLater, {}});
    // The later part's own appended parts map into its names; going through nameOfLater maps them
    // into this column's names instead.
    for (LaterValues &values : later.mLater) {
        for (quint16 &name : values.nameOf)
            name = nameOfLater[name];
        mLater.push_back(std::move(values));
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

// Counts this column's values and every appended part's.
qsizetype DateColumn::size() const
{
    auto size = static_cast<qsizetype>(mValues.size());
    for (const LaterValues &later : mLater)
        size += static_cast<qsizetype>(later.values.size());
    return size;
}

[[gnu::always_inline]] inline DateColumn::Value
DateColumn::packed(Kind kind, const WrittenDate &date, quint16 name)
{
    // A named date's second slot holds its name index, below kMostNames and so within 7 bits. A
    // numeric second number has at most two digits, so at most 99, which fits too.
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

int DateColumn::anotherNameIndex(QByteArrayView name)
{
    // A new written form is refused once kMostNames are held. Otherwise it is folded and matched
    // against mNames, which gains the folded form only if no other spelling already brought it.
    qsizetype written = mWrittenNames.indexOf(name);
    if (written < 0) {
        if (mWrittenNames.size() >= kMostNames)
            return -1;
        const QString folded = MonthNames::folded(QString::fromUtf8(name));
        qsizetype index = mNames.indexOf(folded);
        if (index < 0) {
            index = mNames.size();
            mNames.append(folded);
        }
        written = mWrittenNames.size();
        mWrittenNames.append(name.toByteArray());
        mNameOfWritten.append(static_cast<quint16>(index));
    }
    const int index = mNameOfWritten[written];
    // Only names of at most 16 bytes are kept for the fast check. After a longer one, the earlier
    // short name stays cached, and its index with it.
    if (name.size() <= std::ssize(mLastName)) {
        std::copy(name.begin(), name.end(), mLastName.begin());
        mLastNameSize = name.size();
        mLastNameIndex = index;
    }
    return index;
}

[[gnu::always_inline]] inline void DateColumn::keepSample(QString &sample, QByteArrayView text)
{
    // Keeps only the first text given, cut to 40 bytes and trimmed.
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
    // Names are resolved before the order, then each appended part's indices are turned into
    // months. When mMonths is empty, each part's months stays empty and its named dates measure as
    // no date.
    mNotes.clear();
    resolveNames(preferred);
    resolveOrder(preferred, otherColumn);
    for (LaterValues &later : mLater) {
        later.months.clear();
        for (const quint16 name : std::as_const(later.nameOf)) {
            if (name < mMonths.size())
                later.months.append(mMonths[name]);
        }
    }
}

void DateColumn::resolveNames(const QLocale &preferred)
{
    mMonths.clear();
    if (mNames.isEmpty())
        return;
    // Nothing comes back when no locale reads every name; mMonths then stays empty.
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
    // The column's own evidence decides when it can. A column with no numeric sample has no
    // numeric dates, so there is nothing to settle and nothing to note.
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

void DateColumn::noteReadings(const Readings &readings)
{
    const qsizetype unreadable = readings.unreadable;
    if (unreadable == 0)
        return;
    // The conflict is noted only when some value failed; conflicting numeric dates always fail in
    // calendarDayOf.
    if (mOrder == Order::Conflicting) {
        mNotes.append(tr("\"%1\" has dates with the day first and dates with the month first, so "
                         "its numeric dates cannot be read.")
                          .arg(mTitle));
    }
    // Any sample will do here, the unreadable one first, as it shows the text best.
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

void DateColumn::instantsOf(qsizetype first, std::span<qint64> out, Readings &readings) const
{
    // Skips whole parts that lie before first. For example, with first 150, 100 own values and a
    // later part of 100, it skips the own values, sets first to 50, and starts 50 into the later
    // part. After a part is read, first is 0, so each following part starts at its beginning.
    const auto measureFrom = [&](const std::vector<Value> &values, const QList<int> &months) {
        const auto count = static_cast<qsizetype>(values.size());
        if (first >= count) {
            first -= count;
            return;
        }
        const qsizetype taken = std::min(count - first, static_cast<qsizetype>(out.size()));
        measure(std::span(values).subspan(static_cast<size_t>(first), static_cast<size_t>(taken)),
                months, out.data(), readings);
        out = out.subspan(static_cast<size_t>(taken));
        first = 0;
    };
    measureFrom(mValues, mMonths);
    for (auto later = mLater.cbegin(); !out.empty() && later != mLater.cend(); ++later)
        measureFrom(later->values, later->months);
}

void DateColumn::measure(std::span<const Value> values, const QList<int> &months, qint64 *out,
                         Readings &readings) const
{
    // A column's dates mostly come in runs of one month, whose first day is worked out once.
    CalendarDay month{-1, -1, 0, 0};
    // Month -1 matches no day, so the first date always computes its month.
    qint64 monthStart = 0;
    int monthDays = 0;
    for (const Value value : values) {
        const auto day = calendarDayOf(value, months);
        if (!day) {
            const bool blank = kindOf(value) == Kind::Blank;
            // Blanks are written out but counted in neither reading.
            readings.unreadable += blank ? 0 : 1;
            *out++ = blank ? kBlank : kNoDate;
            continue;
        }
        if (day->year != month.year || day->month != month.month) {
            month = *day;
            // The month's first midnight and its length are computed once for each run of days in
            // one month.
            monthStart = ExportDates::instant(day->year, day->month, 1, 0).value_or(0);
            monthDays = ExportDates::daysInMonth(day->year, day->month);
        }
        // Day 0, or a 31 in April, names no day and counts as unreadable.
        if (day->day < 1 || day->day > monthDays) {
            ++readings.unreadable;
            *out++ = kNoDate;
            continue;
        }
        ++readings.dates;
        *out++ = monthStart + (day->day - 1) * kMsecsPerDay + day->msecsOfDay;
    }
}

// Inlined: returned through memory, the day stalled its caller's loop on every value.
[[gnu::always_inline]] inline std::optional<DateColumn::CalendarDay>
DateColumn::calendarDayOf(Value at, const QList<int> &months) const
{
    if (kindOf(at) != Kind::Date)
        return std::nullopt;
    const auto year = static_cast<int>(partOf(at, kYearPart));
    const auto first = static_cast<int>(partOf(at, kFirstPart));
    const auto second = static_cast<int>(partOf(at, kSecondPart));
    // The bias comes off again: a stored 64,800,000 is midnight.
    const auto msecs =
        static_cast<qint32>(static_cast<qint64>(partOf(at, kMsecsPart)) - kMsecsBias);
    switch (formOf(at)) {
    case WrittenDate::Form::YearFirst:
        return CalendarDay{year, first, second, msecs};
    case WrittenDate::Form::Numeric:
        // Conflicting numeric dates give no day. MonthFirst reads the first number as the month,
        // and any other order reads it as the day.
        if (mOrder == Order::Conflicting)
            return std::nullopt;
        return mOrder == Order::MonthFirst ? CalendarDay{year, first, second, msecs}
                                           : CalendarDay{year, second, first, msecs};
    case WrittenDate::Form::Named:
        // Covers a name with no resolved month, as when mMonths was left empty.
        if (second >= months.size())
            return std::nullopt;
        return CalendarDay{year, months[second], first, msecs};
    }
    return std::nullopt;
}

/*
 * At first use the constructor gathers, for each locale Qt knows, its folded month names (long and
 * short, in a date and standing alone) and the first three letters of its long names, keeping one
 * locale of a language whose names are the same. choose tries the preferred locale first, then
 * every kept one, reading each word as a whole name or else a beginning, prefers the locale that
 * needed the fewest beginnings, and lists the other languages that also read every word but as
 * other months.
 */
#include "MonthNames.h"

#include <algorithm>

namespace {

constexpr int kMonths = 12;
constexpr qsizetype kBeginningLength = 3;
// Marks a name that two months share in one locale.
constexpr int kTwoMonths = 0;

void addName(QHash<QString, int> &names, const QString &name, int month)
{
    // A locale may give no name for a format.
    if (name.isEmpty())
        return;
    // The same name for one month twice is kept; for another month it is marked as shared, so
    // readingOf refuses it.
    const auto known = names.constFind(name);
    if (known == names.cend())
        names.insert(name, month);
    else if (*known != month)
        names[name] = kTwoMonths;
}

} // namespace

const MonthNames &MonthNames::everyLocale()
{
    // A function-local static, built once even when first called from two threads.
    static const MonthNames names;
    return names;
}

QString MonthNames::folded(QStringView name)
{
    // For example " Okt. " becomes "okt".
    QString text = name.trimmed().toString().toCaseFolded();
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

MonthNames::MonthNames()
{
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale &locale : locales) {
        LocaleNames names = namesOf(locale);
        // Most territories of a language share its names; one entry for them is enough.
        const bool known = std::any_of(mLocales.cbegin(), mLocales.cend(), [&](const auto &other) {
            // Only the whole names are compared, not the beginnings.
            return other.locale.language() == locale.language() && other.names == names.names;
        });
        if (!known)
            mLocales.append(std::move(names));
    }
}

MonthNames::LocaleNames MonthNames::namesOf(const QLocale &locale)
{
    LocaleNames names{locale, {}, {}};
    for (int month = 1; month <= kMonths; ++month) {
        for (const auto format : {QLocale::LongFormat, QLocale::ShortFormat}) {
            addName(names.names, folded(locale.monthName(month, format)), month);
            addName(names.names, folded(locale.standaloneMonthName(month, format)), month);
        }
        // monthName with no format gives the long name; a long name of three letters or fewer is
        // already a whole name, so it adds no beginning.
        for (const QString &name : {locale.monthName(month), locale.standaloneMonthName(month)}) {
            const QString whole = folded(name);
            if (whole.size() > kBeginningLength)
                addName(names.beginnings, whole.first(kBeginningLength), month);
        }
    }
    return names;
}

std::optional<MonthNames::Reading> MonthNames::readingOf(const LocaleNames &names,
                                                         const QStringList &words)
{
    Reading reading;
    reading.months.reserve(words.size());
    for (const QString &word : words) {
        int month = names.names.value(word, -1);
        // Not a whole name, so counted as shortened; if it is no beginning either, the -1 fails
        // below.
        if (month < 0) {
            month = names.beginnings.value(word, -1);
            ++reading.shortened;
        }
        // Refuses both a word no name reads (-1) and one naming two months (0).
        if (month <= kTwoMonths)
            return std::nullopt;
        reading.months.append(month);
    }
    return reading;
}

std::optional<MonthNames::Choice> MonthNames::choose(const QStringList &names,
                                                     const QLocale &preferred) const
{
    // The preferred locale wins outright, with no other readings listed.
    if (const auto reading = readingOf(namesOf(preferred), names))
        return Choice{preferred, reading->months, {}};
    std::optional<Choice> choice;
    qsizetype fewestShortened = 0;
    QList<const LocaleNames *> readers;
    for (const LocaleNames &locale : mLocales) {
        const auto reading = readingOf(locale, names);
        if (!reading)
            continue;
        readers.append(&locale);
        // Strictly fewer, so of locales needing as many beginnings the first kept one wins.
        if (!choice || reading->shortened < fewestShortened) {
            choice = Choice{locale.locale, reading->months, {}};
            fewestShortened = reading->shortened;
        }
    }
    // readers is empty when no locale read the words, so choice is set whenever this loop runs.
    for (const LocaleNames *reader : std::as_const(readers)) {
        const QString language = QLocale::languageToString(reader->locale.language());
        // Each reader read every word before, so its reading is there again.
        if (readingOf(*reader, names)->months != choice->months &&
            !choice->otherReadings.contains(language))
            choice->otherReadings.append(language);
    }
    return choice;
}

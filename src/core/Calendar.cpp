#include "core/Calendar.h"

#include "core/AsciiForm.h"
#include "core/EraYear.h"
#include "core/FieldNumber.h"

#include <QCalendar>

#include <algorithm>

namespace {

constexpr int windowYearsBefore = 80; // and 19 after: a hundred years in all

#if QT_VERSION < QT_VERSION_CHECK(6, 7, 0)
// Qt before 6.7 reads "yy" as a year of the 1900s, and 1900 has no 29 February. The Julian
// calendar has one every fourth year: parse there, then place the year in the window.
const QCalendar &julian()
{
    static const QCalendar calendar(QCalendar::System::Julian);
    return calendar;
}
#endif

// "yyyy/M/d" (the register's default birth date, "1981/10/9") and ISO under every locale,
// tried before the locale's two-digit-year patterns, where the locale lacks them.
QList<DatePattern::Reading> withFixedForms(QList<DatePattern::Reading> readings)
{
    auto at = std::find_if(readings.begin(), readings.end(),
                           [](const auto &reading) { return reading.twoDigitYear; });
    for (const QString &fixed : {QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy-M-d")}) {
        if (std::none_of(readings.begin(), at,
                         [&](const auto &reading) { return reading.pattern == fixed; }))
            at = readings.insert(at, {fixed}) + 1;
    }
    return readings;
}

// Qt 6.4 reads any word where a pattern has a zone ("3:45AMM" at +00:00); only "Z" and
// numeric offsets are meant.
bool hasOnlyNumericZone(QStringView time)
{
    if (time.endsWith(u'Z'))
        time.chop(1);
    return std::all_of(time.begin(), time.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u':' || c == u'.' || c == u',' || c == u'+' ||
               c == u'-';
    });
}

} // namespace

Calendar::Calendar(const Clock &clock, QLocale locale)
    : m_clock(clock), m_locale(std::move(locale)),
      m_decimalPoint(asciiForm(m_locale.decimalPoint())),
      m_writtenFormat(DatePattern::withYearDigits(m_locale.dateFormat(QLocale::ShortFormat), 4)),
      m_readings(withFixedForms(DatePattern::readings(m_locale.dateFormat(QLocale::ShortFormat)))),
      m_timeForms(timeForms(m_locale))
{}

// The locale's own short time first; then hours and minutes, seconds and milliseconds, with
// an am/pm marker on either side, with or without a blank, or with an ISO zone. English "AM"
// and "PM" are read under every locale.
QList<Calendar::TimeForm> Calendar::timeForms(const QLocale &locale)
{
    QList<TimeForm> forms{{locale.timeFormat(QLocale::ShortFormat).simplified(), locale}};
    const bool englishMarkers = locale.amText() == u"AM" && locale.pmText() == u"PM";
    const QLatin1String marker("AP"), markerBlank(" AP"), blankMarker("AP ");
    for (const char *hoursPattern : {"h:mm", "h:mm:ss", "h:mm:ss.z", "h:mm:ss,z"}) {
        const QString hours = QLatin1String(hoursPattern);
        forms.append({hours, locale});
        forms.append({hours + u't', locale, true});
        for (const QString &marked :
             {hours + markerBlank, hours + marker, blankMarker + hours, marker + hours}) {
            forms.append({marked, locale});
            if (!englishMarkers)
                forms.append({marked, QLocale::c()});
        }
    }
    return forms;
}

int Calendar::windowedYear(int twoDigitYear) const
{
    const int start = Today().year() - windowYearsBefore;
    return start + ((twoDigitYear - start) % 100 + 100) % 100;
}

std::optional<int> Calendar::fieldYear(const QString &yearText) const
{
    const auto typed = FieldNumber::read(yearText, m_decimalPoint);
    if (!typed)
        return EraYear::westernYear(yearText); // always a full Western year
    if (*typed < 0)
        return std::nullopt;
    return *typed < 100 ? windowedYear(*typed) : *typed;
}

std::optional<CalendarDate> Calendar::DateFromFields(const QString &yearText,
                                                     const QString &monthText,
                                                     const QString &dayText) const
{
    const auto day = FieldNumber::read(dayText, m_decimalPoint);
    if (!day)
        return std::nullopt;
    const auto month = FieldNumber::read(monthText, m_decimalPoint);
    if (!month)
        return std::nullopt;
    const std::optional<int> year = fieldYear(yearText);
    if (!year)
        return std::nullopt;
    const QDate first = QDate(*year, 1, 1).addMonths(*month - 1);
    return CalendarDate::fromQDate(first.addDays(*day - 1));
}

QString Calendar::DateText(const CalendarDate &date) const
{
    return m_locale.toString(date.toQDate(), m_writtenFormat);
}

std::optional<CalendarDate> Calendar::dateOf(const DatePattern::Reading &reading,
                                             const QString &text) const
{
    if (!reading.twoDigitYear)
        return CalendarDate::fromQDate(m_locale.toDate(text, reading.pattern));
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    // The window's first year as the base: "yy" lands in the window, 29 February included.
    return CalendarDate::fromQDate(
        m_locale.toDate(text, reading.pattern, Today().year() - windowYearsBefore));
#else
    const QDate read = m_locale.toDate(text, reading.pattern, julian());
    if (!read.isValid())
        return std::nullopt;
    const QCalendar::YearMonthDay parts = julian().partsFromDate(read);
    const int year = windowedYear(parts.year % 100);
    return CalendarDate::fromQDate(QDate(year, parts.month, parts.day));
#endif
}

std::optional<CalendarDate> Calendar::dateOfWholeText(const QString &text) const
{
    QString tight;
    for (const DatePattern::Reading &reading : m_readings) {
        if (reading.tight && tight.isNull())
            tight = DatePattern::withoutLooseBlanks(text);
        if (const auto date = dateOf(reading, reading.tight ? tight : text))
            return date;
    }
    return std::nullopt;
}

bool Calendar::isTimeOfDay(const QString &text) const
{
    return std::any_of(m_timeForms.begin(), m_timeForms.end(), [&](const TimeForm &form) {
        if (!form.withZone)
            return form.locale.toTime(text, form.pattern).isValid();
        return hasOnlyNumericZone(text) && form.locale.toDateTime(text, form.pattern).isValid();
    });
}

std::optional<CalendarDate> Calendar::DateFromText(const QString &text) const
{
    const QString folded = asciiForm(text).simplified();
    if (const auto date = dateOfWholeText(folded))
        return date;
    // A time of day may follow the date, after a blank or ISO's 'T'.
    for (qsizetype end = 0; end < folded.size(); ++end) {
        const QChar c = folded[end];
        if (c != u' ' && c != u'T' && c != u't')
            continue;
        if (const auto date = dateOfWholeText(folded.first(end));
            date && isTimeOfDay(folded.sliced(end + 1).trimmed()))
            return date;
    }
    return std::nullopt;
}

std::optional<qint32> Calendar::DaysBetween(const CalendarDate &first,
                                            const CalendarDate &second) const
{
    return qint32(first.serial() - second.serial());
}

std::optional<CalendarDate> Calendar::AddDays(const CalendarDate &date, qint32 days) const
{
    return CalendarDate::fromSerial(date.serial() + days);
}

CalendarDate Calendar::Today() const
{
    const QDate today = m_clock.now().date();
    if (!today.isValid())
        return CalendarDate();
    if (const auto date = CalendarDate::fromQDate(today))
        return *date;
    return today < CalendarDate::first().toQDate() ? CalendarDate::first() : CalendarDate::last();
}

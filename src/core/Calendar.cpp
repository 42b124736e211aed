#include "Calendar.h"

#include "FieldNumber.h"

namespace {

constexpr int windowYearsBefore = 80; // and 19 after: a hundred years in all

} // namespace

Calendar::Calendar(const Clock &clock, QLocale locale)
    : m_clock(clock), m_locale(std::move(locale)), m_decimalPoint(m_locale.decimalPoint()),
      m_shortFormat(m_locale),
      // The locale's am/pm markers and digits serve the fixed forms, too.
      m_slashFormat(m_locale, QStringLiteral("yyyy/M/d")),
      m_isoFormat(m_locale, QStringLiteral("yyyy-M-d"))
{}

int Calendar::windowedYear(int twoDigitYear, int todayYear)
{
    const int start = todayYear - windowYearsBefore;
    return start + ((twoDigitYear - start) % 100 + 100) % 100;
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
    const auto yearTyped = FieldNumber::read(yearText, m_decimalPoint);
    if (!yearTyped || *yearTyped < 0)
        return std::nullopt;

    qint64 year = *yearTyped < 100 ? windowedYear(*yearTyped, Today().year()) : *yearTyped;
    // Months carry by whole years, days by the days of the months.
    const qint64 monthIndex = year * 12 + (*month - 1);
    year = monthIndex >= 0 ? monthIndex / 12 : -((-monthIndex + 11) / 12);
    const int monthOfYear = int(monthIndex - year * 12) + 1;
    const qint64 serial = CalendarDate::serialFromYmd(year, monthOfYear, 1) + (*day - 1);
    return CalendarDate::fromSerial(double(serial));
}

QString Calendar::DateText(const CalendarDate &date) const
{
    int year, month, day;
    date.getYmd(&year, &month, &day);
    return m_shortFormat.write(year, month, day, date.dayOfWeek());
}

std::optional<CalendarDate> Calendar::dateFromTextFields(const DateFormat::Fields &fields,
                                                         bool fullYearOnly) const
{
    if (fullYearOnly && fields.yearDigits != 4)
        return std::nullopt;
    int year = fields.year;
    if (fields.yearDigits <= 2)
        year = windowedYear(year, Today().year());
    return CalendarDate::fromYmd(year, fields.month, fields.day);
}

std::optional<CalendarDate> Calendar::DateFromText(const QString &text) const
{
    const QStringView trimmed = QStringView(text).trimmed();
    for (const DateFormat *format : {&m_slashFormat, &m_isoFormat, &m_shortFormat}) {
        const auto fields = format->read(trimmed);
        if (!fields)
            continue;
        if (const auto date = dateFromTextFields(*fields, format != &m_shortFormat))
            return date;
    }
    return std::nullopt;
}

std::optional<qint32> Calendar::DaysBetween(const CalendarDate &first,
                                            const CalendarDate &second) const
{
    const auto firstRead = DateFromText(DateText(first));
    const auto secondRead = DateFromText(DateText(second));
    if (!firstRead || !secondRead)
        return std::nullopt;
    return qint32(firstRead->serial() - secondRead->serial());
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

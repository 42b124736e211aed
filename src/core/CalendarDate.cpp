#include "CalendarDate.h"

#include <cmath>

namespace {

// The civil calendar algorithms of H. Hinnant ("chrono-Compatible Low-Level Date
// Algorithms"), shifted so that day 0 is 30 December 1899 rather than 1 January 1970.
constexpr qint64 unixEpochSerial = 25569;       // 1 January 1970
constexpr qint64 serialZeroJulianDay = 2415019; // 30 December 1899

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

qint64 CalendarDate::serialFromYmd(qint64 year, int month, qint64 day)
{
    year -= month <= 2;
    const qint64 era = floorDiv(year, 400);
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + unixEpochSerial;
}

int CalendarDate::daysInMonth(int year, int month)
{
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return lengths[month - 1];
}

std::optional<CalendarDate> CalendarDate::fromSerial(double serial)
{
    if (!std::isfinite(serial) || std::floor(serial) != serial || serial < firstSerial ||
        serial > lastSerial)
        return std::nullopt;
    return CalendarDate(serial);
}

std::optional<CalendarDate> CalendarDate::fromQDate(const QDate &date)
{
    if (!date.isValid())
        return std::nullopt;
    return fromSerial(double(date.toJulianDay() - serialZeroJulianDay));
}

std::optional<CalendarDate> CalendarDate::fromYmd(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    return fromSerial(double(serialFromYmd(year, month, day)));
}

CalendarDate CalendarDate::first()
{
    return CalendarDate(firstSerial);
}

CalendarDate CalendarDate::last()
{
    return CalendarDate(lastSerial);
}

QDate CalendarDate::toQDate() const
{
    return QDate::fromJulianDay(qint64(m_serial) + serialZeroJulianDay);
}

void CalendarDate::getYmd(int *year, int *month, int *day) const
{
    const qint64 z = qint64(m_serial) - unixEpochSerial + 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    *day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    *month = m;
    *year = int(yearOfEra + era * 400 + (m <= 2));
}

int CalendarDate::year() const
{
    int y, m, d;
    getYmd(&y, &m, &d);
    return y;
}

int CalendarDate::month() const
{
    int y, m, d;
    getYmd(&y, &m, &d);
    return m;
}

int CalendarDate::day() const
{
    int y, m, d;
    getYmd(&y, &m, &d);
    return d;
}

int CalendarDate::dayOfWeek() const
{
    // Day 0 was a Saturday (6).
    const qint64 fromSaturday = ((qint64(m_serial) % 7) + 7) % 7;
    return int((fromSaturday + 5) % 7 + 1);
}

#include "core/CalendarDate.h"

#include <cmath>

namespace {

constexpr qint64 dayZeroJulianDay = 2415019; // 30 December 1899

} // namespace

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
    return fromSerial(double(date.toJulianDay() - dayZeroJulianDay));
}

std::optional<CalendarDate> CalendarDate::fromYmd(int year, int month, int day)
{
    return fromQDate(QDate(year, month, day));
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
    return QDate::fromJulianDay(qint64(m_serial) + dayZeroJulianDay);
}

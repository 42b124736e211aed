#pragma once

#include <QDate>
#include <QtGlobal>
#include <compare>
#include <optional>

// One day from 1 January 100 to 31 December 9999 of the proleptic Gregorian calendar, as a
// serial day number with day 0 on 30 December 1899, as spreadsheets count. Whole days only;
// QDate does the calendar arithmetic.
class CalendarDate
{
public:
    // Day 0: 30 December 1899.
    constexpr CalendarDate() = default;

    static constexpr double firstSerial = -657434.0; // 1 January 100
    static constexpr double lastSerial = 2958465.0;  // 31 December 9999

    // Fails for a day outside the calendar or a value with a fraction.
    static std::optional<CalendarDate> fromSerial(double serial);
    // Fails for an invalid QDate or a day outside the calendar.
    static std::optional<CalendarDate> fromQDate(const QDate &date);
    // Fails unless year, month and day name a real day of the calendar (no carrying:
    // month 13 or day 0 fail; Calendar::DateFromFields carries).
    static std::optional<CalendarDate> fromYmd(int year, int month, int day);

    static CalendarDate first();
    static CalendarDate last();

    double serial() const { return m_serial; }
    QDate toQDate() const;

    int year() const { return toQDate().year(); }
    int month() const { return toQDate().month(); }
    int day() const { return toQDate().day(); }

    friend bool operator==(const CalendarDate &, const CalendarDate &) = default;
    friend auto operator<=>(const CalendarDate &, const CalendarDate &) = default;

private:
    explicit constexpr CalendarDate(double serial) : m_serial(serial) {}
    double m_serial = 0.0;
};

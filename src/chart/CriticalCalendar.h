#pragma once

#include "chart/DayReadout.h"

#include <QByteArray>
#include <QString>
#include <optional>

// A person's critical days as an iCalendar file (RFC 5545) for the user's own calendar
// program: one all-day event a day, named after the person and the critical cycles. An
// event's UID depends only on the person, the day and its cycles, so that importing a newer
// file again updates the events it already brought instead of doubling them.
namespace CriticalCalendar {

constexpr int yearDays = 365;

// The critical days among the `count` days from `firstDay` days after the birth date, stamped
// with the calendar's clock; nothing where one of those days lies outside the calendar.
std::optional<QByteArray> make(const Calendar &calendar, const QString &personName,
                               const CalendarDate &birthDate, qint32 firstDay, int count);
// The year from today on, as far as the calendar goes: what the chart window writes.
std::optional<QByteArray> comingYear(const Calendar &calendar, const QString &personName,
                                     const CalendarDate &birthDate);

// "山田 さん 要注意日: 身体・知性"
QString summary(const QString &personName, const DayReadout &day);
QString uid(const QString &personName, const CalendarDate &birthDate, const DayReadout &day);
// As a TEXT value: backslash, semicolon, comma and line breaks escaped, other control
// characters left out.
QString escaped(const QString &text);
// One content line, ended with CRLF and folded before 75 octets, never inside a character.
QByteArray folded(const QByteArray &line);
// "バイオリズム_山田太郎_2024-05-15_要注意日.ics", for the year from `firstDay`.
QString suggestedFileName(const QString &personName, const CalendarDate &firstDay);

} // namespace CriticalCalendar

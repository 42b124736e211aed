#pragma once

#include "chart/DayReadout.h"

#include <QByteArray>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

// A person's critical days as an iCalendar file (RFC 5545) for the user's own calendar
// program: one all-day event a day, named after the person and the critical cycles. An
// event's UID depends only on the person, the day and its cycles, so that importing a newer
// file again updates the events it already brought instead of doubling them. With a reminder,
// each event has a display alarm at that time of its day.
namespace CriticalCalendar {

constexpr int yearDays = 365;
// What the chart window offers to remind at.
inline const QTime windowReminder = QTime(9, 0);

// Takes the file a piece at a time; false stops the writing.
using Sink = std::function<bool(const QByteArray &)>;
enum class Written
{
    Done,
    OutsideCalendar, // nothing was handed to the sink
    Stopped,         // by the sink
};

// The critical days among the `count` days from `firstDay` days after the birth date, stamped
// with the calendar's clock, handed to `sink` an event at a time: however many days and
// however long the name, only one event is held at once.
Written write(const Calendar &calendar, const QString &personName, const CalendarDate &birthDate,
              qint32 firstDay, int count, std::optional<QTime> reminder, const Sink &sink);
// The same file whole; nothing where one of those days lies outside the calendar.
std::optional<QByteArray> make(const Calendar &calendar, const QString &personName,
                               const CalendarDate &birthDate, qint32 firstDay, int count,
                               std::optional<QTime> reminder = std::nullopt);
// The year from today on, as far as the calendar goes: what the chart window writes.
std::optional<QByteArray> comingYear(const Calendar &calendar, const QString &personName,
                                     const CalendarDate &birthDate,
                                     std::optional<QTime> reminder = std::nullopt);

// "山田 さん 要注意日: 身体・知性"
QString summary(const QString &personName, const DayReadout &day);
// The alarm's TRIGGER, from the start of the event's day: "PT9H" for 09:00, "PT0S" for 00:00.
QByteArray trigger(QTime reminder);
QString uid(const QString &personName, const CalendarDate &birthDate, const DayReadout &day);
// As a TEXT value: backslash, semicolon, comma and line breaks escaped, other control
// characters left out.
QString escaped(const QString &text);
// One content line, ended with CRLF and folded before 75 octets, never inside a character.
QByteArray folded(const QByteArray &line);
// "バイオリズム_山田太郎_2024-05-15_要注意日.ics", for the year from `firstDay`.
QString suggestedFileName(const QString &personName, const CalendarDate &firstDay);

} // namespace CriticalCalendar

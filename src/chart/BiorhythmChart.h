#pragma once

#include "chart/DrawingSurface.h"
#include "core/Calendar.h"

#include <QString>
#include <optional>

// The three caption lines above the chart, made by the same drawing as its curves.
struct ChartCaptions
{
    QString span;  // Label1: the span and the person
    QString birth; // Label2: the birth date and the days lived
    QString today; // Label4: today's date
};

enum class ChartError
{
    None,
    OutsideCalendar, // a date of the span lies outside 1 January 100 .. 31 December 9999
    Overflow,        // a day count left the signed 32-bit range
    FloatingPoint,   // a text measure of the surface gave a coordinate that is not finite
};

struct ChartResult
{
    ChartError error = ChartError::None;
    ChartCaptions captions; // meaningful only when error is None
    bool ok() const { return error == ChartError::None; }
};

namespace BiorhythmChart {

// The chart's x runs from 0 to spanUnits, unitsPerDay to a day; day line i (1 to
// dayLineCount) stands at x = unitsPerDay * i for the day totalDay + i.
constexpr int spanUnits = 400;
constexpr int unitsPerDay = 10;
constexpr int dayLineCount = 39;

// Status text while the chart is being drawn.
QString waitText();

// Clears the surface and draws the chart whose left edge lies `totalDay` days after the birth
// date: day lines, axis, day and month numbers, the three curves; stops at the first failure.
ChartResult draw(DrawingSurface &surface, const Calendar &calendar, qint32 totalDay,
                 const QString &personName, const CalendarDate &birthDate);

// The date `day` days after the birth date; nothing outside the calendar.
std::optional<CalendarDate> spanDate(const Calendar &calendar, const CalendarDate &birthDate,
                                     qint32 day);

} // namespace BiorhythmChart

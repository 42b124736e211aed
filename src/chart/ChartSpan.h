#pragma once

#include "chart/BiorhythmChart.h"
#include "chart/DayReadout.h"

#include <QString>
#include <optional>

// The days of a drawn chart, for the tooltip, the keyboard's day cursor and the screen
// reader; each day's values come from the same computation as the curves (DayReadout).
class ChartSpan
{
public:
    static constexpr int firstLine = 1;
    static constexpr int lastLine = BiorhythmChart::dayLineCount;
    // The middle day line, where the chart puts today when it opens and a jump's date.
    static constexpr int middleLine = BiorhythmChart::spanUnits / BiorhythmChart::unitsPerDay / 2;

    // The span whose left edge lies `totalDay` days after the birth date, with the captions
    // of its drawing. Keeps a reference to the calendar.
    ChartSpan(const Calendar &calendar, const CalendarDate &birthDate, qint32 totalDay,
              const ChartCaptions &captions);

    // The day line nearest to `x` on a picture `width` wide (any unit, from its left edge);
    // beyond the first or the last line, that line.
    static int nearestLine(qreal x, qreal width);
    // Where day line `line` stands on a picture `width` wide.
    static qreal lineX(int line, qreal width);

    qint32 totalDay() const { return m_totalDay; }
    const ChartCaptions &captions() const { return m_captions; }
    // The day of line `line`; nothing where it lies outside the calendar.
    std::optional<DayReadout> readout(int line) const;
    // Today's line, where today lies on one.
    std::optional<int> todayLine() const;
    // The line of the day `day` days after the birth date, where it lies on this span.
    std::optional<int> lineOf(qint32 day) const;
    // The next critical day after the day of `line`, or after today without a line (before
    // it, going back), in days after the birth date; nothing where it lies outside the
    // calendar.
    std::optional<qint32> criticalDayFrom(std::optional<int> line, bool forward) const;
    // The caption lines, then the readout of `line`, or of today without a line: what the
    // chart says, for a screen reader.
    QString description(std::optional<int> line = std::nullopt) const;

private:
    const Calendar *m_calendar;
    CalendarDate m_birthDate;
    qint32 m_totalDay;
    ChartCaptions m_captions;
};

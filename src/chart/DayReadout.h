#pragma once

#include "chart/Cycles.h"
#include "core/Calendar.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

// What the chart says of one day, for the tooltip, the keyboard cursor and a screen reader:
// the date with its weekday, the days since the birth date and the three cycles in per cent
// with their direction, a critical day marked.
class DayReadout
{
public:
    // The day `day` days after the birth date; nothing where it lies outside the calendar.
    static std::optional<DayReadout> of(const Calendar &calendar, const CalendarDate &birthDate,
                                        qint32 day);

    CalendarDate date() const { return m_date; }
    qint32 daysSinceBirth() const { return m_day; }
    const Cycles::Reading &reading(int cycle) const { return m_readings[cycle]; }
    // -100 to 100.
    static int percent(const Cycles::Reading &reading);

    // "2026年12月20日（日）"
    QString dateLine() const;
    // "生まれてから16508日", "誕生日", "生まれる20日前"
    QString ageLine() const;
    // "身体 73% 上昇 要注意日"
    QString cycleLine(int cycle) const;
    // The cycles that are critical on this day, in the cycles' order.
    QList<int> criticalCycles() const;
    // "身体・知性": the critical cycles' names; empty on a day without one.
    QString criticalNames() const;
    // "要注意日: 身体", "二重要注意日: 身体・知性", "三重要注意日: 身体・感情・知性"; empty on a
    // day without a critical cycle.
    QString criticalLine() const;
    // All of the above, a line each (the critical line only where there is one).
    QString text() const;

private:
    DayReadout(const CalendarDate &date, qint32 day,
               const std::array<Cycles::Reading, Cycles::count> &readings);

    CalendarDate m_date;
    qint32 m_day = 0;
    std::array<Cycles::Reading, Cycles::count> m_readings{};
};

#pragma once

#include "chart/Cycles.h"
#include "core/Calendar.h"

#include <QByteArray>
#include <QList>
#include <array>
#include <optional>

// The values of each day of a span, for scripts and spreadsheets: one row a day with the
// date, the days since the birth date and the three cycles as the chart draws them.
class ValuesTable
{
public:
    struct Row
    {
        CalendarDate date;
        qint32 daysSinceBirth = 0;
        std::array<Cycles::Reading, Cycles::count> cycles{};
    };

    // `count` days from `firstDay` days after the birth date. Fails (nothing is made) where a
    // day leaves the calendar.
    static std::optional<ValuesTable> make(const Calendar &calendar, const CalendarDate &born,
                                           qint32 firstDay, int count);

    int size() const { return m_count; }
    Row row(int index) const;

    // CSV, a header row first; one line a row.
    static QByteArray csvHeader();
    static QByteArray csvRow(const Row &row);
    // A JSON object with English keys, on one line.
    static QByteArray jsonRow(const Row &row);

private:
    ValuesTable(const CalendarDate &first, qint32 firstDay, int count);

    CalendarDate m_first;
    qint32 m_firstDay = 0;
    int m_count = 0;
};

#pragma once

#include "chart/DayReadout.h"

#include <functional>
#include <optional>

// The critical days (要注意日): the days on which a cycle is at zero or crosses it before the
// next day, as the readout marks them (Cycles::onDay). Days are counted from the birth date.
namespace CriticalDays {

// Whether any cycle is critical on day `day`; false where its count of tenths overflows qint32.
bool isCritical(qint32 day);

// The first critical day after `day`, or, going back, before it; nothing where the count of
// tenths overflows qint32 first.
std::optional<qint32> next(qint32 day);
std::optional<qint32> previous(qint32 day);

// Whether all the `count` days from `firstDay` lie inside the calendar.
bool fit(const Calendar &calendar, const CalendarDate &birthDate, qint32 firstDay, int count);
// Hands the readout of each critical day among the `count` days from `firstDay` to `take`, in
// order, until it returns false; false then. The days must fit().
bool forEach(const Calendar &calendar, const CalendarDate &birthDate, qint32 firstDay, int count,
             const std::function<bool(const DayReadout &)> &take);

} // namespace CriticalDays

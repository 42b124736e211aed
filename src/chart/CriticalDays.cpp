#include "chart/CriticalDays.h"

namespace {

// The physical cycle alone meets zero every 11 or 12 days, so a search ends within 12 steps.
std::optional<qint32> nearest(qint32 day, qint32 step)
{
    qint32 candidate = day;
    while (!qAddOverflow(candidate, step, &candidate)) {
        if (CriticalDays::isCritical(candidate))
            return candidate;
        if (!Cycles::onDay(Cycles::Physical, candidate))
            break;
    }
    return std::nullopt;
}

} // namespace

namespace CriticalDays {

bool isCritical(qint32 day)
{
    for (int c = 0; c < Cycles::count; ++c) {
        const std::optional<Cycles::Reading> reading = Cycles::onDay(c, day);
        if (reading && reading->critical)
            return true;
    }
    return false;
}

std::optional<qint32> next(qint32 day)
{
    return nearest(day, +1);
}

std::optional<qint32> previous(qint32 day)
{
    return nearest(day, -1);
}

bool fit(const Calendar &calendar, const CalendarDate &birthDate, qint32 firstDay, int count)
{
    qint32 lastDay;
    if (count < 1 || qAddOverflow(firstDay, count - 1, &lastDay))
        return false;
    // The days are consecutive: with the first and the last in range, all of them are.
    return DayReadout::of(calendar, birthDate, firstDay) &&
           DayReadout::of(calendar, birthDate, lastDay);
}

bool forEach(const Calendar &calendar, const CalendarDate &birthDate, qint32 firstDay, int count,
             const std::function<bool(const DayReadout &)> &take)
{
    const qint32 lastDay = firstDay + (count - 1);
    for (qint32 day = firstDay;; ++day) {
        if (isCritical(day) && !take(*DayReadout::of(calendar, birthDate, day)))
            return false;
        if (day == lastDay)
            return true;
    }
}

} // namespace CriticalDays

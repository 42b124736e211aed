#include "chart/Cycles.h"

#include <cmath>

namespace {

// Pi to 15 significant digits, not M_PI: the chart's values are defined with this constant,
// and --values prints them to four decimals.
constexpr double chartPi = 3.14159265358979;
constexpr qint32 tenthsPerDay = 10;

// Zero within the curves' own rounding: the sine of the chart's pi is 3e-15, not 0. Every
// other value at a day line lies far above this.
bool isZero(float value)
{
    return std::abs(value) < 1e-6f;
}

const std::array<Cycles::Cycle, Cycles::count> &cycles()
{
    static const std::array<Cycles::Cycle, Cycles::count> all = {{
        {230, 115.0, 0x000000FF, QStringLiteral("身体"), QStringLiteral("physical")},
        {280, 140.0, 0x0000FFFF, QStringLiteral("感情"), QStringLiteral("emotional")},
        {330, 165.0, 0x00FFFF00, QStringLiteral("知性"), QStringLiteral("intellectual")},
    }};
    return all;
}

} // namespace

namespace Cycles {

const Cycle &cycle(int index)
{
    return cycles()[index];
}

float valueAt(int index, qint32 tenths)
{
    const Cycle &c = cycle(index);
    return float(std::sin(double(tenths % c.period) * chartPi / c.half));
}

std::optional<Reading> onDay(int index, qint32 days)
{
    qint32 tenths, nextTenth, nextDay;
    if (qMulOverflow(days, tenthsPerDay, &tenths) || qAddOverflow(tenths, 1, &nextTenth) ||
        qAddOverflow(tenths, tenthsPerDay, &nextDay))
        return std::nullopt;
    const float value = valueAt(index, tenths);
    const float next = valueAt(index, nextDay);
    const bool critical = isZero(value) || (!isZero(next) && (value < 0.0f) != (next < 0.0f));
    return Reading{value, valueAt(index, nextTenth) > value, critical};
}

} // namespace Cycles

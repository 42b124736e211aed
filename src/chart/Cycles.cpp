#include "chart/Cycles.h"

#include <cmath>
#include <vector>

namespace {

// Not the full-precision pi: the curves keep the values the chart has always shown.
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

// A remainder r has only 2P - 1 values, so each sine is worked out once for all drawings,
// exactly as a drawing would compute it: index r + P - 1. A chart draws 1,200 of them.
const std::vector<float> &sineTable(int index)
{
    static const std::array<std::vector<float>, Cycles::count> tables = [] {
        std::array<std::vector<float>, Cycles::count> built;
        for (int c = 0; c < Cycles::count; ++c) {
            const Cycles::Cycle &cycle = cycles()[c];
            for (qint32 r = -(cycle.period - 1); r <= cycle.period - 1; ++r)
                built[c].push_back(float(std::sin(double(r) * chartPi / cycle.half)));
        }
        return built;
    }();
    return tables[index];
}

} // namespace

namespace Cycles {

const Cycle &cycle(int index)
{
    return cycles()[index];
}

float valueAt(int index, qint32 tenths)
{
    const qint32 period = cycle(index).period;
    return sineTable(index)[std::size_t(tenths % period + period - 1)];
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

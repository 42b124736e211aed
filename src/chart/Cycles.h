#pragma once

#include "chart/DrawingSurface.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// The three cycles the chart draws, and their values as the curves show them. Whatever
// shows a cycle's value (the curves, the day readout, the values for scripts) takes it
// from here, so that the numbers and the curves never disagree.
namespace Cycles {

enum Index
{
    Physical,
    Emotional,
    Intellectual,
};
constexpr int count = 3;

struct Cycle
{
    qint32 period; // P, in tenths of a day
    double half;   // H = P / 2
    Colour colour;
    QString legend; // as the chart window's legend names it
    QString key;    // an English name for data files
};

const Cycle &cycle(int index);

// The value (-1 to 1) at `tenths` tenths of a day after the birth date, as the curve draws
// it: the sine of the integer remainder of `tenths` by P, times the chart's pi, over H.
float valueAt(int index, qint32 tenths);

// A cycle on one day, at that day's line.
struct Reading
{
    float value;   // -1 to 1
    bool rising;   // the curve goes up from the day's line
    bool critical; // the curve is at zero on this day, or crosses it before the next
};

// The cycle on the day `days` days after the birth date (negative before it); nothing where
// the count of tenths overflows qint32.
std::optional<Reading> onDay(int index, qint32 days);

} // namespace Cycles

#pragma once

#include <QImage>
#include <QRgb>
#include <QString>
#include <QStringList>

// Where the three curves must lie in the chart's 617 x 161 picture for a span that begins
// totalDay days after the birth date, and what a picture shows instead. The scale: x from 0
// to 400 across the width (ten units a day), y from 1 at the top to -1.01 at the bottom.
class ChartCurves
{
public:
    static constexpr int width = 617;
    static constexpr int height = 161;

    explicit ChartCurves(qint32 totalDay) : m_totalDay(totalDay) {}

    // Each way in which the picture's curves differ from where they must lie, in words;
    // empty when they all lie there.
    QStringList mismatches(const QImage &picture) const;

private:
    struct Cycle
    {
        const char *name;
        int periodDays;
        QRgb colour;
    };
    static const Cycle cycles[3];

    // The cycle's value at chart position x: a sine that starts at 0, rising, on the
    // birth date.
    double value(const Cycle &cycle, double x) const;
    // The rows the 1-pixel line may light in a column: those the curve passes through
    // over the column, half a pixel either side, and one row of rounding beyond.
    std::pair<int, int> rowsInColumn(const Cycle &cycle, int column) const;
    QString checkColumn(const QImage &picture, int cycleIndex, int column) const;

    qint32 m_totalDay;
};

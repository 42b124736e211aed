#include "ChartCurves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const ChartCurves::Cycle ChartCurves::cycles[3] = {
    {"physical (red)", 23, qRgb(255, 0, 0)},
    {"emotional (yellow)", 28, qRgb(255, 255, 0)},
    {"intellectual (cyan)", 33, qRgb(0, 255, 255)},
};

namespace {

constexpr double xUnits = 400.0;
constexpr double yTop = 1.0;
constexpr double yBottom = -1.01;

double unitsX(double pixel)
{
    return pixel * xUnits / ChartCurves::width;
}

double pixelY(double y)
{
    return (yTop - y) * ChartCurves::height / (yTop - yBottom);
}

} // namespace

double ChartCurves::value(const Cycle &cycle, double x) const
{
    const double days = double(m_totalDay) + x / 10.0;
    return std::sin(2.0 * std::numbers::pi * days / cycle.periodDays);
}

std::pair<int, int> ChartCurves::rowsInColumn(const Cycle &cycle, int column) const
{
    // The curve is a line through the points at whole x, 10 a day: follow it, vertex by
    // vertex, over the column's stretch of x.
    const double from = std::max(0.0, unitsX(column - 0.5));
    const double to = std::min(xUnits, unitsX(column + 1.5));
    const auto lineY = [&](double x) {
        const double left = std::floor(x);
        const double right = std::min(xUnits, left + 1.0);
        const double t = right > left ? x - left : 0.0;
        return value(cycle, left) * (1.0 - t) + value(cycle, right) * t;
    };
    double top = pixelY(lineY(from));
    double bottom = top;
    for (double x = std::ceil(from); x <= to; x += 1.0) {
        top = std::min(top, pixelY(lineY(x)));
        bottom = std::max(bottom, pixelY(lineY(x)));
    }
    top = std::min(top, pixelY(lineY(to)));
    bottom = std::max(bottom, pixelY(lineY(to)));
    return {std::max(0, int(std::floor(top)) - 1),
            std::min(height - 1, int(std::floor(bottom)) + 1)};
}

QString ChartCurves::checkColumn(const QImage &picture, int cycleIndex, int column) const
{
    const Cycle &cycle = cycles[cycleIndex];
    const auto [first, last] = rowsInColumn(cycle, column);
    const auto colourAt = [&](int row) { return picture.pixel(column, row) & RGB_MASK; };
    QStringList rows;
    bool stray = false;
    bool found = false;
    for (int row = 0; row < height; ++row) {
        if (colourAt(row) != (cycle.colour & RGB_MASK))
            continue;
        rows << QString::number(row);
        (row >= first && row <= last ? found : stray) = true;
    }
    // A curve drawn later covers this one where they cross.
    bool covered = false;
    for (int later = cycleIndex + 1; later < 3; ++later) {
        for (int row = first; row <= last; ++row)
            covered = covered || colourAt(row) == (cycles[later].colour & RGB_MASK);
    }
    if (!stray && (found || covered))
        return {};
    return QStringLiteral("%1 curve, column %2 (x = %3): expected in rows %4..%5, found %6")
        .arg(QLatin1String(cycle.name))
        .arg(column)
        .arg(unitsX(column), 0, 'f', 1)
        .arg(first)
        .arg(last)
        .arg(rows.isEmpty() ? QStringLiteral("nowhere")
                            : QStringLiteral("in rows ") + rows.join(QLatin1Char(',')));
}

QStringList ChartCurves::mismatches(const QImage &picture) const
{
    if (picture.size() != QSize(width, height))
        return {QStringLiteral("the picture is %1 x %2 pixels, not %3 x %4")
                    .arg(picture.width())
                    .arg(picture.height())
                    .arg(width)
                    .arg(height)};
    QStringList problems;
    // Columns spread over the whole width, the last one at the right edge.
    for (int column = 3; column < width; column += 41) {
        for (int cycle = 0; cycle < 3; ++cycle) {
            const QString problem = checkColumn(picture, cycle, column);
            if (!problem.isEmpty())
                problems << problem;
        }
    }
    for (int cycle = 0; cycle < 3; ++cycle) {
        const QString problem = checkColumn(picture, cycle, width - 1);
        if (!problem.isEmpty())
            problems << problem;
    }
    return problems;
}

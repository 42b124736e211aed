#include "chart/BiorhythmChart.h"

#include "chart/Cycles.h"
#include "core/Result.h"

#include <cmath>

namespace {

constexpr Colour blue = 0x00FF0000;
constexpr Colour white = 0x00FFFFFF;

// The chart spans 40 days of ten x units each; y is a cycle's value, growing upward.
using BiorhythmChart::dayLineCount;
using BiorhythmChart::spanUnits;
using BiorhythmChart::unitsPerDay;
constexpr float scaleTop = 1.0f;
constexpr float scaleBottom = -1.01f;

template <typename T> using Checked = Result<T, ChartError>;

Checked<float> finite(float value)
{
    if (!std::isfinite(value))
        return ChartError::FloatingPoint;
    return value;
}

// "1981年10月9日"
QString fullDate(const CalendarDate &date)
{
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

class Drawing
{
public:
    Drawing(DrawingSurface &surface, const Calendar &calendar, qint32 totalDay,
            const QString &personName, const CalendarDate &birthDate)
        : m_surface(surface), m_calendar(calendar), m_totalDay(totalDay), m_personName(personName),
          m_birthDate(birthDate)
    {}

    Checked<ChartCaptions> run()
    {
        m_surface.Clear();
        m_surface.SetScale(0.0f, scaleTop, float(spanUnits), scaleBottom);
        for (int i = 1; i <= dayLineCount; ++i)
            m_surface.DrawLine(lineX(i), 1.0f, lineX(i), -1.0f, blue);
        m_surface.DrawLine(0.0f, 0.0f, float(spanUnits), 0.0f, white);
        m_surface.SetTextColour(white);
        if (const std::optional<ChartError> error = drawDayAndMonthNumbers())
            return *error;
        for (int c = 0; c < Cycles::count; ++c)
            drawCurve(c);
        const Checked<QString> span = spanCaption();
        if (!span)
            return span.error();
        const std::optional<qint32> lived = m_calendar.DaysBetween(m_calendar.Today(), m_birthDate);
        if (!lived)
            return ChartError::OutsideCalendar;
        return ChartCaptions{
            *span,
            fullDate(m_birthDate) + QStringLiteral("生まれ。現在 %1日生きています。").arg(*lived),
            QStringLiteral("今日は") + fullDate(m_calendar.Today()) + QStringLiteral("です。")};
    }

private:
    static float lineX(int i) { return float(unitsPerDay * i); }

    // The date of day line `dayLine`, counted from the birth date.
    Checked<CalendarDate> spanDate(int dayLine)
    {
        qint32 day;
        if (qAddOverflow(m_totalDay, qint32(dayLine), &day))
            return ChartError::Overflow;
        const std::optional<CalendarDate> date = m_calendar.AddDays(m_birthDate, day);
        if (!date)
            return ChartError::OutsideCalendar;
        return *date;
    }

    // A number centred on the day line: a day's hangs just below the axis, a month's stands
    // on y = 0.01 just above it (the measured height is negative: y grows upward).
    std::optional<ChartError> drawNumber(int dayLine, int number, bool aboveAxis)
    {
        const QString text = QString::number(number);
        const Checked<float> x = finite(lineX(dayLine) - m_surface.MeasureTextWidth(text) / 2.0f);
        if (!x)
            return x.error();
        const Checked<float> y =
            aboveAxis ? finite(0.01f - m_surface.MeasureTextHeight(text)) : Checked<float>(-0.01f);
        if (!y)
            return y.error();
        m_surface.MoveTo(*x, *y);
        m_surface.DrawText(text);
        return std::nullopt;
    }

    // Each day's number, and on a month's first day the month's number above it.
    std::optional<ChartError> drawDayAndMonthNumbers()
    {
        for (int i = 1; i <= dayLineCount; ++i) {
            const Checked<CalendarDate> date = spanDate(i);
            if (!date)
                return date.error();
            if (const std::optional<ChartError> error = drawNumber(i, date->day(), false))
                return error;
            if (date->day() == 1) {
                if (const std::optional<ChartError> error = drawNumber(i, date->month(), true))
                    return error;
            }
        }
        return std::nullopt;
    }

    // Only after the day numbers have found every day of the span inside the calendar, so
    // that its count of tenths cannot overflow.
    void drawCurve(int c)
    {
        const qint32 left = unitsPerDay * m_totalDay;
        m_surface.MoveTo(0.0f, Cycles::valueAt(c, left));
        for (qint32 x = 1; x <= spanUnits; ++x)
            m_surface.DrawLineTo(float(x), Cycles::valueAt(c, left + x), Cycles::cycle(c).colour);
    }

    Checked<QString> spanCaption()
    {
        const Checked<CalendarDate> start = spanDate(1);
        if (!start)
            return start.error();
        const Checked<CalendarDate> end = spanDate(dayLineCount);
        if (!end)
            return end.error();
        return fullDate(*start) +
               QStringLiteral("～%1月%2日の ").arg(end->month()).arg(end->day()) + m_personName +
               QStringLiteral(" さんのバイオリズムです。");
    }

    DrawingSurface &m_surface;
    const Calendar &m_calendar;
    const qint32 m_totalDay;
    const QString &m_personName;
    const CalendarDate &m_birthDate;
};

} // namespace

namespace BiorhythmChart {

QString waitText()
{
    return QStringLiteral("しばらくお待ちください...");
}

ChartResult draw(DrawingSurface &surface, const Calendar &calendar, qint32 totalDay,
                 const QString &personName, const CalendarDate &birthDate)
{
    const Checked<ChartCaptions> drawn =
        Drawing(surface, calendar, totalDay, personName, birthDate).run();
    ChartResult result;
    if (drawn)
        result.captions = *drawn;
    else
        result.error = drawn.error();
    return result;
}

std::optional<CalendarDate> spanDate(const Calendar &calendar, const CalendarDate &birthDate,
                                     qint32 day)
{
    return calendar.AddDays(birthDate, day);
}

} // namespace BiorhythmChart

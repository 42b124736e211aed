#include "chart/BiorhythmChart.h"

#include "chart/Cycles.h"
#include "core/Result.h"

#include <cmath>

namespace {

constexpr Colour blue = 0x00FF0000;
constexpr Colour white = 0x00FFFFFF;

// The chart spans 40 days of ten x units each; y is a cycle's value, growing upward.
using BiorhythmChart::dayLineCount;
using BiorhythmChart::unitsPerDay;
constexpr float scaleLeft = 0.0f;
constexpr float scaleTop = 1.0f;
constexpr float scaleRight = float(BiorhythmChart::spanUnits);
constexpr float scaleBottom = -1.01f;
constexpr int lastX = BiorhythmChart::spanUnits;

template <typename T> using Checked = Result<T, ChartError>;

Checked<float> finite(float value)
{
    if (!std::isfinite(value))
        return ChartError::FloatingPoint;
    return value;
}

QString number(int value)
{
    return QString::number(value);
}

// Each step returns its error, and the drawing stops where one fails.
class Drawing
{
public:
    Drawing(DrawingSurface &surface, const Calendar &calendar, const qint32 &totalDay,
            const QString &personName, const CalendarDate &birthDate)
        : m_surface(surface), m_calendar(calendar), m_totalDay(totalDay), m_personName(personName),
          m_birthDate(birthDate)
    {}

    Checked<ChartCaptions> run()
    {
        m_surface.Clear();
        m_surface.SetScale(scaleLeft, scaleTop, scaleRight, scaleBottom);
        drawDayLines();
        m_surface.DrawLine(0.0f, 0.0f, scaleRight, 0.0f, white);
        m_surface.SetTextColour(white);
        if (const std::optional<ChartError> error = drawDayAndMonthNumbers())
            return *error;
        for (int c = 0; c < Cycles::count; ++c)
            drawCurve(c);
        const Checked<QString> span = spanCaption();
        if (!span)
            return span.error();
        const Checked<QString> birth = birthCaption();
        if (!birth)
            return birth.error();
        return ChartCaptions{*span, *birth, todayCaption()};
    }

private:
    static float lineX(int i) { return float(unitsPerDay * i); }

    void drawDayLines()
    {
        for (int i = 1; i <= dayLineCount; ++i)
            m_surface.DrawLine(lineX(i), 1.0f, lineX(i), -1.0f, blue);
    }

    // Day lines show the dates of the span, counted from the birth date.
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

    // x at which a text stands centred on day line i.
    Checked<float> centredX(int dayLine, const QString &text)
    {
        return finite(lineX(dayLine) - m_surface.MeasureTextWidth(text) / 2.0f);
    }

    // The day number hangs just below the axis; a month's first day also gets the month
    // number, which stands on y = 0.01 just above it (the height is negative: y grows
    // upward).
    std::optional<ChartError> drawDayAndMonthNumbers()
    {
        for (int i = 1; i <= dayLineCount; ++i) {
            const Checked<CalendarDate> date = spanDate(i);
            if (!date)
                return date.error();
            const QString day = number(date->day());
            const Checked<float> dayX = centredX(i, day);
            if (!dayX)
                return dayX.error();
            m_surface.MoveTo(*dayX, -0.01f);
            m_surface.DrawText(day);
            if (date->day() != 1)
                continue;
            const QString month = number(date->month());
            const Checked<float> monthX = centredX(i, month);
            if (!monthX)
                return monthX.error();
            const Checked<float> monthY = finite(0.01f - m_surface.MeasureTextHeight(month));
            if (!monthY)
                return monthY.error();
            m_surface.MoveTo(*monthX, *monthY);
            m_surface.DrawText(month);
        }
        return std::nullopt;
    }

    // Drawn after the day numbers, which put every day of the span inside the calendar:
    // its tenths of a day stay far inside 32 bits.
    void drawCurve(int c)
    {
        const qint32 left = unitsPerDay * m_totalDay;
        m_surface.MoveTo(0.0f, Cycles::valueAt(c, left));
        for (qint32 x = 1; x <= lastX; ++x)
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
        return number(start->year()) + QStringLiteral("年") + number(start->month()) +
               QStringLiteral("月") + number(start->day()) + QStringLiteral("日～") +
               number(end->month()) + QStringLiteral("月") + number(end->day()) +
               QStringLiteral("日の ") + m_personName + QStringLiteral(" さんのバイオリズムです。");
    }

    Checked<QString> birthCaption()
    {
        const std::optional<qint32> daysLived =
            m_calendar.DaysBetween(m_calendar.Today(), m_birthDate);
        if (!daysLived)
            return ChartError::OutsideCalendar;
        return number(m_birthDate.year()) + QStringLiteral("年") + number(m_birthDate.month()) +
               QStringLiteral("月") + number(m_birthDate.day()) +
               QStringLiteral("日生まれ。現在 ") + number(*daysLived) +
               QStringLiteral("日生きています。");
    }

    QString todayCaption()
    {
        const CalendarDate today = m_calendar.Today();
        return QStringLiteral("今日は") + number(today.year()) + QStringLiteral("年") +
               number(today.month()) + QStringLiteral("月") + number(today.day()) +
               QStringLiteral("日です。");
    }

    DrawingSurface &m_surface;
    const Calendar &m_calendar;
    const qint32 &m_totalDay; // the window's count, read anew at each step
    const QString &m_personName;
    const CalendarDate &m_birthDate;
};

} // namespace

namespace BiorhythmChart {

QString waitText()
{
    return QStringLiteral("しばらくお待ちください...");
}

ChartResult draw(DrawingSurface &surface, const Calendar &calendar, const qint32 &totalDay,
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

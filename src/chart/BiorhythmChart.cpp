#include "chart/BiorhythmChart.h"

#include "chart/Cycles.h"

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

// Thrown inside draw() only, so each step reads like the chart it draws.
struct Failure
{
    ChartError error;
};

std::optional<CalendarDate> spanOrigin(const Calendar &calendar, const CalendarDate &birthDate)
{
    return calendar.DateFromText(calendar.DateText(birthDate));
}

qint32 checkedAdd(qint32 a, qint32 b)
{
    qint32 sum;
    if (__builtin_add_overflow(a, b, &sum))
        throw Failure{ChartError::Overflow};
    return sum;
}

qint32 checkedMul(qint32 a, qint32 b)
{
    qint32 product;
    if (__builtin_mul_overflow(a, b, &product))
        throw Failure{ChartError::Overflow};
    return product;
}

float finite(float value)
{
    if (!std::isfinite(value))
        throw Failure{ChartError::FloatingPoint};
    return value;
}

QString number(int value)
{
    return QString::number(value);
}

class Drawing
{
public:
    Drawing(DrawingSurface &surface, const Calendar &calendar, const qint32 &totalDay,
            const QString &personName, const CalendarDate &birthDate)
        : m_surface(surface), m_calendar(calendar), m_totalDay(totalDay), m_personName(personName),
          m_birthDate(birthDate)
    {}

    ChartCaptions run()
    {
        m_surface.Clear();
        m_surface.SetScale(scaleLeft, scaleTop, scaleRight, scaleBottom);
        drawDayLines();
        m_surface.DrawLine(0.0f, 0.0f, scaleRight, 0.0f, white);
        m_surface.SetTextColour(white);
        drawDayAndMonthNumbers();
        for (int c = 0; c < Cycles::count; ++c)
            drawCurve(c);
        ChartCaptions captions;
        captions.span = spanCaption();
        captions.birth = birthCaption();
        captions.today = todayCaption();
        return captions;
    }

private:
    static float lineX(int i) { return float(checkedMul(unitsPerDay, i)); }

    void drawDayLines()
    {
        for (int i = 1; i <= dayLineCount; ++i)
            m_surface.DrawLine(lineX(i), 1.0f, lineX(i), -1.0f, blue);
    }

    // Day lines show the dates of the span, counted from the span origin.
    CalendarDate spanDate(int dayLine)
    {
        if (!m_origin) {
            m_origin = spanOrigin(m_calendar, m_birthDate);
            if (!m_origin)
                throw Failure{ChartError::OutsideCalendar};
        }
        const std::optional<CalendarDate> date =
            m_calendar.AddDays(*m_origin, checkedAdd(m_totalDay, dayLine));
        if (!date)
            throw Failure{ChartError::OutsideCalendar};
        return *date;
    }

    // x at which a text stands centred on day line i.
    float centredX(int dayLine, const QString &text)
    {
        return finite(lineX(dayLine) - m_surface.MeasureTextWidth(text) / 2.0f);
    }

    // The day number hangs just below the axis; a month's first day also gets the month
    // number, which stands on y = 0.01 just above it (the height is negative: y grows
    // upward).
    void drawDayAndMonthNumbers()
    {
        for (int i = 1; i <= dayLineCount; ++i) {
            const CalendarDate date = spanDate(i);
            const QString day = number(date.day());
            m_surface.MoveTo(centredX(i, day), -0.01f);
            m_surface.DrawText(day);
            if (date.day() != 1)
                continue;
            const QString month = number(date.month());
            const float x = centredX(i, month);
            m_surface.MoveTo(x, finite(0.01f - m_surface.MeasureTextHeight(month)));
            m_surface.DrawText(month);
        }
    }

    // The integer remainder keeps the sine's argument small for any day count; a negative
    // remainder gives the same sine as its positive counterpart, so the curve runs on
    // without a break across the birth date.
    void drawCurve(int c)
    {
        m_surface.MoveTo(0.0f, Cycles::valueAt(c, checkedMul(unitsPerDay, m_totalDay)));
        for (qint32 x = 1; x <= lastX; ++x) {
            const qint32 tenths = checkedAdd(checkedMul(unitsPerDay, m_totalDay), x);
            m_surface.DrawLineTo(float(x), Cycles::valueAt(c, tenths), Cycles::cycle(c).colour);
        }
    }

    QString spanCaption()
    {
        const CalendarDate start = spanDate(1);
        const CalendarDate end = spanDate(dayLineCount);
        return number(start.year()) + QStringLiteral("年") + number(start.month()) +
               QStringLiteral("月") + number(start.day()) + QStringLiteral("日～") +
               number(end.month()) + QStringLiteral("月") + number(end.day()) +
               QStringLiteral("日の ") + m_personName + QStringLiteral(" さんのバイオリズムです。");
    }

    QString birthCaption()
    {
        const std::optional<qint32> daysLived =
            m_calendar.DaysBetween(m_calendar.Today(), m_birthDate);
        if (!daysLived)
            throw Failure{ChartError::OutsideCalendar};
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
    const qint32 &m_totalDay; // read afresh at every use, as the window may change it
    const QString &m_personName;
    const CalendarDate &m_birthDate;
    std::optional<CalendarDate> m_origin;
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
    ChartResult result;
    try {
        result.captions = Drawing(surface, calendar, totalDay, personName, birthDate).run();
    } catch (const Failure &failure) {
        result.error = failure.error;
    }
    return result;
}

std::optional<CalendarDate> spanDate(const Calendar &calendar, const CalendarDate &birthDate,
                                     qint32 day)
{
    const std::optional<CalendarDate> origin = spanOrigin(calendar, birthDate);
    return origin ? calendar.AddDays(*origin, day) : std::nullopt;
}

} // namespace BiorhythmChart

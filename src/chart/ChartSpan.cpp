#include "chart/ChartSpan.h"

#include "chart/CriticalDays.h"

#include <QStringList>
#include <cmath>

ChartSpan::ChartSpan(const Calendar &calendar, const CalendarDate &birthDate, qint32 totalDay,
                     const ChartCaptions &captions)
    : m_calendar(&calendar), m_birthDate(birthDate), m_totalDay(totalDay), m_captions(captions)
{}

int ChartSpan::nearestLine(qreal x, qreal width)
{
    if (!(width > 0.0) || !std::isfinite(x))
        return firstLine;
    const qreal units = x * BiorhythmChart::spanUnits / width;
    const qreal line = std::round(units / BiorhythmChart::unitsPerDay);
    return int(qBound(qreal(firstLine), line, qreal(lastLine)));
}

qreal ChartSpan::lineX(int line, qreal width)
{
    return qreal(line) * BiorhythmChart::unitsPerDay * width / BiorhythmChart::spanUnits;
}

std::optional<DayReadout> ChartSpan::readout(int line) const
{
    qint32 day;
    if (qAddOverflow(m_totalDay, qint32(line), &day))
        return std::nullopt;
    return DayReadout::of(*m_calendar, m_birthDate, day);
}

std::optional<int> ChartSpan::todayLine() const
{
    const std::optional<qint32> lived = m_calendar->DaysBetween(m_calendar->Today(), m_birthDate);
    return lived ? lineOf(*lived) : std::nullopt;
}

std::optional<int> ChartSpan::lineOf(qint32 day) const
{
    const qint64 line = qint64(day) - m_totalDay;
    if (line < firstLine || line > lastLine)
        return std::nullopt;
    return int(line);
}

std::optional<qint32> ChartSpan::criticalDayFrom(std::optional<int> line, bool forward) const
{
    std::optional<qint32> from;
    if (line) {
        if (const std::optional<DayReadout> day = readout(*line))
            from = day->daysSinceBirth();
    } else {
        from = m_calendar->DaysBetween(m_calendar->Today(), m_birthDate);
    }
    const std::optional<qint32> critical = !from     ? std::nullopt
                                           : forward ? CriticalDays::next(*from)
                                                     : CriticalDays::previous(*from);
    if (!critical || !DayReadout::of(*m_calendar, m_birthDate, *critical))
        return std::nullopt;
    return critical;
}

QString ChartSpan::description(std::optional<int> line) const
{
    QStringList lines{m_captions.span, m_captions.birth, m_captions.today};
    std::optional<DayReadout> day;
    if (line) {
        day = readout(*line);
    } else if (const std::optional<qint32> lived =
                   m_calendar->DaysBetween(m_calendar->Today(), m_birthDate)) {
        day = DayReadout::of(*m_calendar, m_birthDate, *lived);
    }
    if (day)
        lines << day->text();
    return lines.join(u'\n');
}

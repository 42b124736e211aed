#include "chart/ChartSpan.h"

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
    if (!lived)
        return std::nullopt;
    const qint64 line = qint64(*lived) - m_totalDay;
    if (line < firstLine || line > lastLine)
        return std::nullopt;
    return int(line);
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

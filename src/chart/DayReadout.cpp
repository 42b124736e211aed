#include "chart/DayReadout.h"

#include "chart/BiorhythmChart.h"

#include <QStringList>
#include <cmath>

DayReadout::DayReadout(const CalendarDate &date, qint32 day,
                       const std::array<Cycles::Reading, Cycles::count> &readings)
    : m_date(date), m_day(day), m_readings(readings)
{}

std::optional<DayReadout> DayReadout::of(const Calendar &calendar, const CalendarDate &birthDate,
                                         qint32 day)
{
    const std::optional<CalendarDate> date = BiorhythmChart::spanDate(calendar, birthDate, day);
    if (!date)
        return std::nullopt;
    std::array<Cycles::Reading, Cycles::count> readings{};
    for (int c = 0; c < Cycles::count; ++c) {
        const std::optional<Cycles::Reading> reading = Cycles::onDay(c, day);
        if (!reading)
            return std::nullopt;
        readings[c] = *reading;
    }
    return DayReadout(*date, day, readings);
}

int DayReadout::percent(const Cycles::Reading &reading)
{
    return int(std::lround(double(reading.value) * 100.0));
}

QString DayReadout::dateLine() const
{
    // The user interface is Japanese whatever the locale, so the weekday is too.
    static const QString weekdays = QStringLiteral("月火水木金土日");
    const QDate date = m_date.toQDate();
    return QStringLiteral("%1年%2月%3日（%4）")
        .arg(date.year())
        .arg(date.month())
        .arg(date.day())
        .arg(weekdays.at(date.dayOfWeek() - 1));
}

QString DayReadout::ageLine() const
{
    if (m_day == 0)
        return QStringLiteral("誕生日");
    if (m_day < 0)
        return QStringLiteral("生まれる%1日前").arg(-qint64(m_day));
    return QStringLiteral("生まれてから%1日").arg(m_day);
}

QString DayReadout::cycleLine(int cycle) const
{
    const Cycles::Reading &r = m_readings[cycle];
    const int value = percent(r);
    // A true minus sign, which reads as "minus" aloud too.
    const QString number = value < 0 ? QStringLiteral("−%1").arg(-value) : QString::number(value);
    QString line = QStringLiteral("%1 %2% %3")
                       .arg(Cycles::cycle(cycle).legend, number,
                            r.rising ? QStringLiteral("上昇") : QStringLiteral("下降"));
    if (r.critical)
        line += QStringLiteral(" 要注意日");
    return line;
}

QList<int> DayReadout::criticalCycles() const
{
    QList<int> critical;
    for (int c = 0; c < Cycles::count; ++c) {
        if (m_readings[c].critical)
            critical << c;
    }
    return critical;
}

QString DayReadout::criticalNames() const
{
    QStringList names;
    for (int c : criticalCycles())
        names << Cycles::cycle(c).legend;
    return names.join(u'・');
}

QString DayReadout::criticalLine() const
{
    static const QString kinds[] = {QStringLiteral("要注意日"), QStringLiteral("二重要注意日"),
                                    QStringLiteral("三重要注意日")};
    const qsizetype count = criticalCycles().size();
    if (count == 0)
        return QString();
    return kinds[count - 1] + QStringLiteral(": ") + criticalNames();
}

QString DayReadout::text() const
{
    QStringList lines{dateLine(), ageLine()};
    for (int c = 0; c < Cycles::count; ++c)
        lines << cycleLine(c);
    if (const QString critical = criticalLine(); !critical.isEmpty())
        lines << critical;
    return lines.join(u'\n');
}

#include "app/ValuesTable.h"

#include "chart/BiorhythmChart.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

// Four decimals, as the readout shows whole per cents. A value that only rounds to zero
// from below is a negative zero, which Qt writes as 0, without a sign.
double rounded(float value)
{
    return std::round(double(value) * 10000.0) / 10000.0;
}

QByteArray flag(bool on)
{
    return on ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
}

} // namespace

ValuesTable::ValuesTable(const CalendarDate &first, qint32 firstDay, int count)
    : m_first(first), m_firstDay(firstDay), m_count(count)
{}

std::optional<ValuesTable> ValuesTable::make(const Calendar &calendar, const CalendarDate &born,
                                             qint32 firstDay, int count)
{
    qint32 lastDay;
    if (count < 1 || qAddOverflow(firstDay, count - 1, &lastDay))
        return std::nullopt;
    const auto first = BiorhythmChart::spanDate(calendar, born, firstDay);
    // The days are consecutive: with the first and the last in range, all of them are.
    if (!first || !BiorhythmChart::spanDate(calendar, born, lastDay) ||
        !Cycles::onDay(Cycles::Physical, firstDay) || !Cycles::onDay(Cycles::Physical, lastDay))
        return std::nullopt;
    return ValuesTable(*first, firstDay, count);
}

ValuesTable::Row ValuesTable::row(int index) const
{
    Row row;
    row.daysSinceBirth = m_firstDay + index;
    row.date = *CalendarDate::fromSerial(m_first.serial() + index);
    for (int c = 0; c < Cycles::count; ++c)
        row.cycles[c] = *Cycles::onDay(c, row.daysSinceBirth);
    return row;
}

QByteArray ValuesTable::csvHeader()
{
    QByteArray header = "date,daysSinceBirth";
    for (int c = 0; c < Cycles::count; ++c)
        header += ',' + Cycles::cycle(c).key.toLatin1();
    for (int c = 0; c < Cycles::count; ++c)
        header += ',' + Cycles::cycle(c).key.toLatin1() + "Critical";
    return header + '\n';
}

QByteArray ValuesTable::csvRow(const Row &row)
{
    QByteArray line = row.date.toQDate().toString(Qt::ISODate).toLatin1() + ',' +
                      QByteArray::number(row.daysSinceBirth);
    for (const Cycles::Reading &reading : row.cycles)
        line += ',' + QByteArray::number(rounded(reading.value), 'f', 4);
    for (const Cycles::Reading &reading : row.cycles)
        line += ',' + flag(reading.critical);
    return line + '\n';
}

QByteArray ValuesTable::jsonRow(const Row &row)
{
    QJsonObject object{
        {QStringLiteral("date"), row.date.toQDate().toString(Qt::ISODate)},
        {QStringLiteral("daysSinceBirth"), row.daysSinceBirth},
    };
    for (int c = 0; c < Cycles::count; ++c) {
        object.insert(Cycles::cycle(c).key, rounded(row.cycles[c].value));
        object.insert(Cycles::cycle(c).key + QStringLiteral("Critical"), row.cycles[c].critical);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

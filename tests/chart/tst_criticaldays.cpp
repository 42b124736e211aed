#include "chart/CriticalDays.h"
#include "mock/FixedClock.h"

#include <QTest>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr int periods[] = {23, 28, 33};

// The cycle's sine on a day, from the remainder so that far days lose nothing.
double value(qint64 day, int period)
{
    const qint64 remainder = ((day % period) + period) % period;
    return std::sin(2.0 * std::numbers::pi * double(remainder) / period);
}

// At zero, or across it before the next day.
QList<int> criticalByFormula(qint64 day)
{
    QList<int> cycles;
    for (int c = 0; c < 3; ++c) {
        const double now = value(day, periods[c]);
        const double next = value(day + 1, periods[c]);
        const bool zero = std::abs(now) < 1e-6;
        if (zero || (std::abs(next) >= 1e-6 && (now < 0) != (next < 0)))
            cycles << c;
    }
    return cycles;
}

qint32 nearestByFormula(qint32 day, int step)
{
    qint32 candidate = day + step;
    while (criticalByFormula(candidate).isEmpty())
        candidate += step;
    return candidate;
}

} // namespace

class TestCriticalDays : public QObject
{
    Q_OBJECT

private slots:
    // From each of 400 days on: the first critical day after it and the last before it.
    void nextAndPreviousAreTheNearest_data()
    {
        QTest::addColumn<qint32>("from");
        QTest::newRow("from the birth date") << 0;
        QTest::newRow("before the birth date") << -500;
        QTest::newRow("the year-end example") << 6270;
        QTest::newRow("far after") << 3000000;
        QTest::newRow("far before") << -3000000;
    }
    void nextAndPreviousAreTheNearest()
    {
        QFETCH(qint32, from);
        for (qint32 day = from; day < from + 400; ++day) {
            QCOMPARE(CriticalDays::next(day), std::optional<qint32>(nearestByFormula(day, +1)));
            QCOMPARE(CriticalDays::previous(day), std::optional<qint32>(nearestByFormula(day, -1)));
            QCOMPARE(CriticalDays::isCritical(day), !criticalByFormula(day).isEmpty());
        }
    }

    // Where the count of tenths of a day would leave 32 bits, there is nothing to find.
    void noDayBeyondTheCount()
    {
        constexpr qint32 last = std::numeric_limits<qint32>::max() / 10;
        QVERIFY(!CriticalDays::next(last));
        QVERIFY(!CriticalDays::previous(-last));
        QVERIFY(!CriticalDays::next(std::numeric_limits<qint32>::max()));
        QVERIFY(!CriticalDays::previous(std::numeric_limits<qint32>::min()));
        QVERIFY(CriticalDays::previous(last));
    }

    void forEachHandsOnTheCriticalDaysInOrder()
    {
        const FixedClock clock(QDate(2026, 12, 20));
        const Calendar calendar(clock, QLocale(QLocale::Japanese, QLocale::Japan));
        const QDate born(1981, 10, 9);
        const CalendarDate birth = *CalendarDate::fromQDate(born);
        QVERIFY(CriticalDays::fit(calendar, birth, -20, 400));
        QList<DayReadout> days;
        QVERIFY(CriticalDays::forEach(calendar, birth, -20, 400, [&days](const DayReadout &day) {
            days << day;
            return true;
        }));
        QList<qint32> expected;
        for (qint32 day = -20; day < 380; ++day) {
            if (!criticalByFormula(day).isEmpty())
                expected << day;
        }
        QCOMPARE(days.size(), expected.size());
        for (qsizetype i = 0; i < days.size(); ++i) {
            const DayReadout &day = days.at(i);
            QCOMPARE(day.daysSinceBirth(), expected.at(i));
            QCOMPARE(day.date().toQDate(), born.addDays(expected.at(i)));
            QCOMPARE(day.criticalCycles(), criticalByFormula(expected.at(i)));
        }
    }

    void fitRefusesDaysOutsideTheCalendar_data()
    {
        QTest::addColumn<QDate>("born");
        QTest::addColumn<qint32>("firstDay");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("fits");
        QTest::newRow("up to 31 December 9999") << QDate(9999, 1, 1) << 0 << 365 << true;
        QTest::newRow("a day past it") << QDate(9999, 1, 1) << 0 << 366 << false;
        QTest::newRow("from 1 January 100") << QDate(100, 1, 10) << -9 << 10 << true;
        QTest::newRow("a day before it") << QDate(100, 1, 10) << -10 << 10 << false;
        QTest::newRow("no days") << QDate(1981, 10, 9) << 0 << 0 << false;
        QTest::newRow("past the day count")
            << QDate(1981, 10, 9) << std::numeric_limits<qint32>::max() << 2 << false;
    }
    void fitRefusesDaysOutsideTheCalendar()
    {
        QFETCH(QDate, born);
        QFETCH(qint32, firstDay);
        QFETCH(int, count);
        QFETCH(bool, fits);
        const FixedClock clock(QDate(2026, 12, 20));
        const Calendar calendar(clock, QLocale::c());
        QCOMPARE(CriticalDays::fit(calendar, *CalendarDate::fromQDate(born), firstDay, count),
                 fits);
    }
};

QTEST_GUILESS_MAIN(TestCriticalDays)
#include "tst_criticaldays.moc"

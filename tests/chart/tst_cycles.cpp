#include "chart/BiorhythmChart.h"
#include "chart/Cycles.h"
#include "core/Calendar.h"
#include "mock/FixedClock.h"
#include "mock/RecordingSurface.h"

#include <QTest>
#include <cmath>
#include <numbers>

namespace {

constexpr int periods[] = {23, 28, 33};

// Each curve's points, one at each x, as the chart drew them.
QList<RecordingSurface::Curve> drawnCurves(qint32 totalDay)
{
    const FixedClock clock(QDate(2026, 12, 20));
    const Calendar calendar(clock, QLocale::c());
    RecordingSurface surface;
    const auto born = CalendarDate::fromYmd(1981, 10, 9);
    if (!BiorhythmChart::draw(surface, calendar, totalDay, QString(), *born).ok())
        return {};
    return surface.curves();
}

} // namespace

class TestCycles : public QObject
{
    Q_OBJECT

private slots:
    void valuesAreTheCurvesAtTheDayLines_data()
    {
        QTest::addColumn<qint32>("totalDay");
        QTest::newRow("the year-end example") << 6270;
        QTest::newRow("a span across the birth date") << -20;
        QTest::newRow("long before the birth date") << -100000;
        QTest::newRow("late in life") << 36500;
    }
    void valuesAreTheCurvesAtTheDayLines()
    {
        QFETCH(qint32, totalDay);
        const QList<RecordingSurface::Curve> curves = drawnCurves(totalDay);
        // A float stored in a QPointF comes back exactly.
        const auto drawn = [&](int c, int x) { return float(curves[c].points[x].y()); };
        QCOMPARE(curves.size(), Cycles::count);
        for (int c = 0; c < Cycles::count; ++c) {
            for (int line = 0; line <= 40; ++line) {
                const auto reading = Cycles::onDay(c, totalDay + line);
                QVERIFY(reading);
                // Exactly the drawn point, not merely close to it.
                QCOMPARE(reading->value, drawn(c, line * 10));
                const double formula =
                    std::sin(2.0 * std::numbers::pi * (totalDay + line) / periods[c]);
                QVERIFY2(std::abs(reading->value - formula) < 1e-5,
                         qPrintable(QStringLiteral("cycle %1, line %2").arg(c).arg(line)));
                if (line < 40)
                    QCOMPARE(reading->rising, drawn(c, line * 10 + 1) > drawn(c, line * 10));
            }
        }
    }

    void theBirthDate()
    {
        for (int c = 0; c < Cycles::count; ++c) {
            const auto reading = Cycles::onDay(c, 0);
            QVERIFY(reading);
            QCOMPARE(reading->value, 0.0f);
            QVERIFY(reading->rising);
            QVERIFY(reading->critical);
            // The day before climbs towards zero without crossing it.
            QVERIFY(!Cycles::onDay(c, -1)->critical);
        }
    }

    void criticalDays_data()
    {
        QTest::addColumn<int>("cycle");
        QTest::addColumn<qint32>("day");
        QTest::addColumn<bool>("critical");
        // The physical cycle is back at zero after 11.5 days: it crosses between 11 and 12.
        QTest::newRow("physical 11") << int(Cycles::Physical) << 11 << true;
        QTest::newRow("physical 12") << int(Cycles::Physical) << 12 << false;
        QTest::newRow("physical 10") << int(Cycles::Physical) << 10 << false;
        QTest::newRow("physical 23") << int(Cycles::Physical) << 23 << true;
        QTest::newRow("physical -12") << int(Cycles::Physical) << -12 << true;
        QTest::newRow("emotional -14, at zero") << int(Cycles::Emotional) << -14 << true;
        QTest::newRow("emotional -15, before zero") << int(Cycles::Emotional) << -15 << false;
        QTest::newRow("emotional 14") << int(Cycles::Emotional) << 14 << true;
        QTest::newRow("emotional 13") << int(Cycles::Emotional) << 13 << false;
        QTest::newRow("emotional 7") << int(Cycles::Emotional) << 7 << false;
        QTest::newRow("intellectual 16") << int(Cycles::Intellectual) << 16 << true;
        QTest::newRow("intellectual 17") << int(Cycles::Intellectual) << 17 << false;
        QTest::newRow("intellectual -17") << int(Cycles::Intellectual) << -17 << true;
    }
    void criticalDays()
    {
        QFETCH(int, cycle);
        QFETCH(qint32, day);
        QFETCH(bool, critical);
        QCOMPARE(Cycles::onDay(cycle, day)->critical, critical);
    }

    void aDayCountPast32BitsOfTenths()
    {
        QVERIFY(!Cycles::onDay(Cycles::Physical, 214748364));
        QVERIFY(!Cycles::onDay(Cycles::Physical, -214748365));
        QVERIFY(Cycles::onDay(Cycles::Physical, 214748363));
    }
};

QTEST_GUILESS_MAIN(TestCycles)
#include "tst_cycles.moc"

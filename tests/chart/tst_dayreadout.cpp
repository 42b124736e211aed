#include "chart/DayReadout.h"
#include "mock/FixedClock.h"

#include <QTest>

namespace {

CalendarDate ymd(int year, int month, int day)
{
    return *CalendarDate::fromYmd(year, month, day);
}

} // namespace

class TestDayReadout : public QObject
{
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<QDate>("born");
        QTest::addColumn<qint32>("day");
        QTest::addColumn<QString>("text");
        QTest::newRow("the birth date") << QDate(2026, 12, 20) << 0
                                        << "2026年12月20日（日）\n誕生日\n"
                                           "身体 0% 上昇 要注意日\n感情 0% 上昇 要注意日\n"
                                           "知性 0% 上昇 要注意日\n"
                                           "三重要注意日: 身体・感情・知性";
        // The middle of the year-end example's span, 6290 days after 9 October 1981; the
        // physical cycle crosses zero at 11.5 days into its period.
        QTest::newRow("a day of the year-end example")
            << QDate(1981, 10, 9) << 6290
            << "1998年12月29日（火）\n生まれてから6290日\n"
               "身体 14% 下降 要注意日\n感情 −78% 下降\n知性 −62% 下降\n"
               "要注意日: 身体";
        QTest::newRow("before the birth date") << QDate(1981, 10, 9) << -20
                                               << "1981年9月19日（土）\n生まれる20日前\n"
                                                  "身体 73% 上昇\n感情 97% 下降\n知性 62% 下降";
        // The emotional cycle is at zero, on its way down.
        QTest::newRow("an emotional zero before the birth date")
            << QDate(1981, 10, 9) << -14
            << "1981年9月25日（金）\n生まれる14日前\n"
               "身体 63% 下降\n感情 0% 下降 要注意日\n知性 −46% 下降\n"
               "要注意日: 感情";
    }
    void text()
    {
        QFETCH(QDate, born);
        QFETCH(qint32, day);
        QFETCH(QString, text);
        const FixedClock clock(QDate(2026, 12, 20));
        const Calendar calendar(clock, QLocale(QLocale::Japanese, QLocale::Japan));
        const auto readout = DayReadout::of(calendar, *CalendarDate::fromQDate(born), day);
        QVERIFY(readout);
        QCOMPARE(readout->text(), text);
        QCOMPARE(readout->date(), *CalendarDate::fromQDate(born.addDays(day)));
    }

    // Which cycles meet zero, and how many at once; the days of the year-end example's
    // person.
    void criticalLine_data()
    {
        QTest::addColumn<qint32>("day");
        QTest::addColumn<QList<int>>("cycles");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << 6291 << QList<int>() << QString();
        QTest::newRow("physical") << 6290 << QList<int>{Cycles::Physical} << "要注意日: 身体";
        QTest::newRow("emotional and intellectual")
            << 6286 << QList<int>{Cycles::Emotional, Cycles::Intellectual}
            << "二重要注意日: 感情・知性";
        QTest::newRow("physical and emotional")
            << 6440 << QList<int>{Cycles::Physical, Cycles::Emotional}
            << "二重要注意日: 身体・感情";
        QTest::newRow("all three: the birth date")
            << 0 << QList<int>{Cycles::Physical, Cycles::Emotional, Cycles::Intellectual}
            << "三重要注意日: 身体・感情・知性";
    }
    void criticalLine()
    {
        QFETCH(qint32, day);
        QFETCH(QList<int>, cycles);
        QFETCH(QString, line);
        const FixedClock clock(QDate(2026, 12, 20));
        const Calendar calendar(clock, QLocale(QLocale::Japanese, QLocale::Japan));
        const auto readout = DayReadout::of(calendar, ymd(1981, 10, 9), day);
        QVERIFY(readout);
        QCOMPARE(readout->criticalCycles(), cycles);
        QCOMPARE(readout->criticalLine(), line);
        // The cycle lines agree, and the text ends in the line where there is one.
        for (int c = 0; c < Cycles::count; ++c)
            QCOMPARE(readout->cycleLine(c).endsWith(QStringLiteral(" 要注意日")),
                     cycles.contains(c));
        QCOMPARE(readout->text().section(u'\n', -1) == line, !line.isEmpty());
        QCOMPARE(readout->text().count(u'\n'), line.isEmpty() ? 4 : 5);
    }

    void aDayOutsideTheCalendar()
    {
        const FixedClock clock(QDate(2026, 12, 20));
        const Calendar calendar(clock, QLocale::c());
        QVERIFY(!DayReadout::of(calendar, ymd(100, 1, 10), -10));
        QVERIFY(DayReadout::of(calendar, ymd(100, 1, 10), -9));
    }
};

QTEST_GUILESS_MAIN(TestDayReadout)
#include "tst_dayreadout.moc"

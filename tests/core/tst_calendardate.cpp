#include "core/CalendarDate.h"

#include <QTest>

class TestCalendarDate : public QObject
{
    Q_OBJECT

private slots:
    void serialsOfKnownDays_data();
    void serialsOfKnownDays();
    void everyDayAgreesWithQDate();
    void fromSerialRejects_data();
    void fromSerialRejects();
    void fromYmdRejectsWhatIsNoDay_data();
    void fromYmdRejectsWhatIsNoDay();
    void fromQDateRejectsOutsideTheCalendar();
};

void TestCalendarDate::serialsOfKnownDays_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<double>("serial");
    QTest::newRow("day 0") << QDate(1899, 12, 30) << 0.0;
    QTest::newRow("day before day 0") << QDate(1899, 12, 29) << -1.0;
    QTest::newRow("1 January 1900") << QDate(1900, 1, 1) << 2.0;
    QTest::newRow("1 March 1900, no leap day before") << QDate(1900, 3, 1) << 61.0;
    QTest::newRow("9 October 1981") << QDate(1981, 10, 9) << 29868.0;
    QTest::newRow("first") << QDate(100, 1, 1) << CalendarDate::firstSerial;
    QTest::newRow("last") << QDate(9999, 12, 31) << CalendarDate::lastSerial;
}

void TestCalendarDate::serialsOfKnownDays()
{
    QFETCH(QDate, date);
    QFETCH(double, serial);
    const auto fromYmd = CalendarDate::fromYmd(date.year(), date.month(), date.day());
    QVERIFY(fromYmd);
    QCOMPARE(fromYmd->serial(), serial);
    QCOMPARE(CalendarDate::fromQDate(date), fromYmd);
    QCOMPARE(CalendarDate::fromSerial(serial), fromYmd);
    QCOMPARE(fromYmd->toQDate(), date);
}

// Every day number names the next day of QDate's calendar, and its parts are that day's.
void TestCalendarDate::everyDayAgreesWithQDate()
{
    QCOMPARE(CalendarDate::first().serial(), CalendarDate::firstSerial);
    QCOMPARE(CalendarDate::last().serial(), CalendarDate::lastSerial);
    QDate expected(100, 1, 1);
    for (double serial = CalendarDate::firstSerial; serial <= CalendarDate::lastSerial; ++serial) {
        const auto date = CalendarDate::fromSerial(serial);
        if (date->year() != expected.year() || date->month() != expected.month() ||
            date->day() != expected.day() || date->toQDate() != expected ||
            CalendarDate::fromQDate(expected) != date)
            QFAIL(qPrintable(QStringLiteral("day %1 is not %2")
                                 .arg(serial)
                                 .arg(expected.toString(Qt::ISODate))));
        expected = expected.addDays(1);
    }
}

void TestCalendarDate::fromSerialRejects_data()
{
    QTest::addColumn<double>("serial");
    QTest::newRow("before first") << CalendarDate::firstSerial - 1;
    QTest::newRow("after last") << CalendarDate::lastSerial + 1;
    QTest::newRow("fraction") << 0.5;
    QTest::newRow("negative fraction") << -0.25;
    QTest::newRow("nan") << qQNaN();
    QTest::newRow("infinity") << qInf();
}

void TestCalendarDate::fromSerialRejects()
{
    QFETCH(double, serial);
    QVERIFY(!CalendarDate::fromSerial(serial));
}

void TestCalendarDate::fromYmdRejectsWhatIsNoDay_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::newRow("29 February 1900") << 1900 << 2 << 29;
    QTest::newRow("31 April") << 2000 << 4 << 31;
    QTest::newRow("month 13") << 2000 << 13 << 1;
    QTest::newRow("month 0") << 2000 << 0 << 1;
    QTest::newRow("day 0") << 2000 << 1 << 0;
    QTest::newRow("year 99") << 99 << 12 << 31;
    QTest::newRow("year 10000") << 10000 << 1 << 1;
}

void TestCalendarDate::fromYmdRejectsWhatIsNoDay()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QVERIFY(!CalendarDate::fromYmd(year, month, day));
}

void TestCalendarDate::fromQDateRejectsOutsideTheCalendar()
{
    QVERIFY(!CalendarDate::fromQDate(QDate()));
    QVERIFY(!CalendarDate::fromQDate(QDate(99, 12, 31)));
    QVERIFY(!CalendarDate::fromQDate(QDate(10000, 1, 1)));
}

QTEST_APPLESS_MAIN(TestCalendarDate)
#include "tst_calendardate.moc"

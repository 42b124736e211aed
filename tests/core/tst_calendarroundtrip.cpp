#include "core/Calendar.h"
#include "mock/FixedClock.h"

#include <QTest>

// Every day of the calendar, written by DateText and read back by DateFromText, under
// locales whose short formats differ in order, separators, digits per field and names.
class TestCalendarRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void everyDay_data();
    void everyDay();
};

void TestCalendarRoundTrip::everyDay_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("ja_JP") << QLocale(QLocale::Japanese, QLocale::Japan);
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("ko_KR") << QLocale(QLocale::Korean, QLocale::SouthKorea);
    QTest::newRow("C") << QLocale::c();
    // Arabic-Indic digits and right-to-left marks in the format.
    QTest::newRow("ar_EG") << QLocale(QLocale::Arabic, QLocale::Egypt);
}

void TestCalendarRoundTrip::everyDay()
{
    QFETCH(QLocale, locale);
    const FixedClock clock(QDate(2026, 12, 20));
    const Calendar calendar(clock, locale);
    for (double serial = CalendarDate::firstSerial; serial <= CalendarDate::lastSerial; ++serial) {
        const CalendarDate date = *CalendarDate::fromSerial(serial);
        const QString text = calendar.DateText(date);
        const auto back = calendar.DateFromText(text);
        if (!back || *back != date)
            QFAIL(qPrintable(QStringLiteral("\"%1\" (day %2) reads back as %3")
                                 .arg(text)
                                 .arg(serial)
                                 .arg(back ? QString::number(back->serial()) : "nothing")));
    }
}

QTEST_APPLESS_MAIN(TestCalendarRoundTrip)
#include "tst_calendarroundtrip.moc"

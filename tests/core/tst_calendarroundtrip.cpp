#include "core/Calendar.h"
#include "mock/FixedClock.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTest>

// Days of the whole calendar written by DateText and read back by DateFromText, under
// locales whose short formats differ in order, separators, digits per field, names and
// script: the first and last day of every month, every 29 February, every day of the years
// at the edges of the two-digit-year window (a year read as two digits would move by a
// century there), and a random sample. The sample's seed is printed;
// BIORHYTHM_ROUNDTRIP_SEED=<seed> replays it.
class TestCalendarRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sampledDays_data();
    void sampledDays();

private:
    QList<QDate> days() const;

    const QDate m_today{2026, 12, 20};
    quint32 m_seed = 0;
};

void TestCalendarRoundTrip::initTestCase()
{
    bool given = false;
    m_seed = qEnvironmentVariable("BIORHYTHM_ROUNDTRIP_SEED").toUInt(&given);
    if (!given)
        m_seed = quint32(QDateTime::currentMSecsSinceEpoch());
    qInfo("random sample seed: %u (replay with BIORHYTHM_ROUNDTRIP_SEED=%u)", m_seed, m_seed);
}

QList<QDate> TestCalendarRoundTrip::days() const
{
    QList<QDate> days;
    for (int year = 100; year <= 9999; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const QDate first(year, month, 1);
            days << first << first.addDays(first.daysInMonth() - 1);
        }
        if (QDate::isLeapYear(year))
            days << QDate(year, 2, 29);
    }
    const int windowStart = m_today.year() - 80;
    const int windowEnd = m_today.year() + 19;
    for (const int year : {windowStart - 1, windowStart, windowEnd, windowEnd + 1}) {
        for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1))
            days << day;
    }
    QRandomGenerator random(m_seed);
    const qint64 first = QDate(100, 1, 1).toJulianDay();
    const qint64 last = QDate(9999, 12, 31).toJulianDay();
    for (int i = 0; i < 20000; ++i)
        days << QDate::fromJulianDay(random.bounded(first, last + 1));
    return days;
}

void TestCalendarRoundTrip::sampledDays_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("ja_JP") << QLocale(QLocale::Japanese, QLocale::Japan);
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("ko_KR") << QLocale(QLocale::Korean, QLocale::SouthKorea);
    QTest::newRow("C") << QLocale::c();
    // Arabic-Indic digits and right-to-left marks in the format.
    QTest::newRow("ar_EG") << QLocale(QLocale::Arabic, QLocale::Egypt);
    // Dots in the time of day as in the date.
    QTest::newRow("da_DK") << QLocale(QLocale::Danish, QLocale::Denmark);
    // Quoted text after the year, behind a narrow no-break space in newer locale data.
    QTest::newRow("bg_BG") << QLocale(QLocale::Bulgarian, QLocale::Bulgaria);
}

void TestCalendarRoundTrip::sampledDays()
{
    QFETCH(QLocale, locale);
    const FixedClock clock(m_today);
    const Calendar calendar(clock, locale);
    for (const QDate &day : days()) {
        const CalendarDate date = *CalendarDate::fromQDate(day);
        const QString text = calendar.DateText(date);
        const auto back = calendar.DateFromText(text);
        if (!back || *back != date)
            QFAIL(qPrintable(
                QStringLiteral("\"%1\" (%2) reads back as %3; seed %4")
                    .arg(text, day.toString(Qt::ISODate),
                         back ? back->toQDate().toString(Qt::ISODate) : QStringLiteral("nothing"))
                    .arg(m_seed)));
    }
}

QTEST_APPLESS_MAIN(TestCalendarRoundTrip)
#include "tst_calendarroundtrip.moc"

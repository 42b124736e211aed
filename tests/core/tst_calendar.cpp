#include "core/Calendar.h"
#include "mock/FixedClock.h"

#include <QTest>

namespace {

// A failure shows as an invalid QDate, so that one column serves both outcomes.
QDate asQDate(const std::optional<CalendarDate> &date)
{
    return date ? date->toQDate() : QDate();
}

CalendarDate ymd(int year, int month, int day)
{
    return *CalendarDate::fromYmd(year, month, day);
}

// Counts how often the calendar asks for the time.
class CountingClock final : public Clock
{
public:
    QDateTime now() const override
    {
        ++reads;
        return QDate(2026, 12, 20).startOfDay();
    }
    mutable int reads = 0;
};

} // namespace

class TestCalendar : public QObject
{
    Q_OBJECT

private slots:
    void dateFromFields_data();
    void dateFromFields();
    void twoDigitYearWindow_data();
    void twoDigitYearWindow();
    void dateFromFieldsReadsTheLocaleDecimalPoint();
    void fieldsConvertDayThenMonthThenYear();
    void dateText_data();
    void dateText();
    void dateFromText_data();
    void dateFromText();
    void daysBetween_data();
    void daysBetween();
    void addDays_data();
    void addDays();
    void todayReadsTheClockOnEveryCall();
    void todayOfAClockOutsideTheCalendar();
    void partsAsText_data();
    void partsAsText();

private:
    FixedClock m_clock{QDate(2026, 12, 20)};
};

void TestCalendar::dateFromFields_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("plain") << "1981"
                           << "10"
                           << "9" << QDate(1981, 10, 9);
    QTest::newRow("an era year") << "昭和56"
                                 << "10"
                                 << "9" << QDate(1981, 10, 9);
    QTest::newRow("an era's first year") << "平成元"
                                         << "1"
                                         << "8" << QDate(1989, 1, 8);
    QTest::newRow("an era's initial in full width") << "Ｒ８"
                                                    << "12"
                                                    << "20" << QDate(2026, 12, 20);
    QTest::newRow("an era year takes no window") << "S1"
                                                 << "1"
                                                 << "1" << QDate(1926, 1, 1);
    QTest::newRow("an era year past the era's end") << "平成32"
                                                    << "2"
                                                    << "29" << QDate(2020, 2, 29);
    QTest::newRow("an era year and a carrying month") << "令和1"
                                                      << "13"
                                                      << "1" << QDate(2020, 1, 1);
    QTest::newRow("an era year past 9999") << "令和7982"
                                           << "1"
                                           << "1" << QDate();
    QTest::newRow("an era without a year") << "昭和"
                                           << "1"
                                           << "1" << QDate();
    QTest::newRow("an era year with a fraction") << "昭和5.5"
                                                 << "1"
                                                 << "1" << QDate();
    QTest::newRow("30 February carries") << "1990"
                                         << "2"
                                         << "30" << QDate(1990, 3, 2);
    QTest::newRow("month 13") << "2000"
                              << "13"
                              << "1" << QDate(2001, 1, 1);
    QTest::newRow("month 0") << "2000"
                             << "0"
                             << "1" << QDate(1999, 12, 1);
    QTest::newRow("month -1") << "2000"
                              << "-1"
                              << "1" << QDate(1999, 11, 1);
    QTest::newRow("month 25") << "2000"
                              << "25"
                              << "1" << QDate(2002, 1, 1);
    QTest::newRow("month -12") << "2000"
                               << "-12"
                               << "1" << QDate(1998, 12, 1);
    QTest::newRow("day 0") << "1990"
                           << "1"
                           << "0" << QDate(1989, 12, 31);
    QTest::newRow("day -1") << "1990"
                            << "3"
                            << "-1" << QDate(1990, 2, 27);
    QTest::newRow("day 32 of January") << "1990"
                                       << "1"
                                       << "32" << QDate(1990, 2, 1);
    QTest::newRow("day 30 of a common February") << "1990"
                                                 << "2"
                                                 << "30" << QDate(1990, 3, 2);
    QTest::newRow("leap day 2000") << "2000"
                                   << "2"
                                   << "29" << QDate(2000, 2, 29);
    QTest::newRow("no leap day 2001") << "2001"
                                      << "2"
                                      << "29" << QDate(2001, 3, 1);
    QTest::newRow("no leap day 1900") << "1900"
                                      << "2"
                                      << "29" << QDate(1900, 3, 1);
    QTest::newRow("day 32767") << "2000"
                               << "1"
                               << "32767" << QDate(2000, 1, 1).addDays(32766);
    QTest::newRow("first day") << "100"
                               << "1"
                               << "1" << QDate(100, 1, 1);
    QTest::newRow("last day") << "9999"
                              << "12"
                              << "31" << QDate(9999, 12, 31);
    QTest::newRow("carried back into range") << "100"
                                             << "0"
                                             << "32" << QDate(100, 1, 1);
    QTest::newRow("year 10000, month 0") << "10000"
                                         << "0"
                                         << "1" << QDate(9999, 12, 1);
    QTest::newRow("year 10000") << "10000"
                                << "1"
                                << "1" << QDate();
    QTest::newRow("after the last day") << "9999"
                                        << "12"
                                        << "32" << QDate();
    QTest::newRow("before the first day") << "100"
                                          << "1"
                                          << "0" << QDate();
    QTest::newRow("largest year") << "32767"
                                  << "12"
                                  << "31" << QDate();
    QTest::newRow("negative year") << "-1"
                                   << "1"
                                   << "1" << QDate();
    QTest::newRow("year -2000") << "-2000"
                                << "1"
                                << "1" << QDate();
    QTest::newRow("day 10.5") << "1981"
                              << "10"
                              << "10.5" << QDate(1981, 10, 10);
    QTest::newRow("day 11.5") << "1981"
                              << "10"
                              << "11.5" << QDate(1981, 10, 12);
    QTest::newRow("month 1.5") << "1981"
                               << "1.5"
                               << "1" << QDate(1981, 2, 1);
    QTest::newRow("year 1981.5") << "1981.5"
                                 << "1"
                                 << "1" << QDate(1982, 1, 1);
    QTest::newRow("blanks around") << " 1981 "
                                   << "  10"
                                   << "9  " << QDate(1981, 10, 9);
    QTest::newRow("full-width") << "１９８１"
                                << "１０"
                                << "９" << QDate(1981, 10, 9);
    QTest::newRow("full-width fraction") << "１９８１"
                                         << "１０"
                                         << "１０．５" << QDate(1981, 10, 10);
    QTest::newRow("full-width minus") << "１９８１"
                                      << "１０"
                                      << "－１" << QDate(1981, 9, 29);
    QTest::newRow("ideographic blanks") << "\u30001981\u3000"
                                        << "10"
                                        << "9" << QDate(1981, 10, 9);
    QTest::newRow("empty year") << ""
                                << "10"
                                << "9" << QDate();
    QTest::newRow("empty month") << "1981"
                                 << ""
                                 << "9" << QDate();
    QTest::newRow("empty day") << "1981"
                               << "10"
                               << "" << QDate();
    QTest::newRow("letter") << "1981"
                            << "x"
                            << "9" << QDate();
    QTest::newRow("month 40000") << "1990"
                                 << "40000"
                                 << "1" << QDate();
    QTest::newRow("day 32768") << "1990"
                               << "1"
                               << "32768" << QDate();
    QTest::newRow("day -32768") << "2000"
                                << "1"
                                << "-32768" << QDate(2000, 1, 1).addDays(-32769);
}

void TestCalendar::dateFromFields()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QDate, expected);
    const Calendar calendar(m_clock, QLocale(QLocale::Japanese, QLocale::Japan));
    QCOMPARE(asQDate(calendar.DateFromFields(year, month, day)), expected);
}

// The window runs from 80 years before to 19 years after today's year.
void TestCalendar::twoDigitYearWindow_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("expectedYear"); // 0: fails

    const QDate today2026(2026, 12, 20);
    QTest::newRow("0 in 2026") << today2026 << "0" << 2000;
    QTest::newRow("26 in 2026") << today2026 << "26" << 2026;
    QTest::newRow("45: 19 years ahead") << today2026 << "45" << 2045;
    QTest::newRow("46: 80 years back") << today2026 << "46" << 1946;
    QTest::newRow("81 in 2026") << today2026 << "81" << 1981;
    QTest::newRow("99 in 2026") << today2026 << "99" << 1999;
    QTest::newRow("00 with a leading zero") << today2026 << "00" << 2000;
    QTest::newRow("5.4 rounds to 5") << today2026 << "5.4" << 2005;
    QTest::newRow("99.5 rounds to 100 itself") << today2026 << "99.5" << 100;
    QTest::newRow("19 in 2000") << QDate(2000, 1, 1) << "19" << 2019;
    QTest::newRow("20 in 2000") << QDate(2000, 1, 1) << "20" << 1920;
    QTest::newRow("last day of a window year") << QDate(2045, 12, 31) << "64" << 2064;
    QTest::newRow("window beyond 9999") << QDate(9990, 1, 1) << "5" << 0;
    QTest::newRow("window beyond 9999, in range") << QDate(9990, 1, 1) << "10" << 9910;
    QTest::newRow("window before 100") << QDate(150, 1, 1) << "99" << 0;
    QTest::newRow("window before 100, in range") << QDate(150, 1, 1) << "0" << 100;
}

void TestCalendar::twoDigitYearWindow()
{
    QFETCH(QDate, today);
    QFETCH(QString, year);
    QFETCH(int, expectedYear);
    const FixedClock clock(today);
    const Calendar calendar(clock, QLocale::c());
    const QDate expected = expectedYear ? QDate(expectedYear, 3, 1) : QDate();
    QCOMPARE(asQDate(calendar.DateFromFields(year, QStringLiteral("3"), QStringLiteral("1"))),
             expected);
}

void TestCalendar::dateFromFieldsReadsTheLocaleDecimalPoint()
{
    const Calendar german(m_clock, QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(asQDate(german.DateFromFields("1981", "10", "10,5")), QDate(1981, 10, 10));
    QCOMPARE(asQDate(german.DateFromFields("1981", "10", "10.5")), QDate(1981, 10, 10));
    const Calendar american(m_clock, QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(asQDate(american.DateFromFields("1981", "10", "10,5")), QDate());
}

// Only the year can show the order: a year 0..99 asks for today, so a failing day or
// month must end the conversion before the year is looked at.
void TestCalendar::fieldsConvertDayThenMonthThenYear()
{
    const CountingClock clock;
    const Calendar calendar(clock, QLocale::c());
    QVERIFY(!calendar.DateFromFields("81", "10", "x"));
    QVERIFY(!calendar.DateFromFields("81", "x", "9"));
    QCOMPARE(clock.reads, 0);
    QCOMPARE(asQDate(calendar.DateFromFields("81", "10", "9")), QDate(1981, 10, 9));
    QCOMPARE(clock.reads, 1);
}

void TestCalendar::dateText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");

    const QLocale ja(QLocale::Japanese, QLocale::Japan);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale ko(QLocale::Korean, QLocale::SouthKorea);
    const QLocale c = QLocale::c();
    QTest::newRow("ja_JP") << ja << QDate(1981, 10, 9) << "1981/10/09";
    QTest::newRow("ja_JP first day") << ja << QDate(100, 1, 1) << "0100/01/01";
    QTest::newRow("en_US 1921") << us << QDate(1921, 1, 5) << "1/5/1921";
    QTest::newRow("en_US 2005") << us << QDate(2005, 12, 25) << "12/25/2005";
    QTest::newRow("en_US first day") << us << QDate(100, 1, 1) << "1/1/0100";
    QTest::newRow("de_DE 1921") << de << QDate(1921, 1, 5) << "05.01.1921";
    QTest::newRow("ko_KR 1921") << ko << QDate(1921, 1, 5) << "1921. 1. 5.";
    QTest::newRow("C 1921") << c << QDate(1921, 1, 5) << "5 Jan 1921";
    QTest::newRow("C last day") << c << QDate(9999, 12, 31) << "31 Dec 9999";
    QTest::newRow("zh_CN") << QLocale(QLocale::Chinese, QLocale::China) << QDate(2005, 3, 1)
                           << "2005/3/1";
    QTest::newRow("da_DK") << QLocale(QLocale::Danish, QLocale::Denmark) << QDate(1921, 1, 5)
                           << "05.01.1921";
    QTest::newRow("ar_EG, its own digits") << QLocale(QLocale::Arabic, QLocale::Egypt)
                                           << QDate(1981, 10, 9) << "٩‏/١٠‏/١٩٨١";
    // "d.MM.yy 'г'.": the quoted text stays, the year is widened. The blank before it is
    // the locale's own (a narrow no-break space in newer locale data).
    const QLocale bg(QLocale::Bulgarian, QLocale::Bulgaria);
    const QString bgPattern = bg.dateFormat(QLocale::ShortFormat);
    QTest::newRow("bg_BG, quoted text")
        << bg << QDate(1981, 10, 9)
        << QStringLiteral("9.10.1981") + bgPattern.mid(bgPattern.indexOf(u"yy") + 2).remove(u'\'');
}

void TestCalendar::dateText()
{
    QFETCH(QLocale, locale);
    QFETCH(QDate, date);
    QFETCH(QString, text);
    const Calendar calendar(m_clock, locale);
    QCOMPARE(calendar.DateText(*CalendarDate::fromQDate(date)), text);
}

void TestCalendar::dateFromText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");

    const QLocale ja(QLocale::Japanese, QLocale::Japan);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale ko(QLocale::Korean, QLocale::SouthKorea);
    const QLocale c = QLocale::c();
    const QDate oct9(1981, 10, 9);

    const QLocale da(QLocale::Danish, QLocale::Denmark);
    const QLocale ar(QLocale::Arabic, QLocale::Egypt);
    const QLocale bg(QLocale::Bulgarian, QLocale::Bulgaria);
    for (const QLocale &locale : {ja, us, de, ko, c, da, ar}) {
        const QString name = locale.name() + QLatin1Char(' ');
        auto row = [&](const char *what) -> QTestData & {
            return QTest::newRow(qPrintable(name + what));
        };
        row("slashes without zeros") << locale << "1981/10/9" << oct9;
        row("slashes with zeros") << locale << "1981/10/09" << oct9;
        row("slashes, January") << locale << "2000/1/1" << QDate(2000, 1, 1);
        row("ISO") << locale << "1981-10-09" << oct9;
        row("ISO with time") << locale << "1981-10-09T13:45:00" << oct9;
        row("slashes with time") << locale << "1981/10/9 13:45" << oct9;
        row("slashes, 2-digit year") << locale << "81/10/09" << (locale == ja ? oct9 : QDate());
        row("slashes, day out of month") << locale << "1981/2/29" << QDate();
        row("slashes, month 13") << locale << "1981/13/1" << QDate();
        row("slashes, year 99") << locale << "0099/12/31" << QDate();
        row("slashes, year 10000") << locale << "10000/1/1" << QDate();
        row("slashes, last day") << locale << "9999/12/31" << QDate(9999, 12, 31);
        row("empty") << locale << "" << QDate();
        row("no date") << locale << "Tuesday" << QDate();
        row("trailing junk") << locale << "1981/10/9x" << QDate();
        row("junk after a blank") << locale << "1981/10/9 x" << QDate();
        row("hour 24") << locale << "1981/10/9 24:00" << QDate();
        row("minute 60") << locale << "1981/10/9 12:60" << QDate();
        row("half a time") << locale << "1981/10/9 12:" << QDate();
    }

    QTest::newRow("ja_JP own form") << ja << "1981/10/09" << oct9;
    QTest::newRow("ja_JP blanks around") << ja << "  1981/10/09  " << oct9;
    QTest::newRow("ja_JP with seconds") << ja << "1981/10/09 12:34:56" << oct9;
    QTest::newRow("ja_JP with milliseconds") << ja << "1981/10/09 12:34:56.789" << oct9;
    QTest::newRow("ja_JP ISO with zone Z") << ja << "1981-10-09T12:34:56Z" << oct9;
    QTest::newRow("ja_JP ISO with offset") << ja << "1981-10-09T12:34:56+09:00" << oct9;
    QTest::newRow("ja_JP ISO with short offset") << ja << "1981-10-09T12:34:56.120-0930" << oct9;
    QTest::newRow("ja_JP ISO with bad offset") << ja << "1981-10-09T12:34:56+9" << QDate();
    QTest::newRow("ja_JP afternoon marker") << ja << "1981/10/09 午後3:45" << oct9;
    QTest::newRow("ja_JP marker, fixed form") << ja << "1981/10/9 午後3:45" << oct9;
    QTest::newRow("ja_JP marker, ISO") << ja << "1981-10-09 午前0:05" << oct9;
    QTest::newRow("en_US foreign marker") << us << "10/9/1981 午後3:45" << QDate();
    QTest::newRow("ja_JP full-width") << ja << "１９８１／１０／０９" << oct9;
    QTest::newRow("ja_JP dots") << ja << "1981.10.09" << QDate();
    QTest::newRow("ja_JP first day") << ja << "0100/01/01" << QDate(100, 1, 1);
    QTest::newRow("en_US own form") << us << "10/9/1981" << oct9;
    QTest::newRow("en_US with zeros") << us << "10/09/1981" << oct9;
    QTest::newRow("en_US 2-digit year 81") << us << "10/9/81" << oct9;
    QTest::newRow("en_US 2-digit year 05") << us << "12/25/05" << QDate(2005, 12, 25);
    QTest::newRow("en_US PM") << us << "10/9/1981 3:45 PM" << oct9;
    QTest::newRow("en_US pm lower case") << us << "10/9/1981 3:45 pm" << oct9;
    QTest::newRow("en_US 13 PM") << us << "10/9/1981 13:45 PM" << QDate();
    QTest::newRow("en_US month 13") << us << "13/9/1981" << QDate();
    QTest::newRow("en_US day-first text") << us << "9 Oct 1981" << QDate();
    QTest::newRow("de_DE own form") << de << "09.10.1981" << oct9;
    QTest::newRow("de_DE without zeros") << de << "9.10.1981" << oct9;
    QTest::newRow("de_DE with time") << de << "09.10.1981 12:00" << oct9;
    QTest::newRow("de_DE American order") << de << "10/9/1981" << QDate();
    QTest::newRow("ko_KR own form") << ko << "1981. 10. 9." << oct9;
    QTest::newRow("ko_KR without blanks") << ko << "1981.10.9." << oct9;
    QTest::newRow("ko_KR afternoon marker") << ko << "1981. 10. 9. 오후 3:45" << oct9;
    QTest::newRow("ko_KR without the last dot") << ko << "1981. 10. 9" << QDate();
    QTest::newRow("C own form") << c << "9 Oct 1981" << oct9;
    QTest::newRow("C lower case") << c << "9 oct 1981" << oct9;
    QTest::newRow("C long month name") << c << "9 October 1981" << oct9;
    QTest::newRow("C no such month") << c << "9 Okt 1981" << QDate();
    QTest::newRow("C first day") << c << "1 Jan 0100" << QDate(100, 1, 1);
    QTest::newRow("C without blanks") << c << "9Oct1981" << oct9;
    QTest::newRow("C double blanks") << c << "9  Oct 1981" << oct9;
    QTest::newRow("C with time") << c << "9 Oct 1981 13:45:00" << oct9;
    QTest::newRow("ko_KR blanks left out in part") << ko << "1981.10. 9." << oct9;
    QTest::newRow("da_DK own time of day") << da << "09.10.1981 00.00" << oct9;
    QTest::newRow("da_DK with colons") << da << "09.10.1981 13:45" << oct9;
    QTest::newRow("ar_EG own form") << ar << "٩‏/١٠‏/١٩٨١" << oct9;
    QTest::newRow("ar_EG ASCII digits") << ar << "9‏/10‏/1981" << oct9;
    QTest::newRow("ar_EG own time marker") << ar << "9‏/10‏/1981 3:45 م" << oct9;
    QTest::newRow("bg_BG own form") << bg << "9.10.1981 г." << oct9;
    QTest::newRow("bg_BG 2-digit year") << bg << "9.10.81 г." << oct9;
    QTest::newRow("bg_BG without the quoted text") << bg << "9.10.1981" << QDate();
    // Qt reads "yy" as a year of the 1900s, which has no 29 February in 1900.
    QTest::newRow("en_US 29 February of 00") << us << "2/29/00" << QDate(2000, 2, 29);
    QTest::newRow("en_US 29 February of 04") << us << "2/29/04" << QDate(2004, 2, 29);
    QTest::newRow("en_US no 29 February of 01") << us << "2/29/01" << QDate();
    QTest::newRow("ja_JP English marker") << ja << "1981/10/09 3:45 PM" << oct9;
    QTest::newRow("ja_JP marker after, no blank") << ja << "1981/10/09 3:45午後" << oct9;
    QTest::newRow("ja_JP comma before milliseconds") << ja << "1981/10/09 12:34:56,789" << oct9;
    QTest::newRow("ja_JP blank after T") << ja << "1981-10-09T 12:34" << oct9;
    QTest::newRow("ja_JP word as a zone") << ja << "1981/10/09 3:45AMM" << QDate();
    QTest::newRow("ja_JP zone name") << ja << "1981-10-09T12:34:56UTC" << QDate();
    QTest::newRow("ja_JP Arabic-Indic digits") << ja << "١٩٨١/١٠/٩" << oct9;
    QTest::newRow("ja_JP ideographic blanks around") << ja << "　1981/10/09　" << oct9;
    QTest::newRow("ja_JP ISO with minus signs") << ja << "1981−10−09" << oct9;
    QTest::newRow("ja_JP full-width time") << ja << "1981/10/09　１３：４５" << oct9;
}

void TestCalendar::dateFromText()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    const Calendar calendar(m_clock, locale);
    QCOMPARE(asQDate(calendar.DateFromText(text)), expected);
}

void TestCalendar::daysBetween_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("second");
    QTest::addColumn<int>("days");
    QTest::newRow("same day") << QDate(1981, 10, 9) << QDate(1981, 10, 9) << 0;
    QTest::newRow("over a leap day") << QDate(2000, 3, 1) << QDate(2000, 2, 28) << 2;
    QTest::newRow("1900 has no leap day") << QDate(1900, 3, 1) << QDate(1900, 2, 28) << 1;
    QTest::newRow("earlier first") << QDate(2000, 2, 28) << QDate(2000, 3, 1) << -2;
    QTest::newRow("whole calendar") << QDate(9999, 12, 31) << QDate(100, 1, 1) << 3615899;
    QTest::newRow("whole calendar back") << QDate(100, 1, 1) << QDate(9999, 12, 31) << -3615899;
}

void TestCalendar::daysBetween()
{
    QFETCH(QDate, first);
    QFETCH(QDate, second);
    QFETCH(int, days);
    // A locale that writes two-digit years must not shift them.
    for (const QLocale &locale : {QLocale(QLocale::Japanese, QLocale::Japan),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}) {
        const Calendar calendar(m_clock, locale);
        const auto result =
            calendar.DaysBetween(*CalendarDate::fromQDate(first), *CalendarDate::fromQDate(second));
        QVERIFY(result);
        QCOMPARE(*result, days);
    }
}

void TestCalendar::addDays_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("days");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("zero") << QDate(1981, 10, 9) << 0 << QDate(1981, 10, 9);
    QTest::newRow("onto a leap day") << QDate(2000, 2, 28) << 1 << QDate(2000, 2, 29);
    QTest::newRow("back a year") << QDate(2001, 3, 1) << -365 << QDate(2000, 3, 1);
    QTest::newRow("onto the last day") << QDate(9999, 12, 30) << 1 << QDate(9999, 12, 31);
    QTest::newRow("past the last day") << QDate(9999, 12, 31) << 1 << QDate();
    QTest::newRow("before the first day") << QDate(100, 1, 1) << -1 << QDate();
    QTest::newRow("int max") << QDate(100, 1, 1) << std::numeric_limits<qint32>::max() << QDate();
    QTest::newRow("int min") << QDate(9999, 12, 31) << std::numeric_limits<qint32>::min()
                             << QDate();
}

void TestCalendar::addDays()
{
    QFETCH(QDate, date);
    QFETCH(int, days);
    QFETCH(QDate, expected);
    const Calendar calendar(m_clock, QLocale::c());
    QCOMPARE(asQDate(calendar.AddDays(*CalendarDate::fromQDate(date), days)), expected);
}

void TestCalendar::todayReadsTheClockOnEveryCall()
{
    FixedClock clock(QDateTime(QDate(2026, 12, 20), QTime(23, 59, 59)));
    const Calendar calendar(clock, QLocale::c());
    QCOMPARE(calendar.Today(), ymd(2026, 12, 20));
    clock.set(QDateTime(QDate(2026, 12, 21), QTime(0, 0)));
    QCOMPARE(calendar.Today(), ymd(2026, 12, 21));
    clock.set(QDate(1981, 10, 9));
    QCOMPARE(calendar.Today(), ymd(1981, 10, 9));
    // The window of two-digit years moves with the clock, too.
    clock.set(QDate(2050, 1, 1));
    QCOMPARE(asQDate(calendar.DateFromFields("45", "1", "1")), QDate(2045, 1, 1));
    clock.set(QDate(2020, 1, 1));
    QCOMPARE(asQDate(calendar.DateFromFields("45", "1", "1")), QDate(1945, 1, 1));
}

void TestCalendar::todayOfAClockOutsideTheCalendar()
{
    FixedClock clock(QDate(10001, 1, 1));
    const Calendar calendar(clock, QLocale::c());
    QCOMPARE(calendar.Today(), CalendarDate::last());
    clock.set(QDate(50, 1, 1));
    QCOMPARE(calendar.Today(), CalendarDate::first());
    clock.set(QDateTime());
    QCOMPARE(calendar.Today(), CalendarDate());
}

void TestCalendar::partsAsText_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("parts");
    QTest::newRow("9 October 1981") << QDate(1981, 10, 9) << "1981 10 9";
    QTest::newRow("1 January 2000") << QDate(2000, 1, 1) << "2000 1 1";
    QTest::newRow("first day") << QDate(100, 1, 1) << "100 1 1";
    QTest::newRow("last day") << QDate(9999, 12, 31) << "9999 12 31";
}

void TestCalendar::partsAsText()
{
    QFETCH(QDate, date);
    QFETCH(QString, parts);
    const auto d = *CalendarDate::fromQDate(date);
    QCOMPARE(QStringLiteral("%1 %2 %3").arg(d.year()).arg(d.month()).arg(d.day()), parts);
}

QTEST_APPLESS_MAIN(TestCalendar)
#include "tst_calendar.moc"

#include "core/Calendar.h"
#include "core/DatePattern.h"
#include "mock/FixedClock.h"

#include <QDate>
#include <QLocale>
#include <QTest>

// The short date formats of every locale Qt knows, and patterns of other forms: what the
// calendar writes with the full year, it reads back.
class TestDatePattern : public QObject
{
    Q_OBJECT

private slots:
    void everyLocaleReadsBack_data();
    void everyLocaleReadsBack();
    void patternReadsBack_data();
    void patternReadsBack();
};

void TestDatePattern::everyLocaleReadsBack_data()
{
    QTest::addColumn<QLocale>("locale");
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // bcp47Name() alone names two locales "en" on Qt 6.8.
    for (const QLocale &locale : locales)
        QTest::addRow("%s %s/%s", qPrintable(locale.bcp47Name()),
                      qPrintable(QLocale::scriptToString(locale.script())),
                      qPrintable(QLocale::territoryToString(locale.territory())))
            << locale;
}

// The first and last days, a leap day, and days in the years where a year read as two
// digits would move by a century.
void TestDatePattern::everyLocaleReadsBack()
{
    QFETCH(QLocale, locale);
    const FixedClock clock(QDate(2026, 12, 20));
    const Calendar calendar(clock, locale);
    for (const QDate &day :
         {QDate(100, 1, 1), QDate(1900, 2, 28), QDate(1945, 12, 31), QDate(1946, 1, 1),
          QDate(2000, 2, 29), QDate(2045, 12, 31), QDate(2046, 1, 1), QDate(9999, 12, 31)}) {
        const QString text = calendar.DateText(*CalendarDate::fromQDate(day));
        const auto back = calendar.DateFromText(text);
        QVERIFY2(back && back->toQDate() == day,
                 qPrintable(QStringLiteral("\"%1\" (%2) in the pattern \"%3\"")
                                .arg(text, day.toString(Qt::ISODate),
                                     locale.dateFormat(QLocale::ShortFormat))));
    }
}

void TestDatePattern::patternReadsBack_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("written"); // 5 March 2005, a Saturday
    // Qt 6.4 writes a quote given as "''" but does not read one back; no locale's short
    // format holds one.
    QTest::addColumn<bool>("readable");
    QTest::newRow("two-digit year") << "yy-M-d"
                                    << "2005-3-5" << true;
    QTest::newRow("three y") << "d.M.yyy"
                             << "5.3.2005" << true;
    QTest::newRow("quoted text") << "d 'de' MMMM 'de' yy"
                                 << "5 de March de 2005" << true;
    QTest::newRow("quoted letters") << "'d'd'M'M'y'yy"
                                    << "d5M3y2005" << true;
    QTest::newRow("escaped quote") << "d''M''yy"
                                   << "5'3'2005" << false;
    QTest::newRow("quote inside quotes") << "d 'o''clock' M yy"
                                         << "5 o'clock 3 2005" << false;
    QTest::newRow("unclosed quote") << "yyyy-M-d 'x"
                                    << "2005-3-5 x" << true;
    QTest::newRow("quoted text at the end") << "d.MM.yy 'г'."
                                            << "5.03.2005 г." << true;
    QTest::newRow("day name") << "ddd, d.M.yyyy"
                              << "Sat, 5.3.2005" << true;
    QTest::newRow("long names") << "dddd d MMMM yyyy"
                                << "Saturday 5 March 2005" << true;
    QTest::newRow("blanks beside punctuation") << "yy. M. d."
                                               << "2005. 3. 5." << true;
    QTest::newRow("runs of blanks") << "d  MMM\u202Fyyyy"
                                    << "5  Mar\u202F2005" << true;
}

// As the calendar reads a text: each reading in turn, a tight one on the text without its
// loose blanks.
void TestDatePattern::patternReadsBack()
{
    QFETCH(QString, pattern);
    QFETCH(QString, written);
    QFETCH(bool, readable);
    const QLocale c = QLocale::c();
    const QDate date(2005, 3, 5);
    QCOMPARE(c.toString(date, DatePattern::withYearDigits(pattern, 4)), written);
    if (!readable)
        return;
    const QString simplified = written.simplified();
    QDate read;
    for (const DatePattern::Reading &reading : DatePattern::readings(pattern)) {
        read = c.toDate(reading.tight ? DatePattern::withoutLooseBlanks(simplified) : simplified,
                        reading.pattern);
        if (read.isValid())
            break;
    }
    QCOMPARE(read, date);
}

QTEST_APPLESS_MAIN(TestDatePattern)
#include "tst_datepattern.moc"

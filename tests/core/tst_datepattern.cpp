#include "core/DatePattern.h"

#include <QDate>
#include <QLocale>
#include <QTest>

// Short-format patterns that the test locales do not use but other users' may: the
// rewritten patterns write as Qt writes the original with a full year, and read it back.
class TestDatePattern : public QObject
{
    Q_OBJECT

private slots:
    void writesAndReadsBack_data();
    void writesAndReadsBack();
};

void TestDatePattern::writesAndReadsBack_data()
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
}

void TestDatePattern::writesAndReadsBack()
{
    QFETCH(QString, pattern);
    QFETCH(QString, written);
    QFETCH(bool, readable);
    const QLocale c = QLocale::c();
    const QDate date(2005, 3, 5);
    QCOMPARE(c.toString(date, DatePattern::withFullYear(pattern)), written);
    const QList<DatePattern::Reading> readings = DatePattern::readings(pattern);
    QVERIFY(!readings.isEmpty());
    QCOMPARE(readings.front().twoDigitYear, false);
    QCOMPARE(readings.front().withoutLooseBlanks, false);
    if (readable)
        QCOMPARE(c.toDate(written, readings.front().pattern), date);
}

QTEST_APPLESS_MAIN(TestDatePattern)
#include "tst_datepattern.moc"

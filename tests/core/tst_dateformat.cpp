#include "core/DateFormat.h"

#include <QTest>

// Patterns no test locale uses, but other users' short formats do.
class TestDateFormat : public QObject
{
    Q_OBJECT

private slots:
    void pattern_data();
    void pattern();
    void writeRefusesWhatIsNoDate();
};

void TestDateFormat::pattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("written"); // 5 March 2005, a Saturday
    QTest::addColumn<QString>("effective");
    QTest::newRow("two-digit year") << "yy-M-d"
                                    << "2005-3-5"
                                    << "yyyy-M-d";
    QTest::newRow("quoted text") << "d 'de' MMMM 'de' yy"
                                 << "5 de March de 2005"
                                 << "d 'de' MMMM 'de' yyyy";
    QTest::newRow("quoted letters") << "'d'd'M'M'y'yy"
                                    << "d5M3y2005"
                                    << "'d'd'M'M'y'yyyy";
    QTest::newRow("escaped quote") << "d''M''yy"
                                   << "5'3'2005"
                                   << "d''M''yyyy";
    QTest::newRow("quote inside quotes") << "d 'o''clock' M yy"
                                         << "5 o'clock 3 2005"
                                         << "d 'o''clock' M yyyy";
    QTest::newRow("unclosed quote") << "yyyy-M-d 'x"
                                    << "2005-3-5 x"
                                    << "yyyy-M-d 'x";
    QTest::newRow("day name") << "ddd, d.M.yyyy"
                              << "Sat, 5.3.2005"
                              << "ddd, d.M.yyyy";
    QTest::newRow("long names") << "dddd d MMMM yyyy"
                                << "Saturday 5 March 2005"
                                << "dddd d MMMM yyyy";
}

void TestDateFormat::pattern()
{
    QFETCH(QString, pattern);
    QFETCH(QString, written);
    QFETCH(QString, effective);
    const DateFormat format(QLocale::c(), pattern);
    QCOMPARE(format.pattern(), effective);
    QCOMPARE(format.write(2005, 3, 5, 6), written);
    const auto fields = format.read(written);
    QVERIFY(fields);
    QCOMPARE(fields->year, 2005);
    QCOMPARE(fields->yearDigits, 4);
    QCOMPARE(fields->month, 3);
    QCOMPARE(fields->day, 5);
}

void TestDateFormat::writeRefusesWhatIsNoDate()
{
    const DateFormat format(QLocale::c(), QStringLiteral("dddd d MMMM yyyy"));
    QCOMPARE(format.write(9999, 12, 31, 5), QStringLiteral("Friday 31 December 9999"));
    QCOMPARE(format.write(10000, 1, 1, 1), QString());
    QCOMPARE(format.write(-1, 1, 1, 1), QString());
    QCOMPARE(format.write(2000, 13, 1, 1), QString());
    QCOMPARE(format.write(2000, 1, 0, 1), QString());
    QCOMPARE(format.write(2000, 1, 1, 8), QString());
}

QTEST_APPLESS_MAIN(TestDateFormat)
#include "tst_dateformat.moc"

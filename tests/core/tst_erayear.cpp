#include "core/EraYear.h"
#include "core/FieldNumber.h"

#include <QTest>

class TestEraYear : public QObject
{
    Q_OBJECT

private slots:
    void westernYear_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("year"); // 0: not an era year
        QTest::newRow("昭和56") << "昭和56" << 1981;
        QTest::newRow("S56") << "S56" << 1981;
        QTest::newRow("s56") << "s56" << 1981;
        QTest::newRow("full-width Ｓ５６") << "Ｓ５６" << 1981;
        QTest::newRow("full-width small ｓ") << "ｓ56" << 1981;
        QTest::newRow("squared sign ㍼") << "㍼56" << 1981;
        QTest::newRow("blanks") << " 昭和　５６ " << 1981;
        QTest::newRow("平成元") << "平成元" << 1989;
        QTest::newRow("H1") << "H1" << 1989;
        QTest::newRow("令和8") << "令和8" << 2026;
        QTest::newRow("R元") << "R元" << 2019;
        QTest::newRow("大正15") << "大正15" << 1926;
        QTest::newRow("T1") << "t1" << 1912;
        QTest::newRow("明治1") << "明治1" << 1868;
        QTest::newRow("M45") << "Ｍ45" << 1912;
        QTest::newRow("past the era's end") << "平成32" << 2020;
        QTest::newRow("leading zero") << "S056" << 1981;
        QTest::newRow("the largest year a field holds") << "令和30749" << 32767;

        QTest::newRow("a plain year") << "1981" << 0;
        QTest::newRow("an era alone") << "昭和" << 0;
        QTest::newRow("year 0 of an era") << "昭和0" << 0;
        QTest::newRow("a sign") << "昭和-1" << 0;
        QTest::newRow("a fraction") << "昭和5.5" << 0;
        QTest::newRow("元 alone") << "元" << 0;
        QTest::newRow("元 twice") << "平成元元" << 0;
        QTest::newRow("元 with digits") << "平成元1" << 0;
        QTest::newRow("another letter") << "X56" << 0;
        QTest::newRow("a word beginning with an initial") << "Showa56" << 0;
        QTest::newRow("text after the year") << "昭和56年" << 0;
        QTest::newRow("past the field's range") << "令和30750" << 0;
        QTest::newRow("many digits") << "S99999999999999999999" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("a superscript digit") << "S²" << 0;
        QTest::newRow("a circled digit") << "S①" << 0;
        QTest::newRow("a roman numeral") << "昭和Ⅻ" << 0;
    }
    void westernYear()
    {
        QFETCH(QString, text);
        QFETCH(int, year);
        QCOMPARE(EraYear::westernYear(text).value_or(0), year);
    }

    // A character is a digit of an era year exactly where the number fields take it as one.
    void digitsAsTheFieldsReadThem_data()
    {
        QTest::addColumn<QString>("digit");
        QTest::newRow("ASCII") << "7";
        QTest::newRow("full-width") << "７";
        QTest::newRow("Arabic-Indic") << QStringLiteral("\u0667");
        QTest::newRow("Devanagari") << QStringLiteral("\u096D");
        QTest::newRow("mathematical bold") << QStringLiteral("\U0001D7D5");
        QTest::newRow("superscript") << "²";
        QTest::newRow("subscript") << QStringLiteral("\u2082");
        QTest::newRow("circled") << "①";
        QTest::newRow("parenthesized") << QStringLiteral("\u2474");
        QTest::newRow("roman numeral") << "Ⅶ";
        QTest::newRow("fraction") << "½";
    }
    void digitsAsTheFieldsReadThem()
    {
        QFETCH(QString, digit);
        const std::optional<qint16> field = FieldNumber::read(digit, u".");
        const std::optional<int> era = EraYear::westernYear(u'S' + digit);
        QCOMPARE(era.has_value(), field.has_value());
        if (field)
            QCOMPARE(*era, 1925 + *field);
    }
};

QTEST_APPLESS_MAIN(TestEraYear)
#include "tst_erayear.moc"

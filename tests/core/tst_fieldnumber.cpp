#include "core/FieldNumber.h"

#include <QTest>

class TestFieldNumber : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
};

void TestFieldNumber::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decimalPoint");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("value");

    const QString dot = QStringLiteral(".");
    const QString comma = QStringLiteral(",");
    QTest::newRow("plain") << "1981" << dot << true << 1981;
    QTest::newRow("blanks around") << "  9 " << dot << true << 9;
    QTest::newRow("tab around") << "\t9\t" << dot << true << 9;
    QTest::newRow("plus") << "+9" << dot << true << 9;
    QTest::newRow("minus") << "-9" << dot << true << -9;
    QTest::newRow("minus zero") << "-0" << dot << true << 0;
    QTest::newRow("leading zeros") << "0009" << dot << true << 9;
    QTest::newRow("10.5 to even") << "10.5" << dot << true << 10;
    QTest::newRow("11.5 to even") << "11.5" << dot << true << 12;
    QTest::newRow("10.50000 still a tie") << "10.50000" << dot << true << 10;
    QTest::newRow("10.500001 above the tie") << "10.500001" << dot << true << 11;
    QTest::newRow("10.49999 down") << "10.49999" << dot << true << 10;
    // Past the digits a double holds, these read as the ties 10.5, 3.5 and -0.5.
    QTest::newRow("10.5000000000000001 above the tie")
        << "10.5000000000000001" << dot << true << 11;
    QTest::newRow("3.4999999999999999 below the tie") << "3.4999999999999999" << dot << true << 3;
    QTest::newRow("-0.50000000000000001 beyond the tie")
        << "-0.50000000000000001" << dot << true << -1;
    QTest::newRow("10.50000000000000000 still a tie")
        << "10.50000000000000000" << dot << true << 10;
    QTest::newRow("-10.5 to even") << "-10.5" << dot << true << -10;
    QTest::newRow("-11.5 to even") << "-11.5" << dot << true << -12;
    QTest::newRow("-0.6") << "-0.6" << dot << true << -1;
    QTest::newRow("0.5 to even") << "0.5" << dot << true << 0;
    QTest::newRow("no integer part") << ".7" << dot << true << 1;
    QTest::newRow("no fraction digits") << "7." << dot << true << 7;
    QTest::newRow("largest") << "32767" << dot << true << 32767;
    QTest::newRow("smallest") << "-32768" << dot << true << -32768;
    QTest::newRow("32767.4 rounds into range") << "32767.4" << dot << true << 32767;
    QTest::newRow("32767.5 rounds out of range") << "32767.5" << dot << false << 0;
    QTest::newRow("32768") << "32768" << dot << false << 0;
    QTest::newRow("-32769") << "-32769" << dot << false << 0;
    QTest::newRow("40000") << "40000" << dot << false << 0;
    QTest::newRow("huge") << "99999999999999999999" << dot << false << 0;
    QTest::newRow("long fraction") << "1." + QString(500, u'0') + "1" << dot << true << 1;
    QTest::newRow("empty") << "" << dot << false << 0;
    QTest::newRow("blanks only") << "   " << dot << false << 0;
    QTest::newRow("sign only") << "-" << dot << false << 0;
    QTest::newRow("point only") << "." << dot << false << 0;
    QTest::newRow("letter") << "a" << dot << false << 0;
    QTest::newRow("digits then letter") << "12a" << dot << false << 0;
    QTest::newRow("blank inside") << "1 2" << dot << false << 0;
    QTest::newRow("blank after sign") << "- 2" << dot << false << 0;
    QTest::newRow("two signs") << "--2" << dot << false << 0;
    QTest::newRow("two points") << "1.2.3" << dot << false << 0;
    QTest::newRow("group separator") << "1,981" << dot << false << 0;
    QTest::newRow("exponent") << "1e3" << dot << false << 0;
    QTest::newRow("hexadecimal") << "0x10" << dot << false << 0;
    QTest::newRow("infinity") << "inf" << dot << false << 0;
    QTest::newRow("minus infinity") << "-inf" << dot << false << 0;
    QTest::newRow("not a number") << "nan" << dot << false << 0;
    QTest::newRow("locale comma") << "9,5" << comma << true << 10;
    QTest::newRow("dot also under comma locale") << "9.5" << comma << true << 10;
    QTest::newRow("full-width digits") << "１９８１" << dot << true << 1981;
    QTest::newRow("full-width minus and stop") << "－１１．５" << dot << true << -12;
    QTest::newRow("full-width plus") << "＋５" << dot << true << 5;
    QTest::newRow("ideographic blanks") << "\u3000\u3000５\u3000" << dot << true << 5;
    QTest::newRow("minus sign U+2212") << "\u22123" << dot << true << -3;
    QTest::newRow("Arabic-Indic digits") << "\u0661\u0669" << dot << true << 19;
    QTest::newRow("digits outside the basic plane") << "𝟏𝟗" << dot << true << 19;
    QTest::newRow("Arabic decimal separator") << "9\u066b5"
                                              << "\u066b" << true << 10;
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << dot << false << 0;
}

void TestFieldNumber::read()
{
    QFETCH(QString, text);
    QFETCH(QString, decimalPoint);
    QFETCH(bool, accepted);
    QFETCH(int, value);
    const auto result = FieldNumber::read(text, decimalPoint);
    QCOMPARE(result.has_value(), accepted);
    if (accepted)
        QCOMPARE(int(*result), value);
}

QTEST_APPLESS_MAIN(TestFieldNumber)
#include "tst_fieldnumber.moc"

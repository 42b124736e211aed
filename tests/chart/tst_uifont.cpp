#include "chart/UiFont.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

namespace {

const QStringList gothics = {
#ifdef Q_OS_WIN
    QStringLiteral("Yu Gothic UI"),     QStringLiteral("Meiryo UI"),
    QStringLiteral("MS UI Gothic"),
#endif
    QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
    QStringLiteral("IPAGothic"),        QStringLiteral("VL PGothic"),
    QStringLiteral("VL Gothic"),
};

bool isGothic(const QFont &font)
{
    return gothics.contains(QFontInfo(font).family(), Qt::CaseInsensitive);
}

} // namespace

class TestUiFont : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UiFont::installSubstitutions(); }

    void defaultFontIsAJapaneseGothicOfTwelvePixels()
    {
        const QFont font = UiFont::defaultFont();
        QVERIFY2(isGothic(font), qPrintable(QFontInfo(font).family()));
        QCOMPARE(font.pixelSize(), 12);
        QCOMPARE(QFontInfo(font).pixelSize(), 12);
        const QFontMetricsF metrics(font);
        for (const char32_t character : {U'年', U'月', U'日', U'～', U'ゴ', U'0', U'9'})
            QVERIFY(metrics.inFontUcs4(character));
    }

    void windowsFontNamesResolveToTheGothic_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("MS PGothic, full-width") << QStringLiteral("ＭＳ Ｐゴシック");
        QTest::newRow("MS PGothic") << QStringLiteral("MS PGothic");
        QTest::newRow("MS UI Gothic") << QStringLiteral("MS UI Gothic");
    }
    void windowsFontNamesResolveToTheGothic()
    {
        QFETCH(QString, family);
        QFont font(family);
        font.setPointSizeF(11.25);
        font.setBold(true);
        QVERIFY2(isGothic(font), qPrintable(QFontInfo(font).family()));
    }

    void applicationFontIsTheDefaultFont()
    {
        QVERIFY2(isGothic(QGuiApplication::font()),
                 qPrintable(QFontInfo(QGuiApplication::font()).family()));
        QCOMPARE(QGuiApplication::font().pixelSize(), 12);
    }
};

QTEST_MAIN(TestUiFont)
#include "tst_uifont.moc"

#include "chart/UiFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>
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

    // The desktop's font stays the application's (the menus and dialogs follow it), with its
    // Japanese in the Gothic.
    void desktopFontDrawsJapaneseInTheGothic()
    {
        const QFont desktop = QGuiApplication::font();
        QVERIFY(desktop.pixelSize() != 12 || desktop.family() != UiFont::defaultFont().family());
        const QRawFont japanese = QRawFont::fromFont(desktop, QFontDatabase::Japanese);
        QVERIFY2(gothics.contains(japanese.familyName(), Qt::CaseInsensitive),
                 qPrintable(japanese.familyName()));
    }

    // Nothing of the font a desktop hands the application reaches the fixed layouts' font.
    void defaultFontTakesNothingFromTheDesktop()
    {
        QFont desktop(QStringLiteral("DejaVu Serif"), 20, QFont::Bold, true);
        desktop.setStretch(QFont::Expanded);
        desktop.setLetterSpacing(QFont::AbsoluteSpacing, 3);
        const QFont inherited = UiFont::defaultFont().resolve(desktop);
        QCOMPARE(inherited, UiFont::defaultFont());
        QCOMPARE(QFontInfo(inherited).pixelSize(), 12);
        QVERIFY(!QFontInfo(inherited).bold() && !QFontInfo(inherited).italic());
        QVERIFY(isGothic(inherited));
    }
};

QTEST_MAIN(TestUiFont)
#include "tst_uifont.moc"

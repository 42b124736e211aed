// The icon sizes as installed: each the right size, and sharp: the frame, the day lines
// and the axis on whole pixels, not smeared over two.

#include <QImage>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>

namespace {

QString installedIcon(const QString &folder, const QString &suffix)
{
    return QStringLiteral(BIORHYTHM_STAGED_ICONS "/%1/apps/" BIORHYTHM_APP_ID ".%2")
        .arg(folder, suffix);
}

// The frame's width: how far the frame's colour reaches along the diagonal.
int frameWidth(const QImage &icon)
{
    const QRgb frame = icon.pixel(0, 0);
    int width = 0;
    while (width < icon.width() / 2 && icon.pixel(width, width) == frame)
        ++width;
    return width;
}

} // namespace

class TestInstalledIcons : public QObject
{
    Q_OBJECT

private slots:
    void pixelSizes_data();
    void pixelSizes();
    void scalable();
};

void TestInstalledIcons::pixelSizes_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

void TestInstalledIcons::pixelSizes()
{
    QFETCH(int, size);
    const QString folder = QStringLiteral("%1x%1").arg(size);
    const QImage icon =
        QImage(installedIcon(folder, QStringLiteral("png"))).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!icon.isNull(), "the PNG cannot be read");
    QCOMPARE(icon.size(), QSize(size, size));

    // An opaque frame of one colour all round.
    const QRgb frame = icon.pixel(0, 0);
    QCOMPARE(qAlpha(frame), 255);
    for (int i = 0; i < size; ++i) {
        QCOMPARE(icon.pixel(i, 0), frame);
        QCOMPARE(icon.pixel(i, size - 1), frame);
        QCOMPARE(icon.pixel(0, i), frame);
        QCOMPARE(icon.pixel(size - 1, i), frame);
    }

    // Right inside the frame the chart's black begins at once, with no shade between.
    const int inside = frameWidth(icon);
    QCOMPARE(icon.pixel(inside, inside), qRgb(0, 0, 0));

    // The chart's top row crosses the day lines only: black and the lines' one colour. A
    // line or frame edge between two pixels would add shades of both.
    QSet<QRgb> topRow;
    for (int x = inside; x < size - inside; ++x)
        topRow.insert(icon.pixel(x, inside));
    QVERIFY2(topRow.size() == 2 && topRow.contains(qRgb(0, 0, 0)),
             qPrintable(QStringLiteral("%1 colours in the chart's top row").arg(topRow.size())));

    // The axis: rows of pure white where no curve crosses them, and no row of the grey that
    // an axis between two pixel rows smears over the black.
    const int chartWidth = size - 2 * inside;
    int whitest = 0;
    int greyest = 0;
    for (int y = inside; y < size - inside; ++y) {
        int white = 0;
        int grey = 0;
        for (int x = inside; x < size - inside; ++x) {
            const QRgb pixel = icon.pixel(x, y);
            white += pixel == qRgb(255, 255, 255);
            grey += qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) &&
                    qRed(pixel) > 0 && qRed(pixel) < 255;
        }
        whitest = std::max(whitest, white);
        greyest = std::max(greyest, grey);
    }
    QVERIFY2(whitest >= chartWidth / 2,
             qPrintable(QStringLiteral("the whitest row has %1 white pixels").arg(whitest)));
    QVERIFY2(greyest < chartWidth / 4,
             qPrintable(QStringLiteral("a row has %1 grey pixels").arg(greyest)));
}

void TestInstalledIcons::scalable()
{
    QSvgRenderer drawing(installedIcon(QStringLiteral("scalable"), QStringLiteral("svg")));
    QVERIFY(drawing.isValid());
    const QRectF box = drawing.viewBoxF();
    QVERIFY(!box.isEmpty());
    QCOMPARE(box.width(), box.height());
}

QTEST_GUILESS_MAIN(TestInstalledIcons)
#include "tst_installedicons.moc"

#include "chart/BiorhythmChart.h"
#include "chart/ImageSurface.h"
#include "chart/UiFont.h"
#include "core/Calendar.h"
#include "mock/FixedClock.h"

#include <QGuiApplication>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

constexpr Colour blue = 0x00FF0000;
constexpr Colour white = 0x00FFFFFF;

const QRgb black = qRgb(0, 0, 0);
const QRgb curveColours[] = {qRgb(255, 0, 0), qRgb(255, 255, 0), qRgb(0, 255, 255)};
constexpr int periods[] = {23, 28, 33};

// The chart's scale, as a logical pixel position on the 617 x 161 picture.
double pixelX(double x)
{
    return x * 617.0 / 400.0;
}
double pixelY(double y)
{
    return (y - 1.0) * 161.0 / -2.01;
}

bool isInk(QRgb pixel)
{
    return qRed(pixel) > 0 || qGreen(pixel) > 0 || qBlue(pixel) > 0;
}

// Whether `colour` lies within `radius` device pixels of the logical point.
bool colourNear(const QImage &image, QPointF logical, QRgb colour, int radius)
{
    const qreal ratio = image.devicePixelRatio();
    const int cx = int(std::floor(logical.x() * ratio));
    const int cy = int(std::floor(logical.y() * ratio));
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
        }
    }
    return false;
}

int countInRow(const QImage &image, int row, QRgb colour)
{
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        count += (image.pixel(x, row) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return count;
}

int countInColumn(const QImage &image, int column, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += (image.pixel(column, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return count;
}

// The device rows (or columns) that hold `colour` in more than half their pixels.
QList<int> fullRows(const QImage &image, QRgb colour)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (countInRow(image, y, colour) > image.width() / 2)
            rows << y;
    }
    return rows;
}

QList<int> fullColumns(const QImage &image, QRgb colour)
{
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        if (countInColumn(image, x, colour) > image.height() / 2)
            columns << x;
    }
    return columns;
}

// The middle of a run of device rows or columns, in device pixels.
double middle(const QList<int> &run)
{
    return (run.constFirst() + run.constLast() + 1) / 2.0;
}

QRect inkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

class TestImageSurface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UiFont::installSubstitutions(); }

    void sizeFollowsTheRatio_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("1") << 1.0 << QSize(617, 161);
        QTest::newRow("1.5") << 1.5 << QSize(926, 242);
        QTest::newRow("2") << 2.0 << QSize(1234, 322);
    }
    void sizeFollowsTheRatio()
    {
        QFETCH(qreal, ratio);
        QFETCH(QSize, pixels);
        ImageSurface surface(ratio);
        QCOMPARE(surface.image().size(), pixels);
        QCOMPARE(surface.image().devicePixelRatio(), ratio);
        QCOMPARE(surface.devicePixelRatio(), ratio);
        QVERIFY(!inkBounds(surface.image()).isValid()); // black until drawn on
    }

    void scaleMapsLinesWhereTheyBelong_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QRectF>("scale"); // left, top, right, bottom as x, y, x + w, y + h
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QPointF>("pixel"); // logical
        for (const qreal ratio : {1.0, 2.0}) {
            const QByteArray r = "@" + QByteArray::number(ratio);
            const QRectF chart(QPointF(0, 1), QPointF(400, -1.01));
            QTest::newRow("chart, axis" + r)
                << ratio << chart << QPointF(200, 0) << QPointF(308.5, 80.1);
            QTest::newRow("chart, upper half" + r)
                << ratio << chart << QPointF(10, 0.5) << QPointF(15.425, 40.05);
            QTest::newRow("chart, bottom of a day line" + r)
                << ratio << chart << QPointF(390, -1) << QPointF(601.575, 160.2);
            QTest::newRow("pixels" + r)
                << ratio << QRectF(0, 0, 617, 161) << QPointF(100, 40) << QPointF(100, 40);
            QTest::newRow("x reversed" + r) << ratio << QRectF(QPointF(617, 0), QPointF(0, 161))
                                            << QPointF(100, 20) << QPointF(517, 20);
        }
    }
    void scaleMapsLinesWhereTheyBelong()
    {
        QFETCH(qreal, ratio);
        QFETCH(QRectF, scale);
        QFETCH(QPointF, point);
        QFETCH(QPointF, pixel);
        ImageSurface surface(ratio);
        surface.paint([&](DrawingSurface &chart) {
            chart.SetScale(scale.left(), scale.top(), scale.right(), scale.bottom());
            // A line across the whole width through the point, and one down the whole height.
            chart.DrawLine(scale.left(), point.y(), scale.right(), point.y(), white);
            chart.DrawLine(point.x(), scale.top(), point.x(), scale.bottom(), blue);
        });
        const QImage image = surface.image();

        const QList<int> rows = fullRows(image, qRgb(255, 255, 255));
        QVERIFY(!rows.isEmpty());
        QVERIFY2(std::abs(middle(rows) - pixel.y() * ratio) <= 1.0 && rows.size() <= int(ratio) + 1,
                 qPrintable(QStringLiteral("rows from %1, %2 of them")
                                .arg(rows.constFirst())
                                .arg(rows.size())));
        const QList<int> columns = fullColumns(image, qRgb(0, 0, 255));
        QVERIFY(!columns.isEmpty());
        QVERIFY2(std::abs(middle(columns) - pixel.x() * ratio) <= 1.0 &&
                     columns.size() <= int(ratio) + 1,
                 qPrintable(QStringLiteral("columns from %1, %2 of them")
                                .arg(columns.constFirst())
                                .arg(columns.size())));
    }

    void lineToGoesOnFromTheCurrentPosition()
    {
        ImageSurface surface;
        surface.paint([](DrawingSurface &chart) {
            chart.SetScale(0, 0, 617, 161);
            chart.MoveTo(10, 100);
            chart.DrawLineTo(300, 100, 0x000000FF);
            chart.DrawLineTo(300, 20, 0x0000FFFF);
        });
        const QImage image = surface.image();
        QCOMPARE(fullRows(image, qRgb(255, 0, 0)).size(), 0); // 290 of 617: not a full row
        QVERIFY(countInRow(image, 100, qRgb(255, 0, 0)) >= 285);
        QCOMPARE(countInRow(image, 100, qRgb(255, 0, 0)) + countInRow(image, 99, qRgb(255, 0, 0)) +
                     countInRow(image, 101, qRgb(255, 0, 0)),
                 countInRow(image, 100, qRgb(255, 0, 0)));
        QVERIFY(countInColumn(image, 300, qRgb(255, 255, 0)) >= 79);
        QVERIFY(!isInk(image.pixel(5, 100)));
        QVERIFY(!isInk(image.pixel(305, 100)));
    }

    void measuresFollowTheScale()
    {
        PainterSurface surface{QSizeF(617, 161)}; // measures need no painter
        surface.SetScale(0, 1, 400, -1.01f);
        const QFontMetricsF metrics(UiFont::defaultFont());
        QCOMPARE(surface.MeasureTextWidth(QStringLiteral("28")),
                 float(metrics.horizontalAdvance(QStringLiteral("28")) * 400 / 617));
        QVERIFY(surface.MeasureTextWidth(QStringLiteral("28")) > 0);
        // Negative where y grows upward.
        const float height = surface.MeasureTextHeight(QStringLiteral("12"));
        QVERIFY(height < 0);
        QCOMPARE(height, float(metrics.height() * -2.01 / 161));

        surface.SetScale(0, 0, 617, 161);
        QCOMPARE(surface.MeasureTextHeight(QStringLiteral("12")), float(metrics.height()));
    }

    void textHangsFromTheCurrentPosition_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1") << 1.0;
        QTest::newRow("2") << 2.0;
    }
    void textHangsFromTheCurrentPosition()
    {
        QFETCH(qreal, ratio);
        ImageSurface surface(ratio);
        surface.paint([](DrawingSurface &chart) {
            chart.SetScale(0, 0, 617, 161);
            chart.SetTextColour(white);
            chart.MoveTo(100, 50);
            chart.DrawText(QStringLiteral("28"));
        });
        const QRect ink = inkBounds(surface.image());
        QVERIFY(ink.isValid());
        const QRectF logical(ink.left() / ratio, ink.top() / ratio, ink.width() / ratio,
                             ink.height() / ratio);
        // Below and right of the position, by the digits' side bearing and by the room the
        // font keeps above their caps; about as tall as a 12-pixel font's digits.
        const QFontMetricsF metrics(UiFont::defaultFont());
        const double capTop = 50 + metrics.ascent() - metrics.capHeight();
        QVERIFY2(logical.left() >= 99.5 && logical.left() <= 102.5,
                 qPrintable(QString::number(logical.left())));
        QVERIFY2(std::abs(logical.top() - capTop) <= 1.5,
                 qPrintable(QStringLiteral("%1, caps from %2").arg(logical.top()).arg(capTop)));
        QVERIFY2(logical.height() >= 7.5 && logical.height() <= 11.5,
                 qPrintable(QString::number(logical.height())));
    }

    void textPaintsOnlyItsGlyphs()
    {
        ImageSurface surface;
        surface.paint([](DrawingSurface &chart) {
            chart.SetScale(0, 0, 617, 161);
            chart.DrawLine(90, 55, 140, 55, blue);
            chart.SetTextColour(white);
            chart.MoveTo(100, 50);
            chart.DrawText(QStringLiteral("    1"));
        });
        const QImage image = surface.image();
        // The blanks before the digit leave the line as it was.
        for (int x = 95; x <= 104; ++x)
            QCOMPARE(image.pixel(x, 55) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
        int white = 0; // the digit is there
        for (int y = 45; y < 75; ++y) {
            for (int x = 100; x < 140; ++x)
                white += qRed(image.pixel(x, y)) > 128;
        }
        QVERIFY(white > 5);
    }

    void clearDiscardsTheDrawing()
    {
        ImageSurface surface(2.0);
        surface.paint([](DrawingSurface &chart) {
            chart.SetScale(0, 1, 400, -1.01f);
            chart.DrawLine(0, 0, 400, 0, white);
            chart.SetTextColour(white);
            chart.MoveTo(100, 0.5f);
            chart.DrawText(QStringLiteral("31"));
        });
        QVERIFY(inkBounds(surface.image()).isValid());
        surface.paint([](DrawingSurface &chart) { chart.Clear(); });
        QVERIFY(!inkBounds(surface.image()).isValid());
    }

    void drawingGoesOnAfterTheImageWasTaken()
    {
        ImageSurface surface;
        surface.paint([](DrawingSurface &chart) {
            chart.SetScale(0, 1, 400, -1.01f);
            chart.DrawLine(0, 0, 400, 0, white);
        });
        const QImage first = surface.image();
        surface.paint([](DrawingSurface &chart) { chart.DrawLine(200, 1, 200, -1, blue); });
        const QImage second = surface.image();
        // The scale held; the copy taken before keeps what it had.
        QCOMPARE(fullColumns(second, qRgb(0, 0, 255)).size(), 1);
        QVERIFY(std::abs(middle(fullColumns(second, qRgb(0, 0, 255))) - 308.5) <= 1.0);
        QCOMPARE(fullColumns(first, qRgb(0, 0, 255)).size(), 0);
        QCOMPARE(fullRows(first, qRgb(255, 255, 255)), fullRows(second, qRgb(255, 255, 255)));
    }

    void newRatioGivesANewBlankImage()
    {
        ImageSurface surface(1.0);
        surface.paint([](DrawingSurface &chart) {
            chart.SetScale(0, 1, 400, -1.01f);
            chart.DrawLine(0, 0, 400, 0, white);
        });
        QVERIFY(!surface.setDevicePixelRatio(1.0)); // same screen: the image stays
        QVERIFY(inkBounds(surface.image()).isValid());

        QVERIFY(surface.setDevicePixelRatio(2.0));
        QCOMPARE(surface.image().size(), QSize(1234, 322));
        QVERIFY(!inkBounds(surface.image()).isValid());
        // The scale carried over.
        surface.paint([](DrawingSurface &chart) { chart.DrawLine(0, 0, 400, 0, white); });
        const QList<int> rows = fullRows(surface.image(), qRgb(255, 255, 255));
        QVERIFY(!rows.isEmpty());
        QVERIFY(std::abs(middle(rows) - 160.2) <= 1.0);
    }

    void chartPixels_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1") << 1.0;
        QTest::newRow("2") << 2.0;
    }
    void chartPixels()
    {
        QFETCH(qreal, ratio);
        const FixedClock clock(QDate(2026, 12, 20));
        const Calendar calendar(clock, QLocale::c());
        ImageSurface surface(ratio);
        const qint32 totalDay = -20; // born today
        ChartResult result;
        surface.paint([&](DrawingSurface &chart) {
            result = BiorhythmChart::draw(chart, calendar, totalDay, QStringLiteral("山田"),
                                          CalendarDate::fromYmd(2026, 12, 20).value());
        });
        QVERIFY(result.ok());
        const QImage image = surface.image();

        // The white axis across the middle.
        const QList<int> axisRows = fullRows(image, qRgb(255, 255, 255));
        QVERIFY(!axisRows.isEmpty());
        QVERIFY(std::abs(middle(axisRows) - pixelY(0) * ratio) <= 1.0);
        QVERIFY(countInRow(image, axisRows.constFirst(), qRgb(255, 255, 255)) >
                image.width() * 9 / 10);

        // 39 blue day lines, ten units apart.
        for (int i = 1; i <= 39; ++i) {
            const int column = int(pixelX(10 * i) * ratio);
            int best = 0;
            for (int c = column - 1; c <= column + 1; ++c)
                best = std::max(best, countInColumn(image, c, qRgb(0, 0, 255)));
            QVERIFY2(best > image.height() / 2, qPrintable(QStringLiteral("day line %1").arg(i)));
        }

        // Each curve's colour where it lies, away from the curves drawn over it.
        int checked[3] = {0, 0, 0};
        for (int x = 1; x < 400; x += 3) {
            double y[3];
            for (int c = 0; c < 3; ++c)
                y[c] = pixelY(std::sin(2 * std::numbers::pi * (totalDay + x / 10.0) / periods[c]));
            for (int c = 0; c < 3; ++c) {
                bool covered = false;
                for (int later = c + 1; later < 3; ++later)
                    covered = covered || std::abs(y[later] - y[c]) < 4.0;
                if (covered)
                    continue;
                QVERIFY2(colourNear(image, QPointF(pixelX(x), y[c]), curveColours[c], int(ratio)),
                         qPrintable(QStringLiteral("curve %1 at x = %2").arg(c).arg(x)));
                ++checked[c];
            }
        }
        for (int c = 0; c < 3; ++c)
            QVERIFY(checked[c] > 20);

        // All three pass through the axis at the middle, and the rest is black background.
        for (int c = 0; c < 3; ++c)
            QVERIFY(
                colourNear(image, QPointF(pixelX(200), pixelY(0)), curveColours[2], int(ratio)));
        QCOMPARE(image.pixel(int(5 * ratio), int(100 * ratio)) & 0xFFFFFF, black & 0xFFFFFF);
    }

    void neighbouringDayNumbersStayApart_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        for (const qreal ratio : {1.0, 2.0}) {
            const QByteArray r = "@" + QByteArray::number(ratio);
            for (int day = 9; day <= 30; ++day)
                QTest::newRow(QByteArray::number(day) + r)
                    << ratio << QString::number(day) << QString::number(day + 1);
            for (int last = 28; last <= 31; ++last)
                QTest::newRow(QByteArray::number(last) + " 1" + r)
                    << ratio << QString::number(last) << QStringLiteral("1");
        }
    }
    void neighbouringDayNumbersStayApart()
    {
        QFETCH(qreal, ratio);
        QFETCH(QString, left);
        QFETCH(QString, right);
        // Centred on day lines 10 and 11 just below the axis, as the chart places them.
        ImageSurface surface(ratio);
        surface.paint([&](DrawingSurface &chart) {
            chart.SetScale(0, 1, 400, -1.01f);
            chart.SetTextColour(white);
            for (const auto &[line, text] : {std::pair(10, left), std::pair(11, right)}) {
                chart.MoveTo(10 * line - chart.MeasureTextWidth(text) / 2, -0.01f);
                chart.DrawText(text);
            }
        });
        const QImage image = surface.image();
        const int from = int(pixelX(100) * ratio);
        const int to = int(pixelX(110) * ratio);
        bool gap = false;
        for (int x = from; x <= to && !gap; ++x) {
            bool inkInColumn = false;
            for (int y = 0; y < image.height() && !inkInColumn; ++y)
                inkInColumn = isInk(image.pixel(x, y));
            gap = !inkInColumn;
        }
        QVERIFY2(gap, "the two numbers touch");
        // Both numbers were drawn, one each side of the gap.
        QVERIFY(inkBounds(image.copy(0, 0, from, image.height())).isValid());
        QVERIFY(inkBounds(image.copy(to, 0, image.width() - to, image.height())).isValid());
    }
};

QTEST_MAIN(TestImageSurface)
#include "tst_imagesurface.moc"

// The chart as a picture of its own: the PNG and SVG files, the image and the printed page
// are the picture box's drawing; a span the calendar cannot hold gives none of them.
#include "chart/ChartPicture.h"
#include "chart/ImageSurface.h"
#include "chart/UiFont.h"
#include "mock/FixedClock.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>

namespace {

const CalendarDate born = *CalendarDate::fromYmd(1981, 10, 9);
constexpr qint32 totalDay = 15539; // the span around 15 May 2024

// The picture box's image at `ratio`, as plain pixels.
QImage pictureBox(const Calendar &calendar, qint32 day, qreal ratio)
{
    ImageSurface surface(ratio);
    surface.paint([&](DrawingSurface &chart) {
        BiorhythmChart::draw(chart, calendar, day, QStringLiteral("山田"), born);
    });
    QImage image = surface.image();
    image.setDevicePixelRatio(1.0);
    return image;
}

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 96;
}

} // namespace

Q_DECLARE_METATYPE(ChartPicture::Format)
Q_DECLARE_METATYPE(ChartPicture::Content)

class TestChartPicture : public QObject
{
    Q_OBJECT

private:
    const FixedClock clock{QDate(2024, 5, 15)};
    const Calendar calendar{clock, QLocale(QLocale::Japanese, QLocale::Japan)};

    ChartPicture picture(qint32 day = totalDay) const
    {
        return ChartPicture(calendar, day, QStringLiteral("山田"), born);
    }

private slots:
    void initTestCase() { UiFont::installSubstitutions(); }

    void pngIsThePictureBoxsImage_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }
    void pngIsThePictureBoxsImage()
    {
        QFETCH(int, scale);
        ChartPicture chart = picture();
        const QByteArray png = chart.encode(ChartPicture::Format::Png, scale);
        QVERIFY(png.startsWith("\x89PNG"));
        QVERIFY(chart.result().ok());
        QCOMPARE(chart.result().captions.span,
                 QStringLiteral("2024年4月26日～6月3日の 山田 さんのバイオリズムです。"));
        const QImage decoded = QImage::fromData(png, "PNG");
        QCOMPARE(decoded.size(), QSize(617, 161) * scale);
        // Shown at the size of the picture box on a 96 dpi screen.
        QCOMPARE(decoded.dotsPerMeterX(), qRound(96.0 / 0.0254 * scale));
        QCOMPARE(decoded.dotsPerMeterY(), decoded.dotsPerMeterX());
        QImage expected = pictureBox(calendar, totalDay, scale);
        QCOMPARE(decoded.convertToFormat(expected.format()), expected);
        expected.setDevicePixelRatio(scale); // a Qt program draws the image at its own size
        QCOMPARE(chart.image(scale), expected);
    }

    void svgDrawsTheSameChart()
    {
        ChartPicture chart = picture();
        const QByteArray svg = chart.encode(ChartPicture::Format::Svg, 2);
        QVERIFY(chart.result().ok());
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 617, 161));
        QVERIFY(svg.contains("width=\"326.496mm\"")); // 1234 pixels at 96 dpi
        // The 39 day numbers of 26 April to 3 June, and the month numbers 5 and 6.
        QCOMPARE(svg.count("</text>"), 41);
        QVERIFY(svg.contains(">26</text>"));
    }

    // A file manager or a browser shows the title: whose chart, for which days.
    void svgTitleIsTheFirstCaptionLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ChartPicture::Content>("content");
        QTest::newRow("chart") << QStringLiteral("山田") << ChartPicture::Content::Chart;
        QTest::newRow("page") << QStringLiteral("山田") << ChartPicture::Content::Page;
        QTest::newRow("markup in the name")
            << QStringLiteral("<b>&amp; \"山\"") << ChartPicture::Content::Page;
    }
    void svgTitleIsTheFirstCaptionLine()
    {
        QFETCH(QString, name);
        QFETCH(ChartPicture::Content, content);
        ChartPicture chart(calendar, totalDay, name, born);
        const QByteArray svg = chart.encode(ChartPicture::Format::Svg, 1, content);
        QVERIFY(QSvgRenderer(svg).isValid());
        QString title;
        QString description;
        QXmlStreamReader xml(svg);
        while (xml.readNextStartElement()) {
            if (xml.name() == u"title")
                title = xml.readElementText();
            else if (xml.name() == u"desc")
                description = xml.readElementText();
            else if (xml.name() != u"svg")
                xml.skipCurrentElement();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(title, QStringLiteral("2024年4月26日～6月3日の %1 さんのバイオリズムです。").arg(name));
        QCOMPARE(description, chart.result().captions.birth + u'\n' +
                                  QStringLiteral("今日は2024年5月15日です。"));
    }

    void aSpanOutsideTheCalendarGivesNothing_data()
    {
        QTest::addColumn<ChartPicture::Format>("format");
        QTest::newRow("png") << ChartPicture::Format::Png;
        QTest::newRow("svg") << ChartPicture::Format::Svg;
    }
    void aSpanOutsideTheCalendarGivesNothing()
    {
        QFETCH(ChartPicture::Format, format);
        // The span would end after 31 December 9999.
        const qint32 pastTheEnd = qint32(QDate(1981, 10, 9).daysTo(QDate(9999, 12, 20)));
        ChartPicture chart = picture(pastTheEnd);
        QVERIFY(chart.encode(format).isEmpty());
        QCOMPARE(chart.result().error, ChartError::OutsideCalendar);
        QVERIFY(chart.image().isNull());
        QImage page(800, 400, QImage::Format_RGB32);
        QPainter painter(&page);
        QVERIFY(!chart.paintPage(painter, QRectF(0, 0, 800, 400)));
    }

    void pageScalesTheChartToFit_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QPoint>("chartAt"); // top-left of the chart on the page
        // The page is 617 x 217 of the window's pixels; here twice that in each direction.
        QTest::newRow("width decides, at the top") << QSize(1234, 1000) << QPoint(0, 112);
        QTest::newRow("height decides, centred across") << QSize(2468, 434) << QPoint(617, 112);
    }
    void pageScalesTheChartToFit()
    {
        QFETCH(QSize, page);
        QFETCH(QPoint, chartAt);
        QImage sheet(page, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        ChartPicture chart = picture();
        QVERIFY(chart.paintPage(painter, QRectF(QPointF(0, 0), QSizeF(page))));
        painter.end();

        const QImage expected = pictureBox(calendar, totalDay, 2.0);
        QCOMPARE(sheet.copy(QRect(chartAt, expected.size())), expected);
        // Nothing but paper beside the chart and below it.
        const int below = chartAt.y() + expected.height() + 2;
        if (chartAt.x() > 0)
            QCOMPARE(sheet.pixel(chartAt.x() - 1, chartAt.y() + 100), qRgb(255, 255, 255));
        if (below < page.height())
            QCOMPARE(sheet.pixel(chartAt.x() + 600, below), qRgb(255, 255, 255));

        // Above it: the span line across the middle, the birth line, the legend in black
        // boxes at the left and today's line at the right, in dark ink on the paper.
        const auto inkIn = [&](QRect rect) {
            int ink = 0;
            rect.translate(chartAt.x(), 0);
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    ink += isDark(sheet.pixel(x, y));
            return ink;
        };
        QVERIFY(inkIn(QRect(400, 8, 400, 34)) > 500);  // span
        QVERIFY(inkIn(QRect(400, 48, 400, 26)) > 300); // birth
        QVERIFY(inkIn(QRect(900, 80, 318, 30)) > 200); // today
        QCOMPARE(inkIn(QRect(0, 8, 150, 60)), 0);      // beside the span and birth lines
        QCOMPARE(sheet.pixel(chartAt.x() + 10, 83), qRgb(0, 0, 0)); // the legend's box
        int red = 0;
        for (int x = 8; x < 82; ++x)
            for (int y = 80; y < 106; ++y)
                red += qRed(sheet.pixel(chartAt.x() + x, y)) > 200 &&
                       qGreen(sheet.pixel(chartAt.x() + x, y)) < 80;
        QVERIFY(red > 20); // "身体" in the physical cycle's red
    }

    // The file the chart window saves and copies: the printed page's layout, on white, so
    // that it tells whose chart it is and for which days.
    void thePageAsAPicture_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
    }
    void thePageAsAPicture()
    {
        QFETCH(int, scale);
        ChartPicture chart = picture();
        const QByteArray png =
            chart.encode(ChartPicture::Format::Png, scale, ChartPicture::Content::Page);
        QImage page = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(page.size(), QSize(617, 217) * scale);
        page.setDevicePixelRatio(scale);
        QCOMPARE(chart.image(scale, ChartPicture::Content::Page), page);
        page.setDevicePixelRatio(1.0);
        // The picture box's chart at the bottom, the captions and the legend above it.
        const QImage box = pictureBox(calendar, totalDay, scale);
        QCOMPARE(page.copy(QRect(QPoint(0, 56 * scale), box.size())), box);
        QCOMPARE(page.pixel(0, 0), qRgb(255, 255, 255));
        int ink = 0;
        for (int y = 4 * scale; y < 21 * scale; ++y)
            for (int x = 100 * scale; x < 500 * scale; ++x)
                ink += isDark(page.pixel(x, y));
        QVERIFY2(ink > 150 * scale * scale, qPrintable(QString::number(ink))); // the span line
        QCOMPARE(page.pixel(10 * scale, 43 * scale), qRgb(0, 0, 0));           // a legend box
    }

    void thePageAsSvg()
    {
        const QByteArray svg =
            picture().encode(ChartPicture::Format::Svg, 2, ChartPicture::Content::Page);
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 617, 217));
        QVERIFY(svg.contains("width=\"326.496mm\""));
        // The caption lines as text (in runs, one for each script), and the three legends.
        for (const char *text : {">2024年4月26日～6月3日</text>", ">山田 </text>", ">身体</text>",
                                 ">感情</text>", ">知性</text>"})
            QVERIFY2(svg.contains(text), text);
        // Drawn as it is printed, on white.
        QImage drawn(QSize(617, 217), QImage::Format_RGB32);
        drawn.fill(Qt::black);
        QPainter painter(&drawn);
        renderer.render(&painter);
        painter.end();
        QCOMPARE(drawn.pixel(2, 2), qRgb(255, 255, 255));
        QCOMPARE(drawn.pixel(300, 200), qRgb(0, 0, 0));
    }

    void withSuffix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<ChartPicture::Format>("format");
        QTest::addColumn<QString>("result");
        using F = ChartPicture::Format;
        QTest::newRow("none, png") << "/tmp/chart" << F::Png << "/tmp/chart.png";
        QTest::newRow("none, svg") << "/tmp/chart" << F::Svg << "/tmp/chart.svg";
        QTest::newRow("its own") << "/tmp/chart.svg" << F::Svg << "/tmp/chart.svg";
        QTest::newRow("its own, upper case") << "/tmp/chart.PNG" << F::Png << "/tmp/chart.PNG";
        QTest::newRow("the other format's: the format decides")
            << "/tmp/chart.png" << F::Svg << "/tmp/chart.png.svg";
        QTest::newRow("a dot in a folder")
            << "/tmp/a.png/chart" << F::Png << "/tmp/a.png/chart.png";
    }
    void withSuffix()
    {
        QFETCH(QString, path);
        QFETCH(ChartPicture::Format, format);
        QFETCH(QString, result);
        QCOMPARE(ChartPicture::withSuffix(path, format), result);
    }

    void suggestedFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("a name") << "山田太郎"
                                << "バイオリズム_山田太郎_2024-04-26.png";
        QTest::newRow("no name") << ""
                                 << "バイオリズム_2024-04-26.png";
        QTest::newRow("blanks") << "  山田  花子 "
                                << "バイオリズム_山田 花子_2024-04-26.png";
        QTest::newRow("a slash and the like") << "a/b\\c:d*e?f\"g<h>i|j"
                                              << "バイオリズム_a_b_c_d_e_f_g_h_i_j_2024-04-26.png";
        QTest::newRow("a control character") << "a\tb"
                                             << "バイオリズム_a b_2024-04-26.png";
        QTest::newRow("a null character")
            << QString(QStringLiteral("a") + QChar(0) + u'b') << "バイオリズム_a_b_2024-04-26.png";
    }
    void suggestedFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        const CalendarDate firstDay = *CalendarDate::fromYmd(2024, 4, 26);
        QCOMPARE(ChartPicture::suggestedFileName(name, firstDay, ChartPicture::Format::Png), file);
    }
};

QTEST_MAIN(TestChartPicture)
#include "tst_chartpicture.moc"

#include "chart/ChartPicture.h"

#include "chart/Cycles.h"
#include "chart/ImageSurface.h"
#include "chart/LabelText.h"
#include "chart/PainterSurface.h"
#include "chart/UiFont.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace {

// The page in the chart window's own pixels (15 twips each): the caption lines over the
// picture box, where the window has them.
constexpr qreal pageWidth = 617.0;
constexpr qreal pictureTop = 56.0;
constexpr qreal pageHeight = pictureTop + 161.0;
constexpr QSize pageSize{int(pageWidth), int(pageHeight)};
const QRectF spanLine(4.0, 4.0, 609.0, 17.0);
const QRectF birthLine(4.0, 24.0, 609.0, 13.0);
const QRectF todayLine(260.0, 40.0, 349.0, 21.0);
constexpr qreal legendTop = 40.0;
constexpr qreal legendLefts[Cycles::count] = {4.0, 44.0, 84.0};
constexpr qreal legendWidth = 37.0;
constexpr qreal legendHeight = 13.0;

QFont spanFont()
{
    // The window's "ＭＳ Ｐゴシック" 11.25 pt bold: 15 pixels at 96 dpi. In pixels, so that
    // a printer's resolution does not change the page.
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(15);
    font.setBold(true);
    return font;
}

} // namespace

ChartPicture::ChartPicture(const Calendar &calendar, qint32 totalDay, const QString &personName,
                           const CalendarDate &birthDate)
    : m_calendar(calendar), m_totalDay(totalDay), m_personName(personName), m_birthDate(birthDate)
{}

QByteArray ChartPicture::encode(Format format, int scale, Content content)
{
    if (format == Format::Svg)
        return svg(scale, content);
    const QImage pixels = image(scale, content);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An image that cannot be encoded must not reach the disk as an empty file.
    if (pixels.isNull() || !pixels.save(&buffer, "PNG"))
        bytes.clear();
    return bytes;
}

QImage ChartPicture::image(int scale, Content content)
{
    // The same picture with `scale` times the pixels, at that device pixel ratio.
    QImage pixels;
    if (content == Content::Chart) {
        ImageSurface surface(scale, ImageSurface::pictureSize);
        surface.paint([this](DrawingSurface &chart) {
            m_result =
                BiorhythmChart::draw(chart, m_calendar, m_totalDay, m_personName, m_birthDate);
        });
        pixels = surface.image();
    } else {
        pixels = QImage(pageSize * scale, QImage::Format_RGB32);
        pixels.setDevicePixelRatio(scale);
        pixels.fill(Qt::white); // the paper
        QPainter painter(&pixels);
        paintPage(painter, QRectF(QPointF(0.0, 0.0), pageSize));
    }
    if (!m_result.ok())
        return QImage();
    // The ratio as a resolution too, which a PNG keeps: a document or an image viewer
    // shows the picture at its size on a 96 dpi screen, with `scale` times the detail.
    constexpr qreal dotsPerMeterAt96Dpi = 96.0 / 0.0254;
    pixels.setDotsPerMeterX(qRound(dotsPerMeterAt96Dpi * scale));
    pixels.setDotsPerMeterY(qRound(dotsPerMeterAt96Dpi * scale));
    return pixels;
}

QByteArray ChartPicture::svg(int scale, Content content)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QSize size = content == Content::Chart ? ImageSurface::pictureSize : pageSize;
    // QSvgGenerator needs its title before the first paint, and the captions come from a
    // drawing: draw once onto a one-pixel image for them.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter scratchPainter(&scratch);
    drawChart(scratchPainter);
    scratchPainter.end();
    if (!m_result.ok())
        return {};
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size * scale);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(96);
    // Whose chart it is and for which days, for a file manager's or a browser's title.
    QString title = m_result.captions.span;
    QString description = m_result.captions.birth + u'\n' + m_result.captions.today;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 escapes them itself; 6.4 does not, and a name with "<" or "&" would break the XML.
    title = title.toHtmlEscaped();
    description = description.toHtmlEscaped();
#endif
    generator.setTitle(title);
    generator.setDescription(description);
    QPainter painter(&generator);
    if (content == Content::Chart) {
        drawChart(painter);
    } else {
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        paintPage(painter, QRectF(QPointF(0.0, 0.0), size));
    }
    painter.end();
    if (!m_result.ok())
        bytes.clear();
    return bytes;
}

bool ChartPicture::paintPage(QPainter &painter, const QRectF &page)
{
    const qreal factor = qMin(page.width() / pageWidth, page.height() / pageHeight);
    painter.save();
    painter.translate(page.left() + (page.width() - pageWidth * factor) / 2.0, page.top());
    painter.scale(factor, factor);

    // The chart first: its captions come from the same drawing.
    painter.save();
    painter.translate(0.0, pictureTop);
    drawChart(painter);
    painter.restore();
    if (m_result.ok())
        paintCaptions(painter);
    painter.restore();
    return m_result.ok();
}

QByteArray ChartPicture::pdf(const QPageLayout &layout, int resolution, const QString &title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(layout);
    writer.setResolution(resolution);
    writer.setTitle(title);
    QPainter painter;
    bool painted = painter.begin(&writer);
    if (painted) {
        painted = paintPage(painter,
                            QRectF(QPointF(0.0, 0.0), layout.paintRectPixels(resolution).size()));
        painted = painter.end() && painted;
    }
    if (!painted)
        bytes.clear();
    return bytes;
}

void ChartPicture::drawChart(QPainter &painter)
{
    PainterSurface surface{QSizeF(ImageSurface::pictureSize)};
    surface.setPainter(&painter);
    m_result = BiorhythmChart::draw(surface, m_calendar, m_totalDay, m_personName, m_birthDate);
    surface.setPainter(nullptr);
}

void ChartPicture::paintCaptions(QPainter &painter) const
{
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::black);
    painter.setFont(spanFont());
    LabelText::draw(painter, spanLine, Qt::AlignHCenter, m_result.captions.span);
    painter.setFont(UiFont::defaultFont());
    LabelText::draw(painter, birthLine, Qt::AlignHCenter, m_result.captions.birth);
    LabelText::draw(painter, todayLine, Qt::AlignRight, m_result.captions.today);
    for (int c = 0; c < Cycles::count; ++c) {
        const QRectF box(legendLefts[c], legendTop, legendWidth, legendHeight);
        painter.fillRect(box, Qt::black);
        painter.setPen(toQColor(Cycles::cycle(c).colour));
        LabelText::draw(painter, box, Qt::AlignHCenter, Cycles::cycle(c).legend);
    }
}

QString ChartPicture::suffix(Format format)
{
    return format == Format::Svg ? QStringLiteral("svg") : QStringLiteral("png");
}

QString ChartPicture::withSuffix(const QString &path, Format format)
{
    const QString ending = u'.' + suffix(format);
    return path.endsWith(ending, Qt::CaseInsensitive) ? path : path + ending;
}

std::optional<ChartPicture::Format> ChartPicture::formatOfName(const QString &path)
{
    for (const Format format : {Format::Png, Format::Svg}) {
        if (path.endsWith(u'.' + suffix(format), Qt::CaseInsensitive))
            return format;
    }
    return std::nullopt;
}

QString ChartPicture::suggestedFileName(const QString &personName, const CalendarDate &firstDay,
                                        Format format)
{
    return withSuffix(documentName(personName, firstDay), format);
}

QString ChartPicture::documentName(const QString &personName, const CalendarDate &firstDay)
{
    QString name = QStringLiteral("バイオリズム");
    QString person = personName.simplified();
    for (QChar &ch : person) {
        if (ch.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(ch))
            ch = u'_';
    }
    if (!person.isEmpty())
        name += u'_' + person;
    return name + u'_' + firstDay.toQDate().toString(Qt::ISODate);
}

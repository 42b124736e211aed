#include "chart/PainterSurface.h"

#include "chart/UiFont.h"

#include <QPainter>
#include <QPen>

PainterSurface::PainterSurface(QSizeF area, QColor background)
    : m_area(area), m_background(background), m_font(UiFont::defaultFont()), m_metrics(m_font)
{
    SetScale(0.0f, 0.0f, float(area.width()), float(area.height()));
}

void PainterSurface::setPainter(QPainter *painter)
{
    if (m_painter)
        flush();
    m_painter = painter;
    m_penValid = false;
    if (!painter)
        return;
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->setBrush(Qt::NoBrush);
    painter->setFont(m_font);
}

QPainter &PainterSurface::painter()
{
    Q_ASSERT(m_painter);
    return *m_painter;
}

QPointF PainterSurface::toArea(float x, float y) const
{
    return QPointF((double(x) - m_left) * m_xFactor, (double(y) - m_top) * m_yFactor);
}

void PainterSurface::usePen(Colour colour)
{
    if (m_penValid && m_penColour == colour)
        return;
    painter().setPen(QPen(toQColor(colour), 1.0, Qt::SolidLine, Qt::SquareCap));
    m_penColour = colour;
    m_penValid = true;
}

void PainterSurface::flush()
{
    if (m_pending.size() < 2)
        return;
    usePen(m_pendingColour);
    // A pen one device pixel wide draws a polyline fastest; a wider one (high DPI)
    // strokes separate segments far more cheaply than one joined path.
    if (painter().deviceTransform().type() <= QTransform::TxTranslate) {
        painter().drawPolyline(m_pending);
        m_pending.clear();
        return;
    }
    m_segments.clear();
    for (qsizetype i = 1; i < m_pending.size(); ++i)
        m_segments.append(QLineF(m_pending.at(i - 1), m_pending.at(i)));
    painter().drawLines(m_segments);
    m_pending.clear();
}

void PainterSurface::Clear()
{
    m_pending.clear(); // it would be covered at once
    painter().fillRect(QRectF(QPointF(0.0, 0.0), m_area), m_background);
    m_currentX = m_left;
    m_currentY = m_top;
}

void PainterSurface::SetScale(float left, float top, float right, float bottom)
{
    m_left = left;
    m_top = top;
    m_xUnitsPerPixel = (double(right) - left) / m_area.width();
    m_yUnitsPerPixel = (double(bottom) - top) / m_area.height();
    m_xFactor = 1.0 / m_xUnitsPerPixel;
    m_yFactor = 1.0 / m_yUnitsPerPixel;
}

void PainterSurface::DrawLine(float x1, float y1, float x2, float y2, Colour colour)
{
    flush();
    usePen(colour);
    painter().drawLine(toArea(x1, y1), toArea(x2, y2));
}

void PainterSurface::DrawLineTo(float x, float y, Colour colour)
{
    const QPointF from = toArea(m_currentX, m_currentY);
    const QPointF to = toArea(x, y);
    if (m_pending.isEmpty() || m_pendingColour != colour || m_pending.constLast() != from) {
        flush();
        m_pending.clear();
        m_pending.reserve(512);
        m_pending << from;
        m_pendingColour = colour;
    }
    m_pending << to;
    m_currentX = x;
    m_currentY = y;
}

void PainterSurface::MoveTo(float x, float y)
{
    m_currentX = x;
    m_currentY = y;
}

float PainterSurface::MeasureTextWidth(const QString &text)
{
    return float(m_metrics.horizontalAdvance(text) * m_xUnitsPerPixel);
}

float PainterSurface::MeasureTextHeight(const QString &text)
{
    const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
    const qreal pixels = m_metrics.height() + (lines - 1) * m_metrics.lineSpacing();
    return float(pixels * m_yUnitsPerPixel);
}

void PainterSurface::DrawText(const QString &text)
{
    flush();
    usePen(m_textColour);
    const QPointF topLeft = toArea(m_currentX, m_currentY);
    painter().drawText(QRectF(topLeft, QSizeF(m_area.width() * 4, m_area.height() * 4)),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

void PainterSurface::SetTextColour(Colour colour)
{
    m_textColour = colour;
}

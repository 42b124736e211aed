#pragma once

#include "chart/DrawingSurface.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>

class QPainter;

// The chart's drawing operations on a QPainter. The drawing area is `area` in the
// painter's own coordinates (device-independent pixels for an image, SVG user units for
// an SVG generator); the painter's transform maps them to the device, so a high-DPI image
// or a scaled export gets the same picture with more pixels.
//
// Lines are one device-independent pixel wide and not anti-aliased, so every curve pixel
// carries its cycle's pure colour and a later line covers an earlier one; text is
// anti-aliased.
//
// Consecutive DrawLineTo segments of one colour are batched into one polyline, flushed at the
// next other operation or when the painter is taken away: one call a curve instead of 400.
class PainterSurface final : public DrawingSurface
{
public:
    explicit PainterSurface(QSizeF area, QColor background = Qt::black);

    // The painter to draw with from now on (not owned; active while operations run), or
    // none. Flushes the pending segments onto the old painter first, so that it can be ended
    // right after. The scale, the current position and the text colour carry over.
    void setPainter(QPainter *painter);

    void Clear() override;
    void SetScale(float left, float top, float right, float bottom) override;
    void DrawLine(float x1, float y1, float x2, float y2, Colour colour) override;
    void DrawLineTo(float x, float y, Colour colour) override;
    void MoveTo(float x, float y) override;
    float MeasureTextWidth(const QString &text) override;
    float MeasureTextHeight(const QString &text) override;
    void DrawText(const QString &text) override;
    void SetTextColour(Colour colour) override;

private:
    QPainter &painter();
    QPointF toArea(float x, float y) const;
    void usePen(Colour colour);
    void flush();

    QSizeF m_area;
    QColor m_background;
    QFont m_font;
    QFontMetricsF m_metrics;
    QPainter *m_painter = nullptr;

    // The scale: area pixel = (user - origin) * factor.
    float m_left = 0.0f;
    float m_top = 0.0f;
    double m_xFactor = 1.0;
    double m_yFactor = 1.0;
    double m_xUnitsPerPixel = 1.0;
    double m_yUnitsPerPixel = 1.0;

    float m_currentX = 0.0f;
    float m_currentY = 0.0f;
    Colour m_textColour = 0x00000000;

    // The painter's pen, so the many segments of a curve do not set it again each time.
    Colour m_penColour = 0;
    bool m_penValid = false;

    // The current run of DrawLineTo segments, in area pixels, and its colour.
    QPolygonF m_pending;
    Colour m_pendingColour = 0;
    QList<QLineF> m_segments;
};

#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

// Colours are 0x00BBGGRR: red in the low byte.
using Colour = quint32;

inline QColor toQColor(Colour colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// What the chart needs of the picture it is drawn on. Coordinates and measures are in
// the surface's current scale (SetScale).
class DrawingSurface
{
public:
    virtual ~DrawingSurface() = default;

    // Fills the whole surface with its background colour, discarding all that was drawn.
    virtual void Clear() = 0;
    // The left edge gets x = left, the right edge x = right, the top edge y = top and the
    // bottom edge y = bottom, linear in between; either axis may run either way.
    virtual void SetScale(float left, float top, float right, float bottom) = 0;
    // A solid line one pixel wide.
    virtual void DrawLine(float x1, float y1, float x2, float y2, Colour colour) = 0;
    // A line from the current position to (x, y), which becomes the current position.
    virtual void DrawLineTo(float x, float y, Colour colour) = 0;
    virtual void MoveTo(float x, float y) = 0;
    // In x units of the scale.
    virtual float MeasureTextWidth(const QString &text) = 0;
    // In y units of the scale, signed as the scale is (negative where y grows upward).
    virtual float MeasureTextHeight(const QString &text) = 0;
    // Only the glyphs, in the text colour, top-left corner of the first line at the
    // current position.
    virtual void DrawText(const QString &text) = 0;
    virtual void SetTextColour(Colour colour) = 0;
};

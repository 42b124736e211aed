#pragma once

#include "chart/PainterSurface.h"

#include <QImage>
#include <QSize>
#include <functional>

// The picture box's retained image, drawn on through the chart's operations: black, 617 x 161
// device-independent pixels at the screen's device pixel ratio, so that it stays sharp on a
// high-DPI screen.
class ImageSurface final
{
public:
    // 9255 x 2415 twips at 15 twips a pixel.
    static constexpr QSize pictureSize{617, 161};

    explicit ImageSurface(qreal devicePixelRatio = 1.0, QSize size = pictureSize);

    // Draws with `draw` on the image, through a painter open on it for the call: what was
    // drawn is in the image when paint() returns. The scale, the current position and the
    // text colour carry over from one call to the next.
    void paint(const std::function<void(DrawingSurface &)> &draw);

    // Everything drawn so far.
    const QImage &image() const { return m_image; }

    qreal devicePixelRatio() const { return m_image.devicePixelRatio(); }
    // A new black image for a screen of this ratio, keeping the scale and the text colour;
    // true where the ratio changed and the chart must be drawn again.
    bool setDevicePixelRatio(qreal devicePixelRatio);

private:
    static QImage blankImage(QSize size, qreal devicePixelRatio);

    QSize m_size;
    QImage m_image;
    PainterSurface m_surface;
};

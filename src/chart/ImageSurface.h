#pragma once

#include "chart/PainterSurface.h"

#include <QImage>
#include <QPainter>
#include <QSize>

// The picture box's retained image: a black 617 x 161 (device-independent pixels) image
// at a device pixel ratio, drawn through the chart's operations. A widget shows it with
// QPainter::drawImage(QPointF(0, 0), surface.image()); the image carries its device pixel
// ratio, so it fills 617 x 161 logical pixels and stays crisp on a high-DPI screen.
class ImageSurface final : public PainterSurface
{
public:
    // 9255 x 2415 twips at 15 twips a pixel.
    static constexpr QSize pictureSize{617, 161};

    explicit ImageSurface(qreal devicePixelRatio = 1.0, QSize size = pictureSize);
    ~ImageSurface() override;

    // Everything drawn so far. Finishes the painting first; the next operation goes on
    // drawing into the same image.
    const QImage &image() const;

    qreal devicePixelRatio() const { return m_image.devicePixelRatio(); }
    // Gives the surface a new black image for a screen of this ratio, keeping the scale
    // and the text colour. Returns true when the ratio changed, and with it the image:
    // the chart must then be drawn again. The same ratio keeps the image.
    bool setDevicePixelRatio(qreal devicePixelRatio);

    QSize size() const { return m_size; }

protected:
    QPainter &activePainter() override;

private:
    static QImage blankImage(QSize size, qreal devicePixelRatio);

    QSize m_size;
    QImage m_image;
    mutable QPainter m_painter;
};

#include "chart/ImageSurface.h"

#include <cmath>

ImageSurface::ImageSurface(qreal devicePixelRatio, QSize size)
    : PainterSurface(QSizeF(size), Qt::black), m_size(size),
      m_image(blankImage(size, devicePixelRatio))
{}

ImageSurface::~ImageSurface()
{
    // The painter must let go of the image before the image goes.
    if (m_painter.isActive())
        m_painter.end();
}

QImage ImageSurface::blankImage(QSize size, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
    QImage image(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    return image;
}

const QImage &ImageSurface::image() const
{
    // Finishing the painting changes what the image holds, not what was drawn on it.
    auto *self = const_cast<ImageSurface *>(this);
    self->flush();
    if (m_painter.isActive())
        m_painter.end();
    return m_image;
}

bool ImageSurface::setDevicePixelRatio(qreal devicePixelRatio)
{
    if (devicePixelRatio <= 0.0 || qFuzzyCompare(devicePixelRatio, m_image.devicePixelRatio()))
        return false;
    discardPending();
    if (m_painter.isActive())
        m_painter.end();
    m_image = blankImage(m_size, devicePixelRatio);
    return true;
}

QPainter &ImageSurface::activePainter()
{
    if (!m_painter.isActive()) {
        m_painter.begin(&m_image);
        setPainter(&m_painter);
    }
    return m_painter;
}

#include "chart/ImageSurface.h"

#include <QPainter>
#include <cmath>

ImageSurface::ImageSurface(qreal devicePixelRatio, QSize size)
    : m_size(size), m_image(blankImage(size, devicePixelRatio)), m_surface(QSizeF(size))
{}

QImage ImageSurface::blankImage(QSize size, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
    QImage image(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    return image;
}

void ImageSurface::paint(const std::function<void(DrawingSurface &)> &draw)
{
    QPainter painter(&m_image);
    m_surface.setPainter(&painter);
    draw(m_surface);
    m_surface.setPainter(nullptr);
}

bool ImageSurface::setDevicePixelRatio(qreal devicePixelRatio)
{
    if (devicePixelRatio <= 0.0 || qFuzzyCompare(devicePixelRatio, m_image.devicePixelRatio()))
        return false;
    m_image = blankImage(m_size, devicePixelRatio);
    return true;
}

#include "windows/PictureBox.h"

#include <QPainter>

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent), m_surface(parent ? parent->devicePixelRatioF() : 1.0)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(ImageSurface::pictureSize);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    // Every paint passes here, so this sees every change of the ratio: a move to
    // another screen, a changed scale, the first show. An image of the old ratio would
    // be blurred or cut.
    if (m_surface.setDevicePixelRatio(devicePixelRatioF()))
        emit imageLost();
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_surface.image());
}

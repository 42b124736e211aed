#include "windows/PictureBox.h"

#include <QEvent>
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
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_surface.image());
}

bool PictureBox::event(QEvent *event)
{
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show) {
        if (m_surface.setDevicePixelRatio(devicePixelRatioF()))
            emit imageLost();
    }
    return QWidget::event(event);
}

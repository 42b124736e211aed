#include "windows/FormLabel.h"

#include <QFontMetricsF>
#include <QPainter>

void FormLabel::paintEvent(QPaintEvent *event)
{
    const QFontMetricsF metrics(font());
    if (text().isEmpty() || metrics.height() <= height()) {
        QLabel::paintEvent(event);
        return;
    }
    const QRectF ink = metrics.tightBoundingRect(text());
    const qreal advance = metrics.horizontalAdvance(text());
    qreal x = 0;
    if (alignment() & Qt::AlignRight)
        x = width() - advance;
    else if (alignment() & Qt::AlignHCenter)
        x = (width() - advance) / 2;
    const qreal baseline = (height() - (ink.top() + ink.bottom())) / 2;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawText(QPointF(x, baseline), text());
}

#include "chart/LabelText.h"

#include <QFontMetricsF>
#include <QPainter>

namespace LabelText {

void draw(QPainter &painter, const QRectF &box, Qt::Alignment alignment, const QString &text)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    if (metrics.height() <= box.height()) {
        painter.drawText(box, alignment | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine,
                         text);
        return;
    }
    const QRectF ink = metrics.tightBoundingRect(text);
    const qreal advance = metrics.horizontalAdvance(text);
    qreal x = box.left();
    if (alignment & Qt::AlignRight)
        x = box.right() - advance;
    else if (alignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - advance) / 2.0;
    const qreal baseline = box.top() + (box.height() - (ink.top() + ink.bottom())) / 2.0;
    painter.drawText(QPointF(x, baseline), text);
}

} // namespace LabelText

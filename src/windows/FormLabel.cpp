#include "windows/FormLabel.h"

#include "chart/LabelText.h"

#include <QFontMetricsF>
#include <QPainter>

void FormLabel::paintEvent(QPaintEvent *event)
{
    if (text().isEmpty() || QFontMetricsF(font(), this).height() <= height()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    LabelText::draw(painter, rect(), alignment(), text());
}

#include "FloorChartWindow.h"

#include <QDate>
#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <numbers>

FloorChartWindow::FloorChartWindow() : m_image(617, 161, QImage::Format_RGB32)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("バイオリズム for Hartlume Ver.2.0"));
    // The client area's top-left corner where the program puts its own.
    setGeometry(22, 117, 617, 249);
    setFixedSize(617, 249);
    drawChart();
}

void FloorChartWindow::drawChart()
{
    const QDate born(1981, 10, 9);
    const QDate today = QDate::currentDate();
    const int totalDay = int(born.daysTo(today)) - 20;
    const auto toX = [](double x) { return x * 617.0 / 400.0; };
    const auto toY = [](double y) { return (1.0 - y) * 161.0 / 2.01; };

    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(m_image.rect(), Qt::black);
    painter.setPen(QPen(Qt::blue, 1.0));
    for (int i = 1; i <= 39; ++i)
        painter.drawLine(QPointF(toX(10 * i), toY(1)), QPointF(toX(10 * i), toY(-1)));
    painter.setPen(QPen(Qt::white, 1.0));
    painter.drawLine(QPointF(toX(0), toY(0)), QPointF(toX(400), toY(0)));

    // 39 day numbers under the axis and a month number over each first of a month; a
    // span with one first draws its month number twice, so that there are always 41 texts.
    const QFontMetricsF metrics(painter.font());
    const auto centredAt = [&](int i, double y, const QString &text) {
        painter.drawText(QPointF(toX(10 * i) - metrics.horizontalAdvance(text) / 2, y), text);
    };
    int texts = 0;
    int firstOfMonth = 1;
    for (int i = 1; i <= 39; ++i) {
        const QDate day = born.addDays(totalDay + i);
        centredAt(i, toY(-0.01) + metrics.ascent(), QString::number(day.day()));
        ++texts;
        if (day.day() == 1) {
            firstOfMonth = i;
            centredAt(i, toY(0.01) - metrics.descent(), QString::number(day.month()));
            ++texts;
        }
    }
    const QString month = QString::number(born.addDays(totalDay + firstOfMonth).month());
    for (; texts < 41; ++texts)
        centredAt(firstOfMonth, toY(0.01) - metrics.descent(), month);

    const QColor colours[3] = {Qt::red, Qt::yellow, Qt::cyan};
    const int periods[3] = {23, 28, 33};
    for (int cycle = 0; cycle < 3; ++cycle) {
        QPolygonF curve;
        curve.reserve(401);
        for (int x = 0; x <= 400; ++x) {
            const double days = totalDay + x / 10.0;
            curve << QPointF(toX(x), toY(std::sin(2 * std::numbers::pi * days / periods[cycle])));
        }
        painter.setPen(QPen(colours[cycle], 1.0));
        painter.drawPolyline(curve);
    }
}

void FloorChartWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, 617, 56), palette().window());
    painter.drawImage(QPoint(0, 56), m_image);
    painter.fillRect(QRect(0, 217, 617, 32), palette().window());
}

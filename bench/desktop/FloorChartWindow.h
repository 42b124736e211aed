#pragma once

#include <QImage>
#include <QWidget>

// The floor for the chart window: a 617 x 249 window that shows, at (0, 56), a 617 x 161
// image with the chart's primitives drawn by bare QPainter calls: 39 day lines and the axis,
// 39 day numbers and two month numbers, three curves of 400 segments each.
class FloorChartWindow : public QWidget
{
    Q_OBJECT

public:
    FloorChartWindow();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawChart();

    QImage m_image;
};

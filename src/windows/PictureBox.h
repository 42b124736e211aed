#pragma once

#include "chart/ImageSurface.h"

#include <QWidget>

// The chart window's picture box: keeps its own image of what was drawn on it and
// repaints from that image, without asking for the chart to be drawn again.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);

    DrawingSurface &surface() { return m_surface; }
    const QImage &image() const { return m_surface.image(); }

signals:
    // The window moved to a screen of another device pixel ratio: the image is blank.
    void imageLost();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    ImageSurface m_surface;
};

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
    // The window is now on a screen of another device pixel ratio, and the image has
    // been made anew, blank, for it. Whoever drew on it draws again before the paint
    // that emitted this shows the image.
    void imageLost();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ImageSurface m_surface;
};

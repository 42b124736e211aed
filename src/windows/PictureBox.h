#pragma once

#include "chart/ChartSpan.h"
#include "chart/ImageSurface.h"

#include <QWidget>
#include <optional>

class QLabel;

// The chart window's picture box: repaints from its own retained image, and tells the days of
// the span drawn: a tooltip for the day under the pointer, a day cursor moved by Left, Right,
// Home and End (painted over the image, never into it) with the day's readout beside it, and
// an accessible description with today's or the cursor's values.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);

    // What the chart is drawn on; the box repaints from its image.
    ImageSurface &surface() { return m_surface; }
    const QImage &image() const { return m_surface.image(); }

    // The span now drawn, after each drawing; nothing while the picture shows no chart.
    void setSpan(const std::optional<ChartSpan> &span);
    const std::optional<ChartSpan> &span() const { return m_span; }
    // The day line under the keyboard's day cursor; nothing while it is hidden.
    std::optional<int> cursorLine() const { return m_cursor; }
    // Takes the focus and shows the day cursor on `line`, as the keys would.
    void showCursor(int line);
    // The colours of the day's readout: the tooltip's, or the window's where the tooltip's
    // are light in a dark palette or dark in a light one.
    static QPalette readoutPalette(const QPalette &window, const QPalette &tooltip);

signals:
    // The device pixel ratio changed and the image is a new, blank one: redraw it now, before
    // the paint that emitted this shows it.
    void imageLost();
    // A right click, the menu key or Shift+F10: the chart's menu, at `position`.
    void menuRequested(const QPoint &position);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void followPalette();
    int lineAt(qreal x) const;
    QString readoutText(int line) const;
    void showTooltip(const QPoint &position, const QPoint &globalPosition);
    void moveCursor(int line);
    void hideCursor();
    void placeReadout();
    void describe();
    QPoint menuPosition() const;

    ImageSurface m_surface;
    std::optional<ChartSpan> m_span;
    std::optional<int> m_cursor;
    int m_tooltipLine = 0;
    QLabel *m_readout = nullptr;
};

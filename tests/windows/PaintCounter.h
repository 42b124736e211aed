#pragma once

#include <QEvent>
#include <QObject>

// Counts the paint events that reach an object (a window: not those of its controls).
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QObject *watched) { watched->installEventFilter(this); }

    int paints() const { return m_paints; }

private:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

    int m_paints = 0;
};

#include "windows/FormFrame.h"

#include <QKeyEvent>

bool FormFrame::event(QEvent *event)
{
    // QGroupBox takes the platform theme's button-press keys for its check box, checkable or
    // not. The GTK theme (which Qt picks on GNOME and Xfce) counts Return and Enter among
    // them, which would keep them from the window's default button.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->ignore();
            return false;
        }
    }
    return QGroupBox::event(event);
}

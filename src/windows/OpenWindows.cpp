#include "windows/OpenWindows.h"

#include <QWidget>

void OpenWindows::add(QWidget *window)
{
    ++m_count;
    connect(window, &QObject::destroyed, this, [this] {
        if (--m_count == 0)
            emit allClosed();
    });
}

#include "windows/RegisterWait.h"

#include <QApplication>
#include <QEvent>

RegisterWait::~RegisterWait()
{
    done();
}

LockWait RegisterWait::lockWait(int timeoutMs)
{
    return {[this] { step(); }, [this] { done(); }, timeoutMs};
}

void RegisterWait::step()
{
    if (!m_waiting) {
        m_waiting = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::instance()->installEventFilter(this);
    }
    // Paints and timers run; the filter drops input and close events, so that nothing run
    // here can delete the window that waits.
    QCoreApplication::processEvents();
}

void RegisterWait::done()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    QCoreApplication::instance()->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

bool RegisterWait::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close:
    case QEvent::InputMethod:
    case QEvent::Shortcut:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        if (!event->isInputEvent())
            return false;
    }
    event->ignore(); // a close box clicked meanwhile leaves the window open
    return true;
}

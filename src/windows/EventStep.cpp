#include "windows/EventStep.h"

#include <QCoreApplication>
#include <QEvent>

void EventStep::processPendingEvents()
{
    EventStep holdingDeletions;
    QCoreApplication::processEvents();
}

EventStep::EventStep()
{
    QCoreApplication::instance()->installEventFilter(this);
}

EventStep::~EventStep()
{
    QCoreApplication::instance()->removeEventFilter(this);
    // Posted as events: deleteLater() may ignore a second request for the same object,
    // and the first one was taken here.
    for (const QPointer<QObject> &object : std::as_const(m_held)) {
        if (object)
            QCoreApplication::postEvent(object, new QDeferredDeleteEvent);
    }
}

bool EventStep::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::DeferredDelete)
        return false;
    if (!m_held.contains(watched))
        m_held.append(watched);
    return true;
}

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// The one pass through the pending events that the chart window makes in the middle of
// a handler, so that its wait text paints before the long drawing. The handlers run in
// the pass go to their end, and one of them may close a window whose handler is still on
// the call stack below it: the chart window itself, or the set-up window whose "表示" is
// loading the chart. So every deletion asked for during the pass is held and asked for
// anew once the pass has returned; Qt carries it out when control is back in the event
// loop, as it does for a deleteLater() of the handler below, and nothing on the stack
// meets a deleted object.
class EventStep final : public QObject
{
public:
    // Dispatches the events already waiting, once (QCoreApplication::processEvents).
    static void processPendingEvents();

private:
    EventStep();
    ~EventStep() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QList<QPointer<QObject>> m_held;
};

#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace Waiting {

// Asks the condition again and again, a little apart, until it holds or the time is up.
// Returns whether it held. The condition is asked once more at the deadline, so a slow
// machine's last chance is not lost to the pause.
template <typename Condition> bool until(int timeoutMs, Condition condition, int pauseMs = 40)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(std::min<qint64>(pauseMs, std::max<qint64>(1, deadline.remainingTime())));
    }
}

} // namespace Waiting

#pragma once

#include "register/SettingsFileStore.h"

#include <QObject>

// While a register write waits for another copy of the program to release the settings lock
// (up to its time-out), the windows keep painting under a wait cursor and input is dropped,
// so that no second command starts and no window closes inside the wait. Lives as long as
// the store it is given to.
class RegisterWait final : public QObject
{
public:
    RegisterWait() = default;
    ~RegisterWait() override;

    // What the store runs while it waits, with the store's time-out.
    LockWait lockWait(int timeoutMs = LockWait().timeoutMs);

private:
    void step();
    void done();
    bool eventFilter(QObject *watched, QEvent *event) override;

    bool m_waiting = false;
};

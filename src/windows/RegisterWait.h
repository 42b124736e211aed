#pragma once

#include "register/SettingsFileStore.h"

#include <QObject>

// While a register write waits for another copy of the program to let go of the settings (up
// to its time-out), the windows go on painting under a wait cursor, and the user's input is
// dropped, so that no second command starts and no window closes inside the one that waits.
// Nothing changes where the write need not wait. Given to the store where it is made, and
// kept as long as the store.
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

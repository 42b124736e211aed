#pragma once

#include <QObject>

class PersonRegister;

// For one register command: while the register waits for another copy of the program to
// let go of the settings (up to its time-out), the windows go on painting under a wait
// cursor, and the user's input is dropped, so that no second command starts and no window
// closes inside the one that waits. Nothing changes where the register need not wait.
class RegisterWait final : public QObject
{
public:
    explicit RegisterWait(PersonRegister &people);
    ~RegisterWait() override;

private:
    void step();
    bool eventFilter(QObject *watched, QEvent *event) override;

    PersonRegister &m_people;
    bool m_waiting = false;
};

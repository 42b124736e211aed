#pragma once

#include "core/HelpText.h"

class Calendar;
class MessagePresenter;
class Navigation;
class OpenWindows;
class PersonRegister;

// What every window needs from outside: the calendar (clock and regional settings), the
// person register, the way messages are shown, the count of open windows, the way to
// open the other window, and what the help tells of the program. The program passes the
// real ones; tests pass a fixed clock and locale, a memory store, a presenter that records
// the messages and a navigation that records what was asked for.
struct AppContext
{
    const Calendar &calendar;
    PersonRegister &people;
    MessagePresenter &messages;
    OpenWindows &windows;
    Navigation &navigation;
    ProgramInfo program = {};
};

#pragma once

#include "core/HelpText.h"

class Calendar;
class MessagePresenter;
class PersonRegister;

// What every window needs from outside: the calendar (clock and regional settings), the
// person register, the way messages are shown and what the help tells of the program. The
// program passes the real ones; tests pass a fixed clock and locale, a memory store and a
// presenter that records the messages.
struct AppContext
{
    const Calendar &calendar;
    PersonRegister &people;
    MessagePresenter &messages;
    ProgramInfo program = {};
};

#pragma once

#include "core/HelpText.h"

class Calendar;
class MessagePresenter;
class PersonRegister;

// What every window needs from outside: the calendar (clock and locale), the person register,
// the message presenter and the program's help facts. Tests pass a fixed clock and locale,
// an in-memory store and a presenter that records the messages.
struct AppContext
{
    const Calendar &calendar;
    PersonRegister &people;
    MessagePresenter &messages;
    ProgramInfo program = {};
};

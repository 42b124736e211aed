#pragma once

class Calendar;
class MessagePresenter;
class OpenWindows;
class PersonRegister;

// What every window needs from outside: the calendar (clock and regional settings), the
// person register, the way messages are shown and the count of open windows. The program
// passes the real ones; tests pass a fixed clock and locale, a memory store and a
// presenter that records the messages.
struct AppContext
{
    const Calendar &calendar;
    PersonRegister &people;
    MessagePresenter &messages;
    OpenWindows &windows;
};

#pragma once

class Calendar;
class MessagePresenter;
class Navigation;
class OpenWindows;
class PersonRegister;

// What every window needs from outside: the calendar (clock and regional settings), the
// person register, the way messages are shown, the count of open windows and the way to
// open the other window. The program passes the real ones; tests pass a fixed clock and
// locale, a memory store, a presenter that records the messages and a navigation that
// records what was asked for.
struct AppContext
{
    const Calendar &calendar;
    PersonRegister &people;
    MessagePresenter &messages;
    OpenWindows &windows;
    Navigation &navigation;
};

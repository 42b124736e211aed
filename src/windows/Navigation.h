#pragma once

// How one window opens the other: the set-up window's "表示" asks for the chart window,
// the chart window's "人の変更" for a fresh set-up window. Neither window knows the
// other's class, so each can be built and tested alone; the start-up opens the real
// windows, tests record what was asked for.
class Navigation
{
public:
    virtual ~Navigation() = default;
    // Creates the chart window for the shared PersonName and BirthDate, loads it (which
    // draws the chart) and shows it modeless.
    virtual void showChartWindow() = 0;
    // Creates a set-up window, loads it (which fills the person list) and shows it
    // modeless.
    virtual void showSetUpWindow() = 0;
    // The set-up window shows and waits for the user: what the chart window is slow to make
    // the first time may be made now.
    virtual void prepareChartWindow() {}
};

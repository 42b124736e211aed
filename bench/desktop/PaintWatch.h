#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <xcb/xcb.h>

// An X client that watches every new top-level window from outside: when it is mapped
// (MapNotify) and when its contents first change (a Damage event), and that gives input
// through XTest as a user's device would.
class PaintWatch
{
public:
    using Clock = std::chrono::steady_clock;

    explicit PaintWatch(const std::string &display);
    ~PaintWatch();
    PaintWatch(const PaintWatch &) = delete;
    PaintWatch &operator=(const PaintWatch &) = delete;

    bool ok() const { return m_ok; }

    struct Painted
    {
        xcb_window_t window;
        Clock::time_point mappedAt;
        Clock::time_point firstPaintAt;
    };
    // Waits until a window of process pid with this caption (_NET_WM_NAME) has been mapped
    // and then painted.
    std::optional<Painted> waitForPaintedWindow(uint32_t pid, const std::string &caption,
                                                Clock::time_point deadline);
    // Waits until the window has not been painted for `quiet`.
    bool waitUntilQuiet(xcb_window_t window, Clock::duration quiet, Clock::time_point deadline);
    // Waits until the window manager has given the window the focus.
    bool waitUntilActive(xcb_window_t window, Clock::time_point deadline);

    // The client area's top-left corner on the screen.
    std::optional<std::pair<int, int>> clientOrigin(xcb_window_t window) const;
    // Presses and releases button 1 at a point of the screen; returns when the release has
    // gone to the server.
    Clock::time_point click(int x, int y);
    // Types digits and tabs.
    bool type(const std::string &text);

private:
    struct Tracked
    {
        bool mapped = false;
        Clock::time_point mappedAt;
        std::optional<Clock::time_point> firstPaint;
        Clock::time_point lastPaint;
    };

    bool pump(Clock::time_point deadline);
    void handle(xcb_generic_event_t *event, Clock::time_point at);
    void track(xcb_window_t window);
    uint32_t pidOf(xcb_window_t window) const;
    std::string captionOf(xcb_window_t window) const;
    xcb_atom_t atom(const char *name) const;
    std::optional<xcb_keycode_t> keycodeOf(uint32_t keysym) const;
    void fakeKey(xcb_keycode_t keycode);

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_damageEvent = 0;
    bool m_ok = false;
    std::map<xcb_window_t, Tracked> m_windows;
};

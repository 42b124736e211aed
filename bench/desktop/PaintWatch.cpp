#include "PaintWatch.h"

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <thread>
#include <vector>
#include <xcb/damage.h>
#include <xcb/xtest.h>

PaintWatch::PaintWatch(const std::string &display)
{
    m_connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const xcb_query_extension_reply_t *damage =
        xcb_get_extension_data(m_connection, &xcb_damage_id);
    const xcb_query_extension_reply_t *test = xcb_get_extension_data(m_connection, &xcb_test_id);
    if (!damage || !damage->present || !test || !test->present)
        return;
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1),
                                        nullptr));
    // Every window created on the root window, the programs' own among them.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    m_ok = true;
}

PaintWatch::~PaintWatch()
{
    xcb_disconnect(m_connection);
}

xcb_atom_t PaintWatch::atom(const char *name) const
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

void PaintWatch::track(xcb_window_t window)
{
    // Its own map and destroy events, and a report of every change to its contents.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_damage_create(m_connection, xcb_generate_id(m_connection), window,
                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(m_connection);
    m_windows[window] = Tracked{};
}

void PaintWatch::handle(xcb_generic_event_t *event, Clock::time_point at)
{
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
        const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
        if (created->parent == m_root)
            track(created->window);
    } else if (type == XCB_MAP_NOTIFY) {
        const auto *mapped = reinterpret_cast<xcb_map_notify_event_t *>(event);
        auto found = m_windows.find(mapped->window);
        if (mapped->event == mapped->window && found != m_windows.end() && !found->second.mapped) {
            found->second.mapped = true;
            found->second.mappedAt = at;
        }
    } else if (type == XCB_DESTROY_NOTIFY) {
        const auto *destroyed = reinterpret_cast<xcb_destroy_notify_event_t *>(event);
        if (destroyed->event == destroyed->window)
            m_windows.erase(destroyed->window);
    } else if (type == m_damageEvent) {
        const auto *damaged = reinterpret_cast<xcb_damage_notify_event_t *>(event);
        auto found = m_windows.find(damaged->drawable);
        if (found != m_windows.end() && found->second.mapped) {
            if (!found->second.firstPaint)
                found->second.firstPaint = at;
            found->second.lastPaint = at;
        }
    }
}

bool PaintWatch::pump(Clock::time_point deadline)
{
    // Handles what has come, or waits for the next event until the deadline.
    bool handled = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        handle(event, Clock::now());
        free(event);
        handled = true;
    }
    if (handled)
        return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || xcb_connection_has_error(m_connection))
        return false;
    pollfd readable{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    poll(&readable, 1, int(std::min<long long>(left.count() + 1, 50)));
    return true;
}

uint32_t PaintWatch::pidOf(xcb_window_t window) const
{
    static const xcb_atom_t netWmPid = atom("_NET_WM_PID");
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    uint32_t pid = 0;
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = *static_cast<uint32_t *>(xcb_get_property_value(reply));
    free(reply);
    return pid;
}

std::string PaintWatch::captionOf(xcb_window_t window) const
{
    static const xcb_atom_t netWmName = atom("_NET_WM_NAME");
    static const xcb_atom_t utf8String = atom("UTF8_STRING");
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, netWmName, utf8String, 0, 1024),
        nullptr);
    std::string caption;
    if (reply)
        caption.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                       size_t(xcb_get_property_value_length(reply)));
    free(reply);
    return caption;
}

std::optional<PaintWatch::Painted> PaintWatch::waitForPaintedWindow(uint32_t pid,
                                                                    const std::string &caption,
                                                                    Clock::time_point deadline)
{
    std::map<xcb_window_t, bool> wanted; // asked once, when the window is mapped
    while (pump(deadline)) {
        for (const auto &[window, tracked] : m_windows) {
            if (!tracked.mapped)
                continue;
            auto found = wanted.find(window);
            if (found == wanted.end()) {
                const bool matches = pidOf(window) == pid && captionOf(window) == caption;
                found = wanted.emplace(window, matches).first;
            }
            if (found->second && tracked.firstPaint)
                return Painted{window, tracked.mappedAt, *tracked.firstPaint};
        }
    }
    return std::nullopt;
}

bool PaintWatch::waitUntilQuiet(xcb_window_t window, Clock::duration quiet,
                                Clock::time_point deadline)
{
    while (pump(deadline)) {
        const auto found = m_windows.find(window);
        if (found == m_windows.end())
            return false;
        const Clock::time_point last = found->second.lastPaint;
        if (Clock::now() - last >= quiet)
            return true;
    }
    return false;
}

bool PaintWatch::waitUntilActive(xcb_window_t window, Clock::time_point deadline)
{
    static const xcb_atom_t active = atom("_NET_ACTIVE_WINDOW");
    while (Clock::now() < deadline) {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_root, active, XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        const bool isActive = reply && xcb_get_property_value_length(reply) == 4 &&
                              *static_cast<xcb_window_t *>(xcb_get_property_value(reply)) == window;
        free(reply);
        if (isActive)
            return true;
        pump(std::min(deadline, Clock::now() + std::chrono::milliseconds(20)));
    }
    return false;
}

std::optional<std::pair<int, int>> PaintWatch::clientOrigin(xcb_window_t window) const
{
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
    if (!reply)
        return std::nullopt;
    const std::pair<int, int> origin{reply->dst_x, reply->dst_y};
    free(reply);
    return origin;
}

PaintWatch::Clock::time_point PaintWatch::click(int x, int y)
{
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, int16_t(x),
                        int16_t(y), 0);
    xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
    return Clock::now();
}

std::optional<xcb_keycode_t> PaintWatch::keycodeOf(uint32_t keysym) const
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count), nullptr);
    if (!reply)
        return std::nullopt;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply);
    std::optional<xcb_keycode_t> found;
    for (int code = 0; code < count && !found; ++code) {
        if (keysyms[code * reply->keysyms_per_keycode] == keysym)
            found = xcb_keycode_t(setup->min_keycode + code);
    }
    free(reply);
    return found;
}

void PaintWatch::fakeKey(xcb_keycode_t keycode)
{
    xcb_test_fake_input(m_connection, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        0);
}

bool PaintWatch::type(const std::string &text)
{
    constexpr uint32_t tabKeysym = 0xff09;
    for (char c : text) {
        const auto keycode = keycodeOf(c == '\t' ? tabKeysym : uint32_t(c));
        if (!keycode)
            return false;
        fakeKey(*keycode);
    }
    xcb_flush(m_connection);
    return true;
}

#include "XServer.h"

#include <chrono>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

bool XServer::start(const std::vector<std::string> &environment)
{
    // -displayfd: Xvfb writes the number of the display it took once it accepts clients.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    const bool started = m_server.start(
        {"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        environment, pipeFds[1]);
    close(pipeFds[1]);
    std::string number;
    char c = 0;
    pollfd readable{pipeFds[0], POLLIN, 0};
    while (started && poll(&readable, 1, 20000) > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeFds[0]);
    if (number.empty())
        return false;
    m_display = ":" + number;

    std::vector<std::string> withDisplay = environment;
    withDisplay.push_back("DISPLAY=" + m_display);
    return m_windowManager.start({"openbox", "--sm-disable"}, withDisplay) &&
           waitForWindowManager();
}

bool XServer::waitForWindowManager() const
{
    xcb_connection_t *connection = xcb_connect(m_display.c_str(), nullptr);
    if (xcb_connection_has_error(connection))
        return false;
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    bool managed = false;
    for (int attempt = 0; atom && attempt < 400 && !managed; ++attempt) {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        managed = reply && xcb_get_property_value_length(reply) == 4;
        free(reply);
        if (!managed)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    free(atom);
    xcb_disconnect(connection);
    return managed;
}

#pragma once

#include "ChildProcess.h"

#include <string>
#include <vector>

// A private Xvfb on the first free display number, with openbox managing it.
class XServer
{
public:
    // Starts both and waits until the window manager has taken over; false on failure.
    bool start(const std::vector<std::string> &environment);
    // ":N"
    const std::string &display() const { return m_display; }

private:
    bool waitForWindowManager() const;

    ChildProcess m_server;
    ChildProcess m_windowManager; // ends before the server

    std::string m_display;
};

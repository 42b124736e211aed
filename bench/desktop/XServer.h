#pragma once

#include "ChildProcess.h"

#include <filesystem>
#include <string>
#include <vector>

// A private Xvfb on the first free display number, with openbox managing it.
class XServer
{
public:
    // Starts both and waits until the window manager has run its start-up command, which
    // creates `startedMark`; false on failure.
    bool start(const std::vector<std::string> &environment,
               const std::filesystem::path &startedMark);
    // ":N"
    const std::string &display() const { return m_display; }

private:
    static bool waitFor(const std::filesystem::path &mark);

    ChildProcess m_server;
    ChildProcess m_windowManager; // ends before the server

    std::string m_display;
};

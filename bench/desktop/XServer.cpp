#include "XServer.h"

#include <chrono>
#include <poll.h>
#include <system_error>
#include <thread>
#include <unistd.h>

bool XServer::start(const std::vector<std::string> &environment,
                    const std::filesystem::path &startedMark)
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
    // openbox names its check window on the root window before it handles requests to show
    // a window, and a window shown in that moment can stay unmapped: the command it runs
    // once it has started marks the moment instead.
    std::error_code ignored;
    std::filesystem::remove(startedMark, ignored);
    return m_windowManager.start(
               {"openbox", "--sm-disable", "--startup", "touch '" + startedMark.string() + "'"},
               withDisplay) &&
           waitFor(startedMark);
}

bool XServer::waitFor(const std::filesystem::path &mark)
{
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (std::filesystem::exists(mark))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

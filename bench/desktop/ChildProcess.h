#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A program the benchmark starts, and ends (SIGKILL) when it is done with it.
class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Starts program with these arguments (argv[0] first) and this whole environment;
    // its standard output goes to stdoutFd when one is given, else to /dev/null, as does
    // its standard error.
    bool start(const std::vector<std::string> &arguments,
               const std::vector<std::string> &environment, int stdoutFd = -1);
    pid_t pid() const { return m_pid; }
    bool running();
    // VmHWM: the most resident memory the process has had so far, in KiB; -1 if unknown.
    long peakResidentKiB() const;
    void stop();

private:
    pid_t m_pid = -1;
};

#pragma once

// The command-line side of the program: --render, --help and --version, which need
// no window and no display.
namespace RenderCommand {

// True when the arguments ask for one of those instead of the windows.
bool wanted(int argc, char **argv);
// Runs it; the process exit code (0, or 2 for a bad request).
int main(int argc, char **argv);

} // namespace RenderCommand

#pragma once

namespace Module1 {

// Runs the command the arguments ask for, or creates the application, shows the set-up
// window and runs until no window is left. Says so in one line and returns non-zero
// without a display or for a bad argument.
int Main(int argc, char **argv);

} // namespace Module1

#pragma once

// The start-up procedure of the windowed program.
namespace Module1 {

// Creates the application, shows the set-up window and runs until no window is left.
// Accepts --settings FILE. Says so in one line and returns non-zero without a display.
int Main(int argc, char **argv);

} // namespace Module1

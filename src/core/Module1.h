#pragma once

#include "core/CalendarDate.h"

#include <QString>
#include <QtGlobal>

// The program's start-up procedure and the three values the windows hand each other, one
// instance for the whole run.
namespace Module1 {

inline QString PersonName;
inline CalendarDate BirthDate;
inline qint32 JumpDay = 0;

// Runs the command the arguments ask for, or creates the application, shows the set-up
// window and runs until no window is left. Says so in one line and returns non-zero
// without a display or for a bad argument. The program's start-up (src/app) defines it.
int Main(int argc, char **argv);

} // namespace Module1

#pragma once

#include "app/CommandLine.h"
#include "core/HelpText.h"

class Calendar;
class QIODevice;

// The commands that need no window and no display: --render, --values, --ics, --help and
// --version.
namespace Commands {

enum ExitCode
{
    Success = 0,
    WriteFailed = 1, // the request was sound but the output could not be written
    BadRequest = 2,  // a bad argument or date, or a span the calendar cannot hold
};

// Creates the application object the commands need and runs the one asked for; the
// process exit code.
int main(const char *programPath, const CommandLine &commandLine);

// The command itself; today and the short date format come from `calendar`. Writes its
// output (text as UTF-8) to `out` and any failure, as one line, to `err`. Needs a
// QGuiApplication (fonts and painting).
int run(const CommandLine &commandLine, const Calendar &calendar, QIODevice &out, QIODevice &err);

// What the windows' help and version information tell: this build's version and licence,
// and the register file the windows use (the one given with --settings, or the user's own).
ProgramInfo programInfo(const CommandLine &commandLine);

} // namespace Commands

#pragma once

#include "app/CommandLine.h"

class Calendar;
class QTextStream;

// The command-line side of the program: --render, --help and --version, which need no
// window and no display.
namespace RenderCommand {

enum ExitCode
{
    Success = 0,
    WriteFailed = 1, // the request was sound but the file could not be written
    BadRequest = 2,  // a bad argument or date, or a span the calendar cannot hold
};

// Creates the application object it needs and runs the command; the process exit code.
int main(const char *programPath, const CommandLine &commandLine);

// The command itself; today and the short date format come from `calendar`. Writes the
// captions to `out` and any failure, as one line, to `err`. Needs a QGuiApplication (fonts
// and painting).
int run(const CommandLine &commandLine, const Calendar &calendar, QTextStream &out,
        QTextStream &err);

} // namespace RenderCommand

#pragma once

#include <QStringList>

class Calendar;
class QTextStream;

// The command-line side of the program: --render, --help and --version, which need
// no window and no display.
namespace RenderCommand {

enum ExitCode
{
    Success = 0,
    WriteFailed = 1, // the request was sound but the file could not be written
    BadRequest = 2,  // a bad argument or date, or a span the calendar cannot hold
};

// True when the arguments ask for one of those instead of the windows.
bool wanted(int argc, char **argv);
// `arguments` without the program's name.
bool wanted(const QStringList &arguments);

// Runs it; the process exit code (0, or 2 for a bad request).
int main(int argc, char **argv);

// The command itself, for `arguments` without the program's name; today and the short
// date format come from `calendar`. Writes the captions to `out` and any failure, as one
// line, to `err`. Needs a QGuiApplication (fonts and painting).
int run(const QStringList &arguments, const Calendar &calendar, QTextStream &out, QTextStream &err);

} // namespace RenderCommand

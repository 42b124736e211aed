#include "app/Commands.h"

#include "app/OutputFile.h"
#include "app/ValuesTable.h"
#include "app/Version.h"
#include "chart/ChartPicture.h"
#include "chart/CriticalCalendar.h"
#include "chart/UiFont.h"
#include "core/Calendar.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <csignal>
#include <optional>
#include <unistd.h>

namespace {

const QString programName = QStringLiteral("biorhythm");
constexpr int spanDays = 40;

using Request = CommandLine::Request;

// Ends a command with the one line that says why.
struct Failure
{
    int exitCode;
    QString message;
};

QString isoText(const CalendarDate &date)
{
    return date.toQDate().toString(Qt::ISODate);
}

QString spanFailure(const CalendarDate &centre)
{
    return QStringLiteral("the 40 days around %1 do not fit the calendar (0100-01-01 to "
                          "9999-12-31)")
        .arg(isoText(centre));
}

// Days from the birth date to the requested day, today by default.
qint32 chosenDay(const Request &request, const Calendar &calendar)
{
    const CalendarDate today = calendar.Today();
    if (request.born > today)
        throw Failure{Commands::BadRequest, QStringLiteral("the birth date %1 lies after today, %2")
                                                .arg(isoText(request.born), isoText(today))};
    const CalendarDate centre = request.date.value_or(today);
    const std::optional<qint32> days = calendar.DaysBetween(centre, request.born);
    if (!days)
        throw Failure{Commands::BadRequest, spanFailure(centre)};
    return *days;
}

// Days from the birth date to the span's left edge, for the span around the requested day,
// as the jump dialog places a date.
qint32 leftEdge(const Request &request, const Calendar &calendar)
{
    return chosenDay(request, calendar) - 20;
}

// Refuses a path that is neither a file nor a stream, before anything is made for it.
void checkTarget(const Request &request, const OutputFile &output)
{
    if (output.kind() == OutputFile::Kind::Unsupported)
        throw Failure{Commands::WriteFailed,
                      QStringLiteral("cannot write %1: it is %2, not a file")
                          .arg(CommandLine::shown(request.file), output.what())};
}

// The picture's format: the extension of a file, and --format for a stream or standard
// output, where no extension need be.
QString pictureFormat(const Request &request, const OutputFile &output)
{
    const QString suffix = request.file.section(u'.', -1).toLower();
    const bool named = request.file.contains(u'.') && (suffix == u"png" || suffix == u"svg");
    if (output.kind() == OutputFile::Kind::RegularFile && !named)
        throw Failure{Commands::BadRequest,
                      QStringLiteral("--render '%1' must name a file ending in .png or .svg, "
                                     "a pipe, a device or -")
                          .arg(CommandLine::shown(request.file))};
    if (named && !request.format.isEmpty() && request.format != suffix)
        throw Failure{Commands::BadRequest,
                      QStringLiteral("--format %1 does not match '%2'")
                          .arg(request.format, CommandLine::shown(request.file))};
    if (named)
        return suffix;
    return request.format.isEmpty() ? QStringLiteral("png") : request.format;
}

void render(const Request &request, const Calendar &calendar, QIODevice &out, QIODevice &err)
{
    const qint32 totalDay = leftEdge(request, calendar);
    const OutputFile output(request.file, out);
    checkTarget(request, output);
    const auto format = pictureFormat(request, output) == u"svg" ? ChartPicture::Format::Svg
                                                                 : ChartPicture::Format::Png;

    ChartPicture picture(calendar, totalDay, request.name, request.born);
    const QByteArray bytes = picture.encode(format, request.scale);
    const ChartResult &result = picture.result();
    if (!result.ok())
        throw Failure{Commands::BadRequest, spanFailure(request.date.value_or(calendar.Today()))};
    const QString error =
        bytes.isEmpty() ? QStringLiteral("the picture could not be encoded") : output.write(bytes);
    if (!error.isEmpty())
        throw Failure{
            Commands::WriteFailed,
            QStringLiteral("cannot write %1: %2").arg(CommandLine::shown(request.file), error)};
    // The caption lines must not end up inside the picture.
    QIODevice &captions = output.isStandardOutput() ? err : out;
    captions.write((result.captions.span + u'\n' + result.captions.birth + u'\n' +
                    result.captions.today + u'\n')
                       .toUtf8());
}

void values(const Request &request, const Calendar &calendar, QIODevice &out)
{
    const qint32 totalDay = leftEdge(request, calendar);
    const int days = request.days.value_or(spanDays);
    const std::optional<ValuesTable> table =
        ValuesTable::make(calendar, request.born, totalDay, days);
    if (!table)
        throw Failure{Commands::BadRequest,
                      QStringLiteral("the %1 days from %2 days after the birth date do not fit "
                                     "the calendar (0100-01-01 to 9999-12-31)")
                          .arg(days)
                          .arg(totalDay)};
    const bool json = request.format == u"json";
    out.write(json ? QByteArrayLiteral("[\n") : ValuesTable::csvHeader());
    for (int i = 0; i < table->size(); ++i) {
        if (json)
            out.write(QByteArrayLiteral("  ") + ValuesTable::jsonRow(table->row(i)) +
                      (i + 1 < table->size() ? ",\n" : "\n"));
        else
            out.write(ValuesTable::csvRow(table->row(i)));
    }
    if (json)
        out.write(QByteArrayLiteral("]\n"));
}

void ics(const Request &request, const Calendar &calendar, QIODevice &out)
{
    const qint32 firstDay = chosenDay(request, calendar);
    const OutputFile output(request.file, out);
    checkTarget(request, output);
    const int days = request.days.value_or(CriticalCalendar::yearDays);
    const std::optional<QByteArray> text =
        CriticalCalendar::make(calendar, request.name, request.born, firstDay, days);
    if (!text)
        throw Failure{Commands::BadRequest,
                      QStringLiteral("the %1 days from %2 do not fit the calendar (0100-01-01 to "
                                     "9999-12-31)")
                          .arg(days)
                          .arg(isoText(request.date.value_or(calendar.Today())))};
    if (const QString error = output.write(*text); !error.isEmpty())
        throw Failure{
            Commands::WriteFailed,
            QStringLiteral("cannot write %1: %2").arg(CommandLine::shown(request.file), error)};
}

// Whether everything written to `device` has left the process.
bool flushed(QIODevice &device)
{
    auto *file = qobject_cast<QFileDevice *>(&device);
    return !file || file->flush();
}

// The commands speak for themselves in one line; Qt's own chatter on a machine without a
// desktop session (no runtime directory and the like) would only bury it.
void keepQtQuiet(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << qFormatLogMessage(type, context, message) << Qt::endl;
}

} // namespace

namespace Commands {

int run(const CommandLine &commandLine, const Calendar &calendar, QIODevice &out, QIODevice &err)
{
    switch (commandLine.action()) {
    case CommandLine::Action::Help:
        out.write(commandLine.helpText().toUtf8());
        return Success;
    case CommandLine::Action::HelpWithQtOptions:
        commandLine.showHelpWithQtOptions();
    case CommandLine::Action::Version:
        out.write(QByteArray("biorhythm " BIORHYTHM_VERSION "\n"));
        return Success;
    case CommandLine::Action::Render:
    case CommandLine::Action::Values:
    case CommandLine::Action::Ics:
    case CommandLine::Action::Windows:
        break;
    }
    try {
        if (!commandLine.error().isEmpty())
            throw Failure{BadRequest, commandLine.error()};
        if (commandLine.action() == CommandLine::Action::Values)
            values(commandLine.request(), calendar, out);
        else if (commandLine.action() == CommandLine::Action::Ics)
            ics(commandLine.request(), calendar, out);
        else
            render(commandLine.request(), calendar, out, err);
        if (!flushed(out))
            throw Failure{WriteFailed,
                          QStringLiteral("cannot write to standard output: ") + out.errorString()};
        return Success;
    } catch (const Failure &failure) {
        err.write((programName + QStringLiteral(": ") + failure.message + u'\n').toUtf8());
        return failure.exitCode;
    }
}

int main(const char *programPath, const CommandLine &commandLine)
{
    // No window and no display: the offscreen platform paints images just as well.
    // Qt sees only the program's name, so no argument of ours is taken for one of Qt's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(keepQtQuiet);
    // A reader that goes away is a failed write, reported as one.
    std::signal(SIGPIPE, SIG_IGN);
    int qtArgc = 1;
    char *qtArgv[] = {const_cast<char *>(programPath), nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    UiFont::installSubstitutions();

    const SystemClock clock;
    const Calendar calendar(clock, QLocale::system());
    QFile out;
    QFile err;
    out.open(STDOUT_FILENO, QIODevice::WriteOnly);
    err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    return run(commandLine, calendar, out, err);
}

} // namespace Commands

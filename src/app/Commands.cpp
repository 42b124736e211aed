#include "app/Commands.h"

#include "app/ValuesTable.h"
#include "app/Version.h"
#include "chart/ChartPicture.h"
#include "chart/ChartSpan.h"
#include "chart/CriticalCalendar.h"
#include "chart/CriticalDays.h"
#include "chart/UiFont.h"
#include "core/Calendar.h"
#include "register/UserSettings.h"
#include "core/OutputFile.h"
#include "core/Platform.h"
#include "core/Result.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTextStream>

#include <clocale>
#include <new>
#include <optional>

namespace {

const QString programName = QStringLiteral("biorhythm");
constexpr int spanDays = 40;

using Request = CommandLine::Request;

// The one line that says why a command failed, and its exit code.
struct Failure
{
    int exitCode;
    QString message;
};
template <typename T> using Checked = Result<T, Failure>;

QString isoText(const CalendarDate &date)
{
    return date.toQDate().toString(Qt::ISODate);
}

Failure spanFailure(const CalendarDate &centre)
{
    return Failure{Commands::BadRequest,
                   QStringLiteral("the 40 days around %1 do not fit the calendar (0100-01-01 to "
                                  "9999-12-31)")
                       .arg(isoText(centre))};
}

Failure writeFailure(const QString &what, const QString &reason)
{
    return Failure{Commands::WriteFailed, QStringLiteral("cannot write %1: %2").arg(what, reason)};
}

// Days from the birth date to the requested day, today by default.
Checked<qint32> chosenDay(const Request &request, const Calendar &calendar)
{
    const CalendarDate today = calendar.Today();
    if (request.born > today)
        return Failure{Commands::BadRequest,
                       QStringLiteral("the birth date %1 lies after today, %2")
                           .arg(isoText(request.born), isoText(today))};
    const CalendarDate centre = request.date.value_or(today);
    const std::optional<qint32> days = calendar.DaysBetween(centre, request.born);
    if (!days)
        return spanFailure(centre);
    return *days;
}

// The first day of the span around the requested day, as the jump dialog places a date.
Checked<qint32> spanStart(const Request &request, const Calendar &calendar)
{
    const Checked<qint32> day = chosenDay(request, calendar);
    if (!day)
        return day.error();
    return *day - ChartSpan::middleLine;
}

// The picture's format: the extension of a file, and --format for a stream or standard
// output, where no extension need be.
Checked<ChartPicture::Format> pictureFormat(const Request &request, const OutputFile &output)
{
    const std::optional<ChartPicture::Format> named = ChartPicture::formatOfName(request.file);
    if (output.kind() == OutputFile::Kind::RegularFile && !named)
        return Failure{Commands::BadRequest,
                       QStringLiteral("--render '%1' must name a file ending in .png or .svg, "
                                      "a pipe, a device or -")
                           .arg(CommandLine::shown(request.file))};
    if (named && !request.format.isEmpty() && request.format != ChartPicture::suffix(*named))
        return Failure{Commands::BadRequest,
                       QStringLiteral("--format %1 does not match '%2'")
                           .arg(request.format, CommandLine::shown(request.file))};
    return named
               ? *named
               : (request.format == u"svg" ? ChartPicture::Format::Svg : ChartPicture::Format::Png);
}

// The target as messages name it. One that is neither a file nor a stream is refused before
// anything is made for it.
Checked<QString> shownTarget(const Request &request, const OutputFile &output)
{
    const QString shown = output.kind() == OutputFile::Kind::StandardOutput
                              ? QStringLiteral("to standard output")
                              : CommandLine::shown(request.file);
    if (output.kind() == OutputFile::Kind::Unsupported)
        return writeFailure(shown, output.refusal());
    return shown;
}

std::optional<Failure> render(const Request &request, const Calendar &calendar, QIODevice &out,
                              QIODevice &err)
{
    const Checked<qint32> totalDay = spanStart(request, calendar);
    if (!totalDay)
        return totalDay.error();
    OutputFile output(request.file, &out);
    const Checked<QString> shownFile = shownTarget(request, output);
    if (!shownFile)
        return shownFile.error();
    const Checked<ChartPicture::Format> format = pictureFormat(request, output);
    if (!format)
        return format.error();

    ChartPicture picture(calendar, *totalDay, request.name, request.born);
    const QByteArray bytes = picture.encode(*format, request.scale,
                                            request.captions ? ChartPicture::Content::Page
                                                             : ChartPicture::Content::Chart);
    const ChartResult &result = picture.result();
    if (!result.ok())
        return spanFailure(request.date.value_or(calendar.Today()));
    if (bytes.isEmpty())
        return writeFailure(*shownFile, QStringLiteral("the picture could not be encoded"));
    // Both or neither: the picture is synced, the caption lines written, and only then is the
    // picture committed over the file.
    if (!output.open() || !output.write(bytes) || !output.sync())
        return writeFailure(*shownFile, output.errorString());
    // On the other stream where the picture goes to standard output. Three lines whatever the
    // name holds: shown() escapes its line breaks and other controls.
    OutputFile captions(QStringLiteral("-"), output.isStandardOutput() ? &err : &out);
    const QByteArray lines = (CommandLine::shown(result.captions.span) + u'\n' +
                              CommandLine::shown(result.captions.birth) + u'\n' +
                              CommandLine::shown(result.captions.today) + u'\n')
                                 .toUtf8();
    if (!captions.open() || !captions.write(lines) || !captions.sync())
        return writeFailure(QStringLiteral("the caption lines"), captions.errorString());
    if (!output.commit())
        return writeFailure(*shownFile, output.errorString());
    captions.commit();
    return std::nullopt;
}

std::optional<Failure> values(const Request &request, const Calendar &calendar, QIODevice &out)
{
    const Checked<qint32> totalDay = spanStart(request, calendar);
    if (!totalDay)
        return totalDay.error();
    const int days = request.days.value_or(spanDays);
    const std::optional<ValuesTable> table =
        ValuesTable::make(calendar, request.born, *totalDay, days);
    if (!table)
        return Failure{Commands::BadRequest,
                       QStringLiteral("the %1 days from %2 days after the birth date do not fit "
                                      "the calendar (0100-01-01 to 9999-12-31)")
                           .arg(days)
                           .arg(*totalDay)};
    const bool json = request.format == u"json";
    OutputFile output(QStringLiteral("-"), &out);
    const auto failed = [&output] {
        return writeFailure(QStringLiteral("to standard output"), output.errorString());
    };
    if (!output.open())
        return failed();
    // Written in blocks: standard output is unbuffered, so that a failed write shows where it
    // happens, and a write a row would be a system call a row.
    constexpr qsizetype blockSize = 64 * 1024;
    QByteArray block = json ? QByteArrayLiteral("[\n") : ValuesTable::csvHeader();
    for (int i = 0; i < table->size(); ++i) {
        if (json)
            block += QByteArrayLiteral("  ") + ValuesTable::jsonRow(table->row(i)) +
                     (i + 1 < table->size() ? ",\n" : "\n");
        else
            block += ValuesTable::csvRow(table->row(i));
        if (block.size() >= blockSize) {
            if (!output.write(block))
                return failed();
            block.clear();
        }
    }
    if (json)
        block += QByteArrayLiteral("]\n");
    if (!output.write(block) || !output.commit())
        return failed();
    return std::nullopt;
}

std::optional<Failure> ics(const Request &request, const Calendar &calendar, QIODevice &out)
{
    const Checked<qint32> firstDay = chosenDay(request, calendar);
    if (!firstDay)
        return firstDay.error();
    OutputFile output(request.file, &out);
    const Checked<QString> shownFile = shownTarget(request, output);
    if (!shownFile)
        return shownFile.error();
    const int days = request.days.value_or(CriticalCalendar::yearDays);
    const Failure outsideCalendar{
        Commands::BadRequest,
        QStringLiteral("the %1 days from %2 do not fit the calendar (0100-01-01 to 9999-12-31)")
            .arg(days)
            .arg(isoText(request.date.value_or(calendar.Today())))};
    // Checked before the target is opened, so that a refused request leaves it untouched.
    if (!CriticalDays::fit(calendar, request.born, *firstDay, days))
        return outsideCalendar;
    if (!output.open())
        return writeFailure(*shownFile, output.errorString());
    // Written as it is made, in blocks: however many days, only a block and an event are held.
    constexpr qsizetype blockSize = 64 * 1024;
    QByteArray block;
    const auto take = [&](const QByteArray &piece) {
        block += piece;
        if (block.size() < blockSize)
            return true;
        const bool written = output.write(block);
        block.clear();
        return written;
    };
    const CriticalCalendar::Written written = CriticalCalendar::write(
        calendar, request.name, request.born, *firstDay, days, request.remind, take);
    if (written != CriticalCalendar::Written::Done || !output.write(block) || !output.commit())
        return writeFailure(*shownFile, output.errorString());
    return std::nullopt;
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
        out.write(commandLine.helpText(true).toUtf8());
        return Success;
    case CommandLine::Action::Version:
        out.write(QByteArray("biorhythm " BIORHYTHM_VERSION "\n"));
        return Success;
    case CommandLine::Action::Render:
    case CommandLine::Action::Values:
    case CommandLine::Action::Ics:
    case CommandLine::Action::Windows:
        break;
    }
    std::optional<Failure> failure;
    try {
        if (!commandLine.error().isEmpty())
            failure = Failure{BadRequest, commandLine.error()};
        else if (commandLine.action() == CommandLine::Action::Values)
            failure = values(commandLine.request(), calendar, out);
        else if (commandLine.action() == CommandLine::Action::Ics)
            failure = ics(commandLine.request(), calendar, out);
        else
            failure = render(commandLine.request(), calendar, out, err);
    } catch (const std::bad_alloc &) {
        // The unwinding abandoned the output, as a failed write does.
        failure = Failure{WriteFailed, QStringLiteral("out of memory")};
    }
    if (!failure && !flushed(out))
        failure = Failure{WriteFailed,
                          QStringLiteral("cannot write to standard output: ") + out.errorString()};
    if (!failure)
        return Success;
    err.write((programName + QStringLiteral(": ") + failure->message + u'\n').toUtf8());
    return failure->exitCode;
}

ProgramInfo programInfo(const CommandLine &commandLine)
{
    // Shown to the user, so written as the system writes paths (C:\Users\... on Windows).
    const QString file = commandLine.settingsFile().value_or(userSettingsPath());
    return ProgramInfo{QStringLiteral(BIORHYTHM_VERSION), QString::fromUtf8(biorhythmLicence),
                       QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())};
}

int main(const char *programPath, const CommandLine &commandLine)
{
    // No window and no display: the offscreen platform paints images just as well.
    // Qt sees only the program's name, so no argument of ours is taken for one of Qt's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
    // There it reads one font folder, Qt's own lib/fonts unless told: Windows' fonts, with
    // the Yu Gothic UI the chart window draws with.
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR",
                QStandardPaths::writableLocation(QStandardPaths::FontsLocation).toLocal8Bit());
#endif
    qInstallMessageHandler(keepQtQuiet);
    Platform::prepareStandardStreams();
    int qtArgc = 1;
    char *qtArgv[] = {const_cast<char *>(programPath), nullptr};
    QGuiApplication application(qtArgc, qtArgv);
#ifdef LC_MESSAGES
    // The one-line errors stay in English, for scripts and for searching: the system's texts
    // of its errors too, which the application's locale would give in the user's language.
    std::setlocale(LC_MESSAGES, "C");
#endif
    UiFont::installSubstitutions();

    const SystemClock clock;
    const Calendar calendar(clock, QLocale::system());
    QFile out;
    QFile err;
    // Unbuffered: a write that fails says so at once, and nothing is left in a buffer to
    // be written after a failed table has been cut back.
    out.open(Platform::standardOutputHandle, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(Platform::standardErrorHandle, QIODevice::WriteOnly | QIODevice::Unbuffered);
    return run(commandLine, calendar, out, err);
}

} // namespace Commands

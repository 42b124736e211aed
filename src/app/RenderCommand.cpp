#include "app/RenderCommand.h"

#include "app/Version.h"
#include "chart/BiorhythmChart.h"
#include "chart/ImageSurface.h"
#include "chart/PainterSurface.h"
#include "chart/UiFont.h"
#include "core/Calendar.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QTextStream>

#include <optional>

namespace {

const QString programName = QStringLiteral("biorhythm");

using Request = CommandLine::RenderRequest;

// A bad request: one line for standard error.
struct BadRequest
{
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

// Draws the chart as the picture box shows it and returns the encoded file.
QByteArray drawChart(const Request &request, const Calendar &calendar, qint32 totalDay,
                     ChartResult &result)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QSize size = ImageSurface::pictureSize;
    if (request.svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size * request.scale);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setResolution(96);
        generator.setTitle(QStringLiteral("Biorhythm"));
        QPainter painter(&generator);
        PainterSurface surface{QSizeF(size)};
        surface.setPainter(&painter);
        result = BiorhythmChart::draw(surface, calendar, totalDay, request.name, request.born);
        surface.flush();
        painter.end();
    } else {
        // A high-DPI image of the picture box: the same picture, scale times the pixels.
        ImageSurface surface(request.scale, size);
        result = BiorhythmChart::draw(surface, calendar, totalDay, request.name, request.born);
        // An image that cannot be encoded must not reach the disk as an empty file.
        if (result.ok() && !surface.image().save(&buffer, "PNG"))
            bytes.clear();
    }
    return bytes;
}

QString write(const QString &path, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("the picture could not be encoded");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

int render(const Request &request, const Calendar &calendar, QTextStream &out, QTextStream &err)
{
    const CalendarDate today = calendar.Today();
    if (request.born > today)
        throw BadRequest{QStringLiteral("the birth date %1 lies after today, %2")
                             .arg(isoText(request.born), isoText(today))};
    const CalendarDate centre = request.date.value_or(today);
    // The middle of the span, as the jump dialog places a date.
    const std::optional<qint32> days = calendar.DaysBetween(centre, request.born);
    if (!days)
        throw BadRequest{spanFailure(centre)};
    const qint32 totalDay = *days - 20;

    ChartResult result;
    const QByteArray bytes = drawChart(request, calendar, totalDay, result);
    if (!result.ok())
        throw BadRequest{spanFailure(centre)};
    if (const QString error = write(request.file, bytes); !error.isEmpty()) {
        err << programName << ": cannot write " << request.file << ": " << error << Qt::endl;
        return RenderCommand::WriteFailed;
    }
    out << result.captions.span << '\n'
        << result.captions.birth << '\n'
        << result.captions.today << Qt::endl;
    return RenderCommand::Success;
}

// The command speaks for itself in one line; Qt's own chatter on a machine without a
// desktop session (no runtime directory and the like) would only bury it.
void keepQtQuiet(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << qFormatLogMessage(type, context, message) << Qt::endl;
}

} // namespace

namespace RenderCommand {

int run(const CommandLine &commandLine, const Calendar &calendar, QTextStream &out,
        QTextStream &err)
{
    if (commandLine.action() == CommandLine::Action::Help) {
        out << commandLine.helpText() << Qt::flush;
        return Success;
    }
    if (commandLine.action() == CommandLine::Action::HelpWithQtOptions)
        commandLine.showHelpWithQtOptions();
    if (commandLine.action() == CommandLine::Action::Version) {
        out << programName << ' ' << BIORHYTHM_VERSION << Qt::endl;
        return Success;
    }
    try {
        if (!commandLine.error().isEmpty())
            throw ::BadRequest{commandLine.error()};
        return render(commandLine.renderRequest(), calendar, out, err);
    } catch (const ::BadRequest &bad) {
        err << programName << ": " << bad.message << Qt::endl;
        return BadRequest;
    }
}

int main(const char *programPath, const CommandLine &commandLine)
{
    // No window and no display: the offscreen platform paints images just as well.
    // Qt sees only the program's name, so no argument of ours is taken for one of Qt's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(keepQtQuiet);
    int qtArgc = 1;
    char *qtArgv[] = {const_cast<char *>(programPath), nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    UiFont::installSubstitutions();

    const SystemClock clock;
    const Calendar calendar(clock, QLocale::system());
    QTextStream out(stdout);
    QTextStream err(stderr);
    return run(commandLine, calendar, out, err);
}

} // namespace RenderCommand

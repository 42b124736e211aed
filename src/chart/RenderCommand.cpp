#include "chart/RenderCommand.h"

#include "chart/BiorhythmChart.h"
#include "chart/ImageSurface.h"
#include "chart/PainterSurface.h"
#include "chart/UiFont.h"
#include "core/Calendar.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QTextStream>

#include <algorithm>
#include <optional>

namespace {

const QString programName = QStringLiteral("biorhythm");
constexpr int maxScale = 8; // 4936 x 1288 pixels: large enough for print, small enough to allocate

const QStringList valueOptions = {
    QStringLiteral("--render"), QStringLiteral("--name"),  QStringLiteral("--born"),
    QStringLiteral("--date"),   QStringLiteral("--scale"),
};

bool isHelp(const QString &argument)
{
    return argument == u"--help" || argument == u"-h";
}

bool isVersion(const QString &argument)
{
    return argument == u"--version";
}

QString optionName(const QString &argument)
{
    return argument.section(QLatin1Char('='), 0, 0);
}

QString helpText()
{
    return QStringLiteral(
        "Usage: biorhythm [--settings FILE]\n"
        "       biorhythm --render FILE --name NAME --born YYYY-MM-DD [--date YYYY-MM-DD] "
        "[--scale N]\n"
        "\n"
        "Draws the physical (23-day), emotional (28-day) and intellectual (33-day)\n"
        "biorhythm of a person over 40 days.\n"
        "\n"
        "With no options, opens the windows. --settings FILE keeps the person register in\n"
        "FILE instead of the user's settings.\n"
        "\n"
        "--render FILE      writes the chart, as the chart window shows it, to FILE and\n"
        "                   prints its three caption lines; needs no display.\n"
        "                   FILE ends in .png or .svg.\n"
        "--name NAME        the person's name, as the caption shows it (may be empty)\n"
        "--born YYYY-MM-DD  the birth date; not after today\n"
        "--date YYYY-MM-DD  the day in the middle of the chart (default: today)\n"
        "--scale N          1 to 8: N times the window's 617 x 161 pixels (default: 1)\n"
        "--help             shows this help\n"
        "--version          shows the version\n"
        "\n"
        "Exit status: 0 on success, 1 if FILE cannot be written, 2 for a bad request.\n");
}

struct Request
{
    QString file;
    QString name;
    CalendarDate born;
    std::optional<CalendarDate> date;
    int scale = 1;
    bool svg = false;
};

// A bad request: one line for standard error.
struct BadRequest
{
    QString message;
};

std::optional<CalendarDate> isoDate(const QString &text)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch match = iso.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return CalendarDate::fromYmd(match.captured(1).toInt(), match.captured(2).toInt(),
                                 match.captured(3).toInt());
}

QString isoText(const CalendarDate &date)
{
    return date.toQDate().toString(Qt::ISODate);
}

CalendarDate dateOption(const QString &option, const QString &value)
{
    const std::optional<CalendarDate> date = isoDate(value);
    if (!date)
        throw BadRequest{QStringLiteral("%1 '%2' is not a date YYYY-MM-DD from 0100-01-01 to "
                                        "9999-12-31")
                             .arg(option, value)};
    return *date;
}

int scaleOption(const QString &value)
{
    bool ok = false;
    const int scale = value.toInt(&ok);
    if (!ok || scale < 1 || scale > maxScale)
        throw BadRequest{QStringLiteral("--scale '%1' is not a whole number from 1 to %2")
                             .arg(value)
                             .arg(maxScale)};
    return scale;
}

// The options as given, each at most once.
QHash<QString, QString> optionValues(const QStringList &arguments)
{
    QHash<QString, QString> values;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const QString name = optionName(argument);
        if (!valueOptions.contains(name))
            throw BadRequest{
                QStringLiteral("unknown argument '%1' (see biorhythm --help)").arg(argument)};
        if (values.contains(name))
            throw BadRequest{QStringLiteral("%1 is given more than once").arg(name)};
        if (argument.size() > name.size()) {
            values.insert(name, argument.mid(name.size() + 1));
        } else if (i + 1 < arguments.size()) {
            values.insert(name, arguments.at(++i));
        } else {
            throw BadRequest{QStringLiteral("%1 needs a value").arg(name)};
        }
    }
    return values;
}

QString required(const QHash<QString, QString> &values, const QString &name, const QString &what)
{
    if (!values.contains(name))
        throw BadRequest{QStringLiteral("%1 %2 is missing (see biorhythm --help)").arg(name, what)};
    return values.value(name);
}

Request parse(const QStringList &arguments, const Calendar &calendar)
{
    const QHash<QString, QString> values = optionValues(arguments);
    Request request;
    request.file = required(values, QStringLiteral("--render"), QStringLiteral("FILE"));
    request.name = required(values, QStringLiteral("--name"), QStringLiteral("NAME"));
    request.born = dateOption(QStringLiteral("--born"), required(values, QStringLiteral("--born"),
                                                                 QStringLiteral("YYYY-MM-DD")));
    if (values.contains(QStringLiteral("--date")))
        request.date = dateOption(QStringLiteral("--date"), values.value(QStringLiteral("--date")));
    if (values.contains(QStringLiteral("--scale")))
        request.scale = scaleOption(values.value(QStringLiteral("--scale")));

    const QString suffix = request.file.section(QLatin1Char('.'), -1).toLower();
    if (!request.file.contains(QLatin1Char('.')) || (suffix != u"png" && suffix != u"svg"))
        throw BadRequest{QStringLiteral("--render '%1' must name a file ending in .png or .svg")
                             .arg(request.file)};
    request.svg = suffix == u"svg";

    const CalendarDate today = calendar.Today();
    if (request.born > today)
        throw BadRequest{QStringLiteral("the birth date %1 lies after today, %2")
                             .arg(isoText(request.born), isoText(today))};
    return request;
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

int render(const QStringList &arguments, const Calendar &calendar, QTextStream &out,
           QTextStream &err)
{
    const Request request = parse(arguments, calendar);
    const CalendarDate centre = request.date.value_or(calendar.Today());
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

bool wanted(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (isHelp(argument) || isVersion(argument) || valueOptions.contains(optionName(argument)))
            return true;
    }
    return false;
}

bool wanted(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return wanted(arguments);
}

int run(const QStringList &arguments, const Calendar &calendar, QTextStream &out, QTextStream &err)
{
    if (std::any_of(arguments.begin(), arguments.end(), isHelp)) {
        out << helpText() << Qt::flush;
        return Success;
    }
    if (std::any_of(arguments.begin(), arguments.end(), isVersion)) {
        out << programName << ' ' << BIORHYTHM_VERSION << Qt::endl;
        return Success;
    }
    try {
        return render(arguments, calendar, out, err);
    } catch (const ::BadRequest &bad) {
        err << programName << ": " << bad.message << Qt::endl;
        return BadRequest;
    }
}

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // No window and no display: the offscreen platform paints images just as well.
    // Qt sees only the program's name, so no argument of ours is taken for one of Qt's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(keepQtQuiet);
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    UiFont::installSubstitutions();

    const SystemClock clock;
    const Calendar calendar(clock, QLocale::system());
    QTextStream out(stdout);
    QTextStream err(stderr);
    return run(arguments, calendar, out, err);
}

} // namespace RenderCommand

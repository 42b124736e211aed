#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QDate>
#include <QFile>
#include <QStringDecoder>

#ifdef Q_OS_WIN
#include <cwchar>
// clang-format off
#include <windows.h> // before shellapi.h, which needs it
#include <shellapi.h>
// clang-format on
#endif

namespace {

const QString seeHelp = QStringLiteral(" (see biorhythm --help)");

// An argument as the system's file names are decoded (UTF-8, as Qt 6 takes them), but whole:
// QFile::decodeName and QString::fromUtf8 drop a leading byte order mark, which is a character
// of the name here.
QString decoded(const char *argument)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(argument));
}

QString description()
{
    return QStringLiteral(
        "\n"
        "  biorhythm [--settings FILE]\n"
        "  biorhythm --render FILE --name NAME --born YYYY-MM-DD [--date YYYY-MM-DD] "
        "[--scale N]\n"
        "            [--format png|svg] [--captions]\n"
        "  biorhythm --values --name NAME --born YYYY-MM-DD [--date YYYY-MM-DD] [--days N]\n"
        "            [--format csv|json]\n"
        "  biorhythm --ics FILE --name NAME --born YYYY-MM-DD [--date YYYY-MM-DD] [--days N]\n"
        "            [--remind HH:MM]\n"
        "\n"
        "Draws the physical (23-day), emotional (28-day) and intellectual (33-day)\n"
        "biorhythm of a person over 40 days.\n"
        "\n"
        "With no options, opens the windows. --settings FILE keeps the person register in\n"
        "FILE instead of the user's settings.\n"
        "\n"
        "--render FILE writes the chart, as the chart window shows it, to FILE (ending in\n"
        ".png or .svg; a pipe or a device is written into as it is, and - is standard\n"
        "output) and prints its three caption lines (to standard error when the chart goes\n"
        "to standard output); it needs no display. With --captions the picture has the\n"
        "caption lines and the legend above the chart, as the chart window saves it.\n"
        "\n"
        "--values prints one row a day: the date, the days since the birth date, the three\n"
        "values from -1 to 1 and whether each cycle crosses zero that day (a critical day).\n"
        "\n"
        "--ics FILE writes the critical days of the N days from the date (default: 365 days\n"
        "from today) as an iCalendar file for a calendar program: one all-day event a day,\n"
        "naming the person and the critical cycles. Importing a newer file for the same\n"
        "person updates those events instead of doubling them. A pipe or a device is\n"
        "written into as it is, and - is standard output. --remind HH:MM gives each event\n"
        "an alarm at that time of its day.\n"
        "\n"
        "Exit status: 0 on success, 1 if the output cannot be written, 2 for a bad request.");
}

// Every option, declared together.
QList<QCommandLineOption> options()
{
    return {
        {{QStringLiteral("settings")},
         QStringLiteral("Keeps the person register in FILE instead of the user's settings."),
         QStringLiteral("FILE")},
        {{QStringLiteral("render")},
         QStringLiteral("Writes the chart to FILE instead of opening the windows."),
         QStringLiteral("FILE")},
        {{QStringLiteral("values")},
         QStringLiteral("Prints the values of each day instead of opening the windows.")},
        {{QStringLiteral("ics")},
         QStringLiteral("Writes the critical days to FILE as iCalendar instead of opening the "
                        "windows."),
         QStringLiteral("FILE")},
        {{QStringLiteral("name")},
         QStringLiteral("The person's name, as the caption shows it (may be empty)."),
         QStringLiteral("NAME")},
        {{QStringLiteral("born")},
         QStringLiteral("The birth date; not after today."),
         QStringLiteral("YYYY-MM-DD")},
        {{QStringLiteral("date")},
         QStringLiteral("The day in the middle of the chart (default: today)."),
         QStringLiteral("YYYY-MM-DD")},
        {{QStringLiteral("scale")},
         QStringLiteral("--render: 1 to %1 times the window's 617 x 161 pixels (default: 1).")
             .arg(CommandLine::maxScale),
         QStringLiteral("N")},
        {{QStringLiteral("captions")},
         QStringLiteral("--render: the caption lines and the legend above the chart, as the "
                        "chart window saves it (617 x 217 pixels).")},
        {{QStringLiteral("days")},
         QStringLiteral("--values: N days from the chart's left edge (default: its 40 days); "
                        "--ics: N days from the date (default: 365)."),
         QStringLiteral("N")},
        {{QStringLiteral("remind")},
         QStringLiteral("--ics: an alarm at HH:MM (00:00 to 23:59) of each critical day "
                        "(default: none)."),
         QStringLiteral("HH:MM")},
        {{QStringLiteral("format")},
         QStringLiteral("png or svg for --render (default: by FILE's extension, else png); "
                        "csv or json for --values (default: csv)."),
         QStringLiteral("FORMAT")},
    };
}

// What --help-all adds: the options that QGuiApplication, QApplication and the X11 platform
// take out of argv before the windows read the rest. Qt lists only some of them itself.
QList<QCommandLineOption> qtOptions()
{
    const auto valued = [](const char *name, const char *value, const char *text) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(text),
                                  QString::fromLatin1(value));
    };
    const auto flag = [](const char *name, const char *text) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(text));
    };
    return {
        valued("platform", "platformName[:options]", "The Qt platform plugin (xcb, wayland ...)."),
        valued("platformpluginpath", "path", "Path to the platform plugins."),
        valued("platformtheme", "theme", "Platform theme."),
        valued("plugin", "plugin", "Additional plugins to load, can be given more than once."),
        valued("qwindowgeometry", "geometry",
               "Window geometry of the first window, as in X11: 100x100+50+50."),
        valued("qwindowicon", "icon", "Default window icon."),
        valued("qwindowtitle", "title", "Title of the first window."),
        flag("reverse", "Lays the windows out from right to left."),
        valued("session", "session", "Restores the application from an earlier session."),
        valued("style", "style", "The widget style, e.g. fusion."),
        valued("stylesheet", "file", "A style sheet for the widgets."),
        flag("widgetcount", "Prints at the end how many widgets were left undestroyed."),
        flag("testability", "Loads Qt's testability library."),
        valued("qmljsdebugger", "value", "Activates the QML/JS debugger."),
        valued("display", "display", "X11: the display, instead of $DISPLAY."),
        valued("geometry", "geometry", "X11: the same as -qwindowgeometry."),
        valued("title", "title", "X11: the same as -qwindowtitle."),
        valued("icon", "icon", "X11: the same as -qwindowicon."),
        valued("visual", "id", "X11: the ID of the visual to use."),
        flag("nograb", "X11: never grabs the mouse or the keyboard."),
        flag("dograb", "X11: grabs the mouse and the keyboard even under a debugger."),
    };
}

// The program's own options; Qt's are read by the application object, not here.
void setUpParser(QCommandLineParser &parser)
{
    parser.setApplicationDescription(description());
    // -settings is --settings, as Qt reads -style: words, not bundles of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions(options());
}

using Action = CommandLine::Action;

// Each command with its option and the options it takes. Their options without a command
// imply --render; with none of them the line opens the windows, which take --settings and
// Qt's own options.
struct Command
{
    Action action;
    QString option;
    QStringList takes;
    QStringList formats; // what --format may name
};

const QList<Command> &commands()
{
    static const QList<Command> all = {
        {Action::Ics, QStringLiteral("ics"), {"name", "born", "date", "days", "remind"}, {}},
        {Action::Values,
         QStringLiteral("values"),
         {"name", "born", "date", "days", "format"},
         {"csv", "json"}},
        {Action::Render,
         QStringLiteral("render"),
         {"name", "born", "date", "scale", "format", "captions"},
         {"png", "svg"}},
    };
    return all;
}

const Command &commandOf(Action action)
{
    for (const Command &command : commands()) {
        if (command.action == action)
            return command;
    }
    Q_UNREACHABLE();
    return commands().constLast();
}

bool isCommandOption(const QString &name)
{
    for (const Command &command : commands()) {
        if (command.option == name)
            return true;
    }
    return false;
}

// The day a text names as YYYY-MM-DD. Qt's ISO reading lets other separators and text after
// the date pass: only a text that the date writes back exactly is a date here.
std::optional<CalendarDate> isoDate(const QString &text)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    return date.toString(Qt::ISODate) == text ? CalendarDate::fromQDate(date) : std::nullopt;
}

// A time of day as HH:MM: only the five characters that the time writes back, no 9:00 and
// no 09:00:00.
std::optional<QTime> clockTime(const QString &text)
{
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm"));
    if (!time.isValid() || time.toString(QStringLiteral("HH:mm")) != text)
        return std::nullopt;
    return time;
}

QString wholeNumbers(int largest)
{
    return QStringLiteral("a whole number from 1 to %1").arg(largest);
}

auto wholeNumber(int largest)
{
    return [largest](const QString &text) -> std::optional<int> {
        bool ok = false;
        const int number = text.toInt(&ok);
        return ok && number >= 1 && number <= largest ? std::optional<int>(number) : std::nullopt;
    };
}

// A name from `names`, in any case; in lower case.
auto oneOf(const QStringList &names)
{
    return [names](const QString &text) -> std::optional<QString> {
        const QString name = text.toLower();
        return names.contains(name) ? std::optional<QString>(name) : std::nullopt;
    };
}

} // namespace

CommandLine::CommandLine(const QStringList &arguments, const QList<qsizetype> &inexact)
    : CommandLine(arguments, inexact, false)
{}

CommandLine::CommandLine(const QStringList &arguments, const QList<qsizetype> &inexact,
                         bool windowsOnly)
    : m_arguments(arguments), m_inexact(inexact)
{
    setUpParser(m_parser);
    m_parsed = m_parser.parse(m_arguments);
    m_action = windowsOnly ? Action::Windows : chooseAction();
    std::optional<Refusal> refusal;
    if (m_action == Action::Windows)
        refusal = readWindowsOptions();
    else if (m_action == Action::Render || m_action == Action::Values || m_action == Action::Ics)
        refusal = readRequest();
    if (refusal)
        m_error = refusal->message;
}

CommandLine::CommandLine(int argc, char **argv)
    : CommandLine(processArguments(argc, argv), [argc, argv] {
          QList<qsizetype> inexact;
#ifndef Q_OS_WIN // Windows' own arguments are UTF-16, as its file names are
          for (int i = 0; i < argc; ++i) {
              if (QFile::encodeName(decoded(argv[i])) != argv[i])
                  inexact << i;
          }
#endif
          return inexact;
      }())
{}

CommandLine CommandLine::forWindows(const QList<qsizetype> &kept) const
{
    QStringList arguments;
    QList<qsizetype> inexact;
    for (const qsizetype place : kept) {
        if (place < 0 || place >= m_arguments.size())
            continue;
        if (m_inexact.contains(place))
            inexact << arguments.size();
        arguments << m_arguments.at(place);
    }
    return CommandLine(arguments, inexact, true);
}

QStringList CommandLine::arguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << decoded(argv[i]);
    return arguments;
}

QStringList CommandLine::processArguments(int argc, char **argv)
{
#ifdef Q_OS_WIN
    // argv is in the ANSI code page, which turns 山田 into ?? on most systems: the command
    // line is read in UTF-16, as Windows keeps it. Each argument is taken as it is:
    // QCoreApplication::arguments() and QString::fromWCharArray drop a leading U+FEFF, taking
    // it for a byte order mark.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    wchar_t **native = CommandLineToArgvW(GetCommandLineW(), &count);
    QStringList arguments;
    for (int i = 0; native && i < count; ++i)
        arguments << QString(reinterpret_cast<const QChar *>(native[i]),
                             qsizetype(std::wcslen(native[i])));
    LocalFree(native);
    return arguments;
#else
    return arguments(argc, argv);
#endif
}

CommandLine::Action CommandLine::chooseAction() const
{
    if (m_parser.isSet(QStringLiteral("help")))
        return Action::Help;
    if (m_parser.isSet(QStringLiteral("help-all")))
        return Action::HelpWithQtOptions;
    if (m_parser.isSet(QStringLiteral("version")))
        return Action::Version;
    for (const Command &command : commands()) {
        if (m_parser.isSet(command.option))
            return command.action;
    }
    for (const Command &command : commands()) {
        for (const QString &option : command.takes) {
            if (m_parser.isSet(option))
                return Action::Render;
        }
    }
    return Action::Windows;
}

QString CommandLine::helpText(bool withQtOptions) const
{
    QCommandLineParser parser;
    setUpParser(parser);
    if (withQtOptions)
        parser.addOptions(qtOptions());
    return parser.helpText();
}

QString CommandLine::shown(const QString &argument)
{
    QString text;
    for (const QChar c : argument) {
        if (c == u'\n')
            text += QStringLiteral("\\n");
        else if (c == u'\t')
            text += QStringLiteral("\\t");
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                 c == QChar::ParagraphSeparator)
            text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}

// The argument as the user typed it for the option `name`, one dash or two, a value after =.
QString CommandLine::typedOption(const QString &name) const
{
    for (const QString &argument : m_arguments.sliced(1)) {
        QString bare = argument;
        while (bare.startsWith(u'-'))
            bare.remove(0, 1);
        if (argument.startsWith(u'-') && bare.section(u'=', 0, 0) == name)
            return argument;
    }
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The first argument that is neither an option nor an option's value; empty if none.
QString CommandLine::strayArgument() const
{
    if (!m_parser.unknownOptionNames().isEmpty())
        return typedOption(m_parser.unknownOptionNames().constFirst());
    if (!m_parser.positionalArguments().isEmpty())
        return m_parser.positionalArguments().constFirst();
    return {};
}

std::optional<CommandLine::Refusal> CommandLine::readWindowsOptions()
{
    const QString incomplete = QStringLiteral("unknown or incomplete argument: ");
    if (const QString stray = strayArgument(); !stray.isEmpty())
        return Refusal{incomplete + shown(stray)};
    const QString settings = QStringLiteral("settings");
    for (const QString &option : m_parser.optionNames()) {
        if (option != settings)
            return Refusal{incomplete + typedOption(option)};
    }
    if (!m_parsed) // --settings at the very end, without its file
        return Refusal{incomplete + typedOption(settings)};
    if (!m_parser.isSet(settings))
        return std::nullopt;
    const QString file = m_parser.values(settings).constLast();
    if (file.isEmpty())
        return Refusal{QStringLiteral("--settings needs a file name")};
    if (std::optional<Refusal> refusal = inexactFile(settings, file))
        return refusal;
    m_settingsFile = file;
    return std::nullopt;
}

std::optional<CommandLine::Refusal> CommandLine::readRequest()
{
    const Command &command = commandOf(m_action);
    if (const QString stray = strayArgument(); !stray.isEmpty())
        return Refusal{QStringLiteral("unknown argument '%1'").arg(shown(stray)) + seeHelp};
    for (const QString &option : m_parser.optionNames()) {
        if (option == command.option || command.takes.contains(option))
            continue;
        if (isCommandOption(option))
            return Refusal{
                QStringLiteral("--%1 and --%2 do not go together").arg(command.option, option)};
        return Refusal{QStringLiteral("unknown argument '%1'").arg(typedOption(option)) + seeHelp};
    }
    if (!m_parsed) // a value missing, or given to an option that takes none
        return Refusal{shown(m_parser.errorText()) + seeHelp};
    for (const QCommandLineOption &option : options()) {
        const QString name = option.names().constFirst();
        if (!option.valueName().isEmpty() && m_parser.values(name).size() > 1)
            return Refusal{QStringLiteral("--%1 is given more than once").arg(name)};
    }

    if (command.action != Action::Values) {
        if (!m_parser.isSet(command.option))
            return missing(command.option, QStringLiteral("FILE"));
        m_request.file = m_parser.value(command.option);
        if (std::optional<Refusal> refusal = inexactFile(command.option, m_request.file))
            return refusal;
    }
    if (!m_parser.isSet(QStringLiteral("name")))
        return missing(QStringLiteral("name"), QStringLiteral("NAME"));
    m_request.name = m_parser.value(QStringLiteral("name"));
    if (!m_parser.isSet(QStringLiteral("born")))
        return missing(QStringLiteral("born"), QStringLiteral("YYYY-MM-DD"));
    m_request.captions = m_parser.isSet(QStringLiteral("captions"));

    const QString date = QStringLiteral("a date YYYY-MM-DD from 0100-01-01 to 9999-12-31");
    const std::optional<Refusal> refusals[] = {
        read(QStringLiteral("born"), date, isoDate, m_request.born),
        read(QStringLiteral("date"), date, isoDate, m_request.date),
        read(QStringLiteral("scale"), wholeNumbers(maxScale), wholeNumber(maxScale),
             m_request.scale),
        read(QStringLiteral("days"), wholeNumbers(maxDays), wholeNumber(maxDays), m_request.days),
        read(QStringLiteral("remind"), QStringLiteral("a time HH:MM from 00:00 to 23:59"),
             clockTime, m_request.remind),
        read(QStringLiteral("format"),
             QStringLiteral("one of ") + command.formats.join(QStringLiteral(", ")),
             oneOf(command.formats), m_request.format),
    };
    for (const std::optional<Refusal> &refusal : refusals) {
        if (refusal)
            return refusal;
    }
    return std::nullopt;
}

CommandLine::Refusal CommandLine::missing(const QString &option, const QString &what)
{
    return Refusal{QStringLiteral("--%1 %2 is missing").arg(option, what) + seeHelp};
}

// Reads the value of `option`, where it is given, into `into`; `parse` gives nothing for a
// text that is not `what` the option takes.
template <typename T, typename Parse>
std::optional<CommandLine::Refusal> CommandLine::read(const QString &option, const QString &what,
                                                      Parse parse, T &into) const
{
    if (!m_parser.isSet(option))
        return std::nullopt;
    const QString text = m_parser.value(option);
    const auto value = parse(text);
    if (!value)
        return Refusal{QStringLiteral("--%1 '%2' is not %3").arg(option, shown(text), what)};
    into = *value;
    return std::nullopt;
}

// Refuses the file named with `option` where its argument's bytes are no text that the
// system's file names can be written back from (not UTF-8): Qt would use another name.
std::optional<CommandLine::Refusal> CommandLine::inexactFile(const QString &option,
                                                             const QString &text) const
{
    for (qsizetype i = 1; i < m_arguments.size() && m_arguments.at(i) != u"--"; ++i) {
        const QString &argument = m_arguments.at(i);
        if (!argument.startsWith(u'-'))
            continue;
        const QString bare = argument.mid(argument.startsWith(u"--") ? 2 : 1);
        if ((bare == option && m_inexact.contains(i + 1)) ||
            (bare.startsWith(option + u'=') && m_inexact.contains(i)))
            return Refusal{QStringLiteral("--%1 '%2' is not a file name in UTF-8; it cannot be "
                                          "used as it was given")
                               .arg(option, shown(text))};
    }
    return std::nullopt;
}

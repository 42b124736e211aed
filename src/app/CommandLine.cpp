#include "app/CommandLine.h"

#include <QDate>
#include <QFile>

namespace {

// Ends the reading of the arguments with the line that says why.
struct Refusal
{
    QString message;
};

const QString seeHelp = QStringLiteral(" (see biorhythm --help)");

// An argument as a message shows it: on the message's one line.
QString shown(const QString &argument)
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

QString description()
{
    return QStringLiteral(
        "\n"
        "  biorhythm [--settings FILE]\n"
        "  biorhythm --render FILE --name NAME --born YYYY-MM-DD [--date YYYY-MM-DD] "
        "[--scale N]\n"
        "\n"
        "Draws the physical (23-day), emotional (28-day) and intellectual (33-day)\n"
        "biorhythm of a person over 40 days.\n"
        "\n"
        "With no options, opens the windows. --settings FILE keeps the person register in\n"
        "FILE instead of the user's settings.\n"
        "\n"
        "--render FILE writes the chart, as the chart window shows it, to FILE (ending in\n"
        ".png or .svg) and prints its three caption lines; it needs no display.\n"
        "\n"
        "Exit status: 0 on success, 1 if FILE cannot be written, 2 for a bad request.");
}

} // namespace

CommandLine::CommandLine(const QStringList &arguments)
    : m_arguments(arguments), m_help(m_parser.addHelpOption()),
      m_version(m_parser.addVersionOption()),
      m_settings(QStringLiteral("settings"),
                 QStringLiteral("Keeps the person register in FILE instead of the user's "
                                "settings."),
                 QStringLiteral("FILE")),
      m_renderFile(QStringLiteral("render"),
                   QStringLiteral("Writes the chart to FILE (.png or .svg) instead of opening "
                                  "the windows."),
                   QStringLiteral("FILE")),
      m_name(QStringLiteral("name"),
             QStringLiteral("The person's name, as the caption shows it (may be empty)."),
             QStringLiteral("NAME")),
      m_born(QStringLiteral("born"), QStringLiteral("The birth date; not after today."),
             QStringLiteral("YYYY-MM-DD")),
      m_date(QStringLiteral("date"),
             QStringLiteral("The day in the middle of the chart (default: today)."),
             QStringLiteral("YYYY-MM-DD")),
      m_scale(QStringLiteral("scale"),
              QStringLiteral("1 to %1: N times the window's 617 x 161 pixels (default: 1).")
                  .arg(maxScale),
              QStringLiteral("N"))
{
    addOptions();
    m_parsed = m_parser.parse(m_arguments);
    if (m_parser.isSet(m_help)) {
        m_action = Action::Help;
        return;
    }
    if (m_parser.isSet(QStringLiteral("help-all"))) {
        m_action = Action::HelpWithQtOptions;
        return;
    }
    if (m_parser.isSet(m_version)) {
        m_action = Action::Version;
        return;
    }
    const bool render = m_parser.isSet(m_renderFile) || m_parser.isSet(m_name) ||
                        m_parser.isSet(m_born) || m_parser.isSet(m_date) || m_parser.isSet(m_scale);
    m_action = render ? Action::Render : Action::Windows;
    try {
        if (render)
            readRenderOptions();
        else
            readWindowsOptions();
    } catch (const Refusal &refusal) {
        m_error = refusal.message;
    }
}

QStringList CommandLine::arguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

void CommandLine::addOptions()
{
    m_parser.setApplicationDescription(description());
    m_parser.addOptions({m_settings, m_renderFile, m_name, m_born, m_date, m_scale});
}

QString CommandLine::helpText() const
{
    return m_parser.helpText();
}

void CommandLine::showHelpWithQtOptions() const
{
    m_parser.showHelp(0);
}

bool CommandLine::isValueOption(const QString &argument) const
{
    for (const QCommandLineOption *option :
         {&m_settings, &m_renderFile, &m_name, &m_born, &m_date, &m_scale}) {
        if (argument == QStringLiteral("--") + option->names().constFirst())
            return true;
    }
    return false;
}

// The argument as the user typed it for an option the parser did not know.
QString CommandLine::typedOption(const QString &name) const
{
    for (const QString &argument : m_arguments.sliced(1)) {
        QString bare = argument;
        while (bare.startsWith(u'-'))
            bare.remove(0, 1);
        if (bare.section(u'=', 0, 0) == name && argument.startsWith(u'-'))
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

void CommandLine::readWindowsOptions()
{
    // Only a value option at the very end can lack its value.
    if (!m_parsed && isValueOption(m_arguments.constLast()))
        throw Refusal{QStringLiteral("unknown or incomplete argument: ") + m_arguments.constLast()};
    if (const QString stray = strayArgument(); !stray.isEmpty())
        throw Refusal{QStringLiteral("unknown or incomplete argument: ") + shown(stray)};
    if (m_parser.isSet(m_settings)) {
        m_settingsFile = m_parser.values(m_settings).constLast();
        if (m_settingsFile->isEmpty())
            throw Refusal{QStringLiteral("--settings needs a file name")};
    }
}

void CommandLine::readRenderOptions()
{
    if (const QString stray = strayArgument(); !stray.isEmpty())
        throw Refusal{QStringLiteral("unknown argument '%1'").arg(shown(stray)) + seeHelp};
    if (m_parser.isSet(m_settings))
        throw Refusal{QStringLiteral("unknown argument '--settings'") + seeHelp};
    if (!m_parsed && isValueOption(m_arguments.constLast()))
        throw Refusal{QStringLiteral("%1 needs a value").arg(m_arguments.constLast())};

    m_render.file = value(m_renderFile, QStringLiteral("FILE"));
    m_render.name = value(m_name, QStringLiteral("NAME"));
    m_render.born = dateValue(m_born, value(m_born, QStringLiteral("YYYY-MM-DD")));
    if (m_parser.isSet(m_date))
        m_render.date = dateValue(m_date, value(m_date, QString()));
    if (m_parser.isSet(m_scale))
        m_render.scale = scaleValue(value(m_scale, QString()));

    const QString suffix = m_render.file.section(u'.', -1).toLower();
    if (!m_render.file.contains(u'.') || (suffix != u"png" && suffix != u"svg"))
        throw Refusal{QStringLiteral("--render '%1' must name a file ending in .png or .svg")
                          .arg(shown(m_render.file))};
    m_render.svg = suffix == u"svg";
}

// The value of an option given at most once.
QString CommandLine::value(const QCommandLineOption &option, const QString &what)
{
    const QString name = QStringLiteral("--") + option.names().constFirst();
    const QStringList values = m_parser.values(option);
    if (values.isEmpty())
        throw Refusal{QStringLiteral("%1 %2 is missing").arg(name, what) + seeHelp};
    if (values.size() > 1)
        throw Refusal{QStringLiteral("%1 is given more than once").arg(name)};
    return values.constFirst();
}

CalendarDate CommandLine::dateValue(const QCommandLineOption &option, const QString &text)
{
    // Qt's ISO reading lets other separators and text after the date pass: only a text that
    // the date writes back exactly is a date here.
    const QDate date = QDate::fromString(text, Qt::ISODate);
    const std::optional<CalendarDate> day =
        date.toString(Qt::ISODate) == text ? CalendarDate::fromQDate(date) : std::nullopt;
    if (!day)
        throw Refusal{QStringLiteral("--%1 '%2' is not a date YYYY-MM-DD from 0100-01-01 to "
                                     "9999-12-31")
                          .arg(option.names().constFirst(), shown(text))};
    return *day;
}

int CommandLine::scaleValue(const QString &text)
{
    bool ok = false;
    const int scale = text.toInt(&ok);
    if (!ok || scale < 1 || scale > maxScale)
        throw Refusal{QStringLiteral("--scale '%1' is not a whole number from 1 to %2")
                          .arg(shown(text))
                          .arg(maxScale)};
    return scale;
}

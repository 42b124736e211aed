#pragma once

#include "core/CalendarDate.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

// What the program is asked to do, read from its arguments with QCommandLineParser. The
// commands take the program's options alone; the windows take what QApplication leaves once
// it has read its own (-style, -reverse ...), see forWindows().
class CommandLine
{
public:
    enum class Action
    {
        Windows,           // none of the commands below: the set-up window
        Render,            // --render and its options
        Values,            // --values and its options
        Ics,               // --ics and its options
        Help,              // --help wins over everything else on the line
        HelpWithQtOptions, // --help-all
        Version,
    };

    // What --render, --values or --ics is to show.
    struct Request
    {
        QString name;
        CalendarDate born;
        std::optional<CalendarDate> date; // the middle of the span; today when not given
        QString file;                     // --render, --ics: a path, or "-" for standard output
        int scale = 1;                    // --render
        bool captions = false;            // --render: the page, with captions and legend
        QString format;                   // as given, in lower case; empty when not given
        std::optional<int> days;          // --values: rows from the span's left edge; --ics:
                                          // days from the date
        std::optional<QTime> remind;      // --ics: each event's alarm, at that time of its day
    };

    // `arguments` begin with the program's name, as QCoreApplication::arguments() gives them;
    // `inexact` are the indices of those whose bytes do not survive the round trip to text.
    explicit CommandLine(const QStringList &arguments, const QList<qsizetype> &inexact = {});
    // The process's own arguments, before any application object exists. A file name that
    // does not survive the round trip is refused: another file would be written.
    CommandLine(int argc, char **argv);

    // The line the windows read: the arguments at the places `kept`, those QApplication left
    // in argv after taking its own options. Any option but --settings is refused.
    CommandLine forWindows(const QList<qsizetype> &kept) const;

    // argv as the arguments above, decoded as the system decodes file names.
    static QStringList arguments(int argc, char **argv);

    Action action() const { return m_action; }
    // Why the arguments were refused, in one line; empty when they are sound.
    QString error() const { return m_error; }
    // The settings file given with --settings, for the windows.
    std::optional<QString> settingsFile() const { return m_settingsFile; }
    const Request &request() const { return m_request; }

    // With Qt's own options (-platform, -style ...) for --help-all.
    QString helpText(bool withQtOptions = false) const;

    static constexpr int maxScale = 8; // 4936 x 1288 pixels: enough for print, small to allocate
    static constexpr int maxDays = 3615900; // the whole calendar, 0100-01-01 to 9999-12-31

    // An argument as a message shows it: on the message's one line.
    static QString shown(const QString &argument);

private:
    // Why the arguments were refused.
    struct Refusal
    {
        QString message;
    };
    CommandLine(const QStringList &arguments, const QList<qsizetype> &inexact, bool windowsOnly);
    // On Windows the command line as Qt reads it, in UTF-16; argv decoded elsewhere.
    static QStringList processArguments(int argc, char **argv);
    Action chooseAction() const;
    QString typedOption(const QString &name) const;
    QString strayArgument() const;
    std::optional<Refusal> readWindowsOptions();
    std::optional<Refusal> readRequest();
    static Refusal missing(const QString &option, const QString &what);
    template <typename T, typename Parse>
    std::optional<Refusal> read(const QString &option, const QString &what, Parse parse,
                                T &into) const;
    std::optional<Refusal> inexactFile(const QString &option, const QString &text) const;

    QStringList m_arguments;
    QList<qsizetype> m_inexact;
    QCommandLineParser m_parser;
    bool m_parsed = false;

    Action m_action = Action::Windows;
    QString m_error;
    std::optional<QString> m_settingsFile;
    Request m_request;
};

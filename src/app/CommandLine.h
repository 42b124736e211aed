#pragma once

#include "core/CalendarDate.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

// What the program is asked to do, read from its arguments with one parser before any
// window exists, Qt's own options (-style, -reverse ...) among them: the whole line is read
// before anything needs a display.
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
        QString format;                   // as given, in lower case; empty when not given
        std::optional<int> days;          // --values: rows from the span's left edge; --ics:
                                          // days from the date
    };

    // `arguments` begin with the program's name, as QCoreApplication::arguments() gives them;
    // `inexact` are the indices of those whose bytes their text does not hold.
    explicit CommandLine(const QStringList &arguments, const QList<qsizetype> &inexact = {});
    // The process's own arguments. A file name that decoding and encoding again would change
    // is refused: another file would be written than the one named.
    CommandLine(int argc, char **argv);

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
    Action chooseAction() const;
    bool isValueOption(const QString &argument) const;
    QString typedOption(const QString &name) const;
    QString strayArgument() const;
    void refuseOptionsOtherThan(const QStringList &allowed) const;
    void readWindowsOptions();
    void readRequest();
    QString value(const QString &option, const QString &what) const;
    std::optional<QString> optionalValue(const QString &option) const;
    CalendarDate dateValue(const QString &option, const QString &text) const;
    int wholeNumber(const QString &option, const QString &text, int largest) const;
    QString formatValue(const QStringList &formats) const;
    QString fileValue(const QString &option, const QString &text) const;

    QStringList m_arguments;
    QList<qsizetype> m_inexact;
    QCommandLineParser m_parser;
    bool m_parsed = false;

    Action m_action = Action::Windows;
    QString m_error;
    std::optional<QString> m_settingsFile;
    Request m_request;
};

#pragma once

#include "core/CalendarDate.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

// What the program is asked to do, read from its arguments with one parser before any
// window exists.
class CommandLine
{
public:
    enum class Action
    {
        Windows,           // no option of the commands below: the set-up window
        Render,            // --render and its options
        Help,              // --help wins over everything else on the line
        HelpWithQtOptions, // --help-all
        Version,
    };

    // What --render is to draw.
    struct RenderRequest
    {
        QString file;
        QString name;
        CalendarDate born;
        std::optional<CalendarDate> date; // the middle of the span; today when not given
        int scale = 1;
        bool svg = false;
    };

    // `arguments` begin with the program's name, as QCoreApplication::arguments() gives them.
    explicit CommandLine(const QStringList &arguments);

    // argv as the arguments above, decoded as the system decodes file names.
    static QStringList arguments(int argc, char **argv);

    Action action() const { return m_action; }
    // Why the arguments were refused, in one line; empty when they are sound.
    QString error() const { return m_error; }
    // The settings file given with --settings, for the windows.
    std::optional<QString> settingsFile() const { return m_settingsFile; }
    const RenderRequest &renderRequest() const { return m_render; }
    QString helpText() const;
    // Prints the help with Qt's own options (-platform, -style ...) and ends the process:
    // QCommandLineParser writes that text only this way.
    [[noreturn]] void showHelpWithQtOptions() const;

    static constexpr int maxScale = 8; // 4936 x 1288 pixels: enough for print, small to allocate

private:
    void addOptions();
    bool isValueOption(const QString &argument) const;
    QString typedOption(const QString &name) const;
    QString strayArgument() const;
    void readWindowsOptions();
    void readRenderOptions();
    QString value(const QCommandLineOption &option, const QString &what);
    CalendarDate dateValue(const QCommandLineOption &option, const QString &text);
    int scaleValue(const QString &text);

    QStringList m_arguments;
    mutable QCommandLineParser m_parser; // for showHelpWithQtOptions()
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_settings;
    QCommandLineOption m_renderFile;
    QCommandLineOption m_name;
    QCommandLineOption m_born;
    QCommandLineOption m_date;
    QCommandLineOption m_scale;
    bool m_parsed = false;

    Action m_action = Action::Windows;
    QString m_error;
    std::optional<QString> m_settingsFile;
    RenderRequest m_render;
};

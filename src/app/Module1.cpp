#include "app/Module1.h"

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/QtTranslation.h"
#include "app/Version.h"

#include "chart/UiFont.h"
#include "core/Calendar.h"
#include "core/Clock.h"
#include "core/Platform.h"
#include "register/PersonRegister.h"
#include "register/UserSettings.h"
#include "windows/AppContext.h"
#include "windows/MessagePresenter.h"
#include "windows/RegisterWait.h"
#include "windows/WindowNavigation.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Why no window can open, in one line.
QString noDisplay()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString why = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                            ? QStringLiteral("cannot connect to the Wayland display")
                        : display.isEmpty()
                            ? QStringLiteral("DISPLAY and WAYLAND_DISPLAY are not set")
                            : QStringLiteral("cannot connect to DISPLAY=") + display;
    return QStringLiteral("no display to open the windows on (") + why + u')';
}

// Qt's platform warnings are held back while the application connects to the display. Where
// there is none, Qt would abort with a long diagnostic: one line and exit code 1 instead.
QList<std::pair<QtMsgType, QString>> heldBack;
QtMessageHandler previousHandler = nullptr;

void holdBackStartupMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "biorhythm: %s\n", qPrintable(noDisplay()));
        std::_Exit(1);
    }
    Q_UNUSED(context);
    heldBack.append({type, text});
}

void releaseStartupMessages()
{
    qInstallMessageHandler(previousHandler);
    for (const auto &[type, text] : std::as_const(heldBack)) {
        if (type != QtDebugMsg)
            qt_message_output(type, QMessageLogContext(), text);
    }
    heldBack.clear();
}

// One line on standard error through its handle, as the commands write: the C runtime's
// stderr of a Windows program started without a console stays unconnected after the console
// is attached.
void printError(const QString &line)
{
    Platform::prepareStandardStreams();
    QFile err;
    err.open(Platform::standardErrorHandle, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.write((QStringLiteral("biorhythm: ") + line + u'\n').toUtf8());
}

// Without a display, xcb aborts before Qt has taken its own options out of argv. With
// offscreen as the fallback, the rest of the line is checked before "no display" is reported.
// Not on Windows, and not where the line names a platform.
bool fallBackOffscreen(const QList<char *> &given)
{
#ifndef Q_OS_WIN
    const auto namesPlatform = [](const char *argument) {
        return qstrcmp(argument, "-platform") == 0 || qstrcmp(argument, "--platform") == 0;
    };
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        std::none_of(given.cbegin(), given.cend(), namesPlatform))
        return qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
#endif
    Q_UNUSED(given);
    return false;
}

// The places in `given` of the arguments that QApplication left in argv. On Windows they index
// the UTF-16 arguments, as QCoreApplication::arguments() pairs the two.
QList<qsizetype> placesLeft(const QList<char *> &given, int argc, char **argv)
{
    QList<qsizetype> places;
    for (int i = 0; i < argc; ++i)
        places << given.indexOf(argv[i]);
    return places;
}

} // namespace

namespace Module1 {

int Main(int argc, char **argv)
{
    const CommandLine line(argc, argv);
    if (line.action() != CommandLine::Action::Windows)
        return Commands::main(argv[0], line);

    const QList<char *> given(argv, argv + argc);
    previousHandler = qInstallMessageHandler(holdBackStartupMessages);
    const bool offscreenFallback = fallBackOffscreen(given);
    // Takes its own options (-platform, -style ...) out of argv.
    QApplication application(argc, argv);
    if (offscreenFallback)
        qunsetenv("QT_QPA_PLATFORM");
    // Bad arguments are reported before a missing display.
    const CommandLine options = line.forWindows(placesLeft(given, argc, argv));
    if (!options.error().isEmpty()) {
        printError(options.error() + QStringLiteral("\nusage: biorhythm [--settings FILE]"));
        return 2;
    }
    if (offscreenFallback && QGuiApplication::platformName() == u"offscreen") {
        printError(noDisplay());
        return 1;
    }
    releaseStartupMessages();
    // So that a desktop matches the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(BIORHYTHM_APP_ID));
    QtTranslation::install(application);
    // The application keeps the desktop's font, for the menus, the message boxes and the
    // help; the fixed windows set their own.
    UiFont::installSubstitutions();

    const SystemClock clock;
    const Calendar calendar(clock, QLocale::system());
    // A register write waits while another copy of the program holds the lock.
    RegisterWait waitForOtherCopy;
    const std::unique_ptr<SettingsFileStore> store =
        options.settingsFile()
            ? openSettingsFile(*options.settingsFile(), waitForOtherCopy.lockWait())
            : openUserSettingsStore(waitForOtherCopy.lockWait());
    // The windows open all the same, with an empty list; every register command fails.
    if (const QString why = store->unusableReason(); !why.isEmpty())
        printError(QStringLiteral("the person register is not used: ") + why);
    PersonRegister people(*store, calendar);
    MessageBoxPresenter messages;
    AppContext context{calendar, people, messages, Commands::programInfo(options)};
    // Qt ends the program when the last window closes.
    WindowNavigation navigation(context);
    navigation.showSetUpWindow();
    return QApplication::exec();
}

} // namespace Module1

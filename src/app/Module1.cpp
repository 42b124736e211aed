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
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// While the application connects to the display, Qt's platform warnings are held back. Qt
// itself finds that there is no display (none named, or none that answers) and would abort
// with a long diagnostic: the program says so in one line and exits with 1.
QList<std::pair<QtMsgType, QString>> heldBack;
QtMessageHandler previousHandler = nullptr;

void holdBackStartupMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        const QString display = qEnvironmentVariable("DISPLAY");
        const QString why = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                ? QStringLiteral("cannot connect to the Wayland display")
                            : display.isEmpty()
                                ? QStringLiteral("DISPLAY and WAYLAND_DISPLAY are not set")
                                : QStringLiteral("cannot connect to DISPLAY=") + display;
        std::fprintf(stderr, "biorhythm: no display to open the windows on (%s)\n",
                     qPrintable(why));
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

} // namespace

namespace Module1 {

int Main(int argc, char **argv)
{
    const CommandLine options(argc, argv);
    if (options.action() != CommandLine::Action::Windows)
        return Commands::main(argv[0], options);
    // A bad request is one with a display or without.
    if (!options.error().isEmpty()) {
        printError(options.error() + QStringLiteral("\nusage: biorhythm [--settings FILE]"));
        return 2;
    }

    previousHandler = qInstallMessageHandler(holdBackStartupMessages);
    // Takes its own options (-platform, -style ...) out of argv, as the line read above
    // allowed them.
    QApplication application(argc, argv);
    releaseStartupMessages();
    // So that a desktop matches the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(BIORHYTHM_APP_ID));
    QtTranslation::install(application);
    // The application keeps the desktop's font, for the menus, the message boxes and the
    // help; the fixed windows set their own.
    UiFont::installSubstitutions();

    const SystemClock clock;
    const Calendar calendar(clock, QLocale::system());
    // A register command waits for another copy of the program that writes the register.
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

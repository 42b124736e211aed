#pragma once

#include "core/Calendar.h"
#include "core/Messages.h"
#include "mock/FixedClock.h"
#include "mock/MemorySettingsStore.h"
#include "register/PersonRegister.h"
#include "windows/AppContext.h"
#include "windows/MessagePresenter.h"
#include "windows/WindowNavigation.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class Form1;
class MainForm;
class QLineEdit;
class QPushButton;

// Records every message instead of showing it; `onShow` runs while the "box" is open.
class RecordingPresenter final : public MessagePresenter
{
public:
    void show(QWidget *parent, const Message &message) override;

    QList<Message> shown;
    QList<QPointer<QWidget>> parents;
    std::function<void(const Message &)> onShow;
};

// A fixed day, a Japanese short date format (yyyy/MM/dd), a register in memory and a
// recording message presenter: everything the windows take from outside. The windows open
// one another as in the program.
class WindowsFixture
{
public:
    static const QDate today; // 15 May 2024

    WindowsFixture();
    ~WindowsFixture();

    FixedClock clock{today};
    Calendar calendar{clock, QLocale(QLocale::Japanese, QLocale::Japan)};
    MemorySettingsStore store;
    PersonRegister people{store, calendar};
    RecordingPresenter messages;
    AppContext context{calendar, people, messages};
    WindowNavigation navigation{context};

    void addPerson(const QString &name, const QDate &born);
    QString storedName(int entry);
    QString storedBirth(int entry);

    // The program's windows that are open (closed ones may linger until their deletion).
    QList<Form1 *> setUpWindows() const;
    QList<MainForm *> chartWindows() const;
    Form1 *openSetUpWindow();
    // Opens the chart window through the set-up window, as a user does.
    MainForm *openChartWindow(const QString &name, const QDate &born);
};

// Shows the window, makes it active and waits until it is.
bool activate(QWidget *window);
// Destroys the windows that have closed.
void deleteClosedWindows();
// Sends a key to the widget with the focus, as a keyboard would.
void pressKey(Qt::Key key);
void typeInto(QLineEdit *field, const QString &text);
// Types any text, Japanese included, as key presses into the widget.
void typeText(QWidget *widget, const QString &text);
void click(QPushButton *button);
// Runs `act` inside the application's event loop, as the program does; true where its last
// window closed then, which ends the program. The windows closed are deleted.
bool endsTheProgram(const std::function<void()> &act);

template <class T> T *control(const QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    Q_ASSERT_X(found, "control", name);
    return found;
}

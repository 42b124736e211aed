#pragma once

#include "Layout.h"
#include "XDisplay.h"
#include "XTools.h"

#include <QByteArray>
#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

// The built program on a private display, and the steps a user takes with it that the
// end-to-end tests share. A step returns whether it went as expected; when it did not,
// why() says what happened instead.
class DesktopDriver
{
public:
    using Window = XTools::Window;

    // A busy two-core machine, a sanitizer build: every wait is for a condition, and long.
    static constexpr int waitMs = 20000;

    struct Launch
    {
        QStringList arguments;
        // The user's settings folder (XDG_CONFIG_HOME): the register is HTL2DB.conf in it.
        QString configDir;
        QString locale = QStringLiteral("C.UTF-8");
        // The date the program takes for today, if not the real one.
        QDate today;
        // More variables for the program: a desktop, a platform theme.
        QProcessEnvironment environment;
    };

    DesktopDriver() = default;
    ~DesktopDriver();
    DesktopDriver(const DesktopDriver &) = delete;
    DesktopDriver &operator=(const DesktopDriver &) = delete;

    // Checks that the X tools are there, empties this test's screenshot folder and starts
    // the display, with homeDir as the home folder of all that runs on it.
    bool startDisplay(const QString &homeDir);
    bool startProgram(const Launch &launch);
    // Kills the program if it still runs and waits until its windows are gone, so that
    // the next start does not find them.
    void stopProgram();
    QProcess &program() { return m_program; }
    // All the program wrote that was not read yet, its standard output first.
    QByteArray programOutput();

    XTools &x() { return *m_tools; }
    const QString &why() const { return m_why; }
    bool fail(const QString &why);

    // The managed window captioned so, and its client area on the screen.
    bool waitForWindow(const QString &caption, Window *window, QRect *client);
    bool waitForNoWindow(const QString &caption);
    // Keys go to the window that has the focus: waits for the window manager to give it.
    bool waitUntilActive(Window window, const QString &caption);
    // Waits until the chart window whose client area is `chartClient` shows the span whose
    // left edge lies `totalDay` days after the birth date.
    bool waitForChart(const QRect &chartClient, qint32 totalDay);
    // Waits for the message box and closes it with its one button, OK.
    bool closeMessage(const QString &caption);
    // Opens the set-up window's name box and picks the one entry of its list.
    bool pickTheOnlyPerson(Window setup, const QRect &setupClient);
    // Clicks into the field and replaces its text with this (ASCII only).
    void fill(const QRect &client, const Layout::Twips &field, const QString &text);
    // The same for a window's year, month and day fields.
    void fillDate(const QRect &client, const std::array<Layout::Twips, 3> &fields,
                  const QStringList &yearMonthDay);
    void fillDate(const QRect &client, const std::array<Layout::Twips, 3> &fields,
                  const QDate &date);
    // Offers the bytes on the clipboard, as a program a user copies from does (xclip, which
    // goes on serving them in the background), and waits until they can be pasted.
    bool putOnClipboard(const QByteArray &bytes);

    // For the test's cleanup after a failed step: keeps a screenshot named after the step
    // and prints it with what the program said. Returns the step's name.
    QString recordFailure();

private:
    static QString stepName();
    bool checkTools();
    // Why no window of the program can come any more: it has ended.
    std::optional<QString> programEnded();
    // Where the picture is a whole chart of a span that is neither `totalDay` nor the one
    // shown before, which span it is.
    std::optional<QString> otherSpanShown(const QImage &picture, qint32 totalDay) const;
    QProcessEnvironment environmentFor(const Launch &launch) const;
    void killProgram();

    QString m_shotDir;
    std::unique_ptr<XDisplay> m_display;
    std::unique_ptr<XTools> m_tools;
    QProcess m_program;
    std::optional<qint32> m_shownTotalDay; // the span the last waitForChart found
    QString m_why;
};

#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// A private X server (Xvfb, on a display number it picks itself) with the openbox window
// manager on it. Both end with this object.
class XDisplay
{
public:
    XDisplay() = default;
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    // Starts the server and the window manager and waits until both are ready. On failure
    // returns false with what went wrong in error.
    bool start(const QString &homeDir, QString *error);

    // ":N"
    QString name() const { return m_name; }
    // For every program run on this display: the display, a C.UTF-8 locale and a home
    // folder of its own, nothing from the desktop this runs under.
    QProcessEnvironment environment() const { return m_environment; }

private:
    bool startServer(QString *error);
    bool startWindowManager(QString *error);
    static void stop(QProcess &process);

    QProcess m_server;
    QProcess m_windowManager;
    QString m_name;
    QProcessEnvironment m_environment;
};

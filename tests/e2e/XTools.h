#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

// What the tests see of and do to a display, all through the X tools a user has:
// xprop and xwininfo to read windows, xdotool for real input (XTest), xclip for the
// clipboard and ImageMagick's import for the screen's pixels.
class XTools
{
public:
    using Window = quint32;

    explicit XTools(QProcessEnvironment environment) : m_environment(std::move(environment)) {}

    // The windows the window manager manages, in the order it lists them.
    QList<Window> clientWindows() const;
    // _NET_WM_NAME, which stays readable where WM_NAME is not (no Japanese locale).
    QString windowName(Window window) const;
    // The managed window whose caption is this, if there is one.
    std::optional<Window> findWindow(const QString &caption) const;
    // The client area on the screen: xwininfo's absolute position and size.
    std::optional<QRect> clientArea(Window window) const;
    std::optional<Window> activeWindow() const;
    // A mapped override-redirect window (a drop-down list) that belongs to this window.
    std::optional<Window> popupOf(Window window) const;

    void click(QPoint onScreen) const;
    // xdotool key names: "Return", "Escape", "ctrl+a".
    void key(const QString &keys) const;
    // ASCII only; other text goes through the clipboard.
    void type(const QString &text) const;

    // The whole screen, or a null image with the reason in error.
    QImage grabScreen(QString *error = nullptr) const;
    bool saveScreenshot(const QString &file) const;

    // Runs a tool on the display and returns its standard output; nullopt when it fails.
    std::optional<QByteArray> run(const QString &tool, const QStringList &arguments) const;
    QProcessEnvironment environment() const { return m_environment; }

private:
    void input(const QStringList &arguments) const;

    QProcessEnvironment m_environment;
};

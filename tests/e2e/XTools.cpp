#include "XTools.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

constexpr int toolTimeoutMs = 10000;

QString hex(XTools::Window window)
{
    return QStringLiteral("0x") + QString::number(window, 16);
}

QList<XTools::Window> windowIds(const QByteArray &text)
{
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    QList<XTools::Window> windows;
    for (const auto &match : id.globalMatch(QString::fromLatin1(text)))
        windows << match.captured().toUInt(nullptr, 16);
    return windows;
}

std::optional<int> field(const QString &text, const QString &label)
{
    const QRegularExpression line(QRegularExpression::escape(label) +
                                  QStringLiteral(":\\s*(-?\\d+)"));
    const auto match = line.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

} // namespace

std::optional<QByteArray> XTools::run(const QString &tool, const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(tool, arguments);
    if (!process.waitForFinished(toolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

QList<XTools::Window> XTools::clientWindows() const
{
    const auto out =
        run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
    return out ? windowIds(out->mid(out->indexOf('#') + 1)) : QList<Window>();
}

QString XTools::windowName(Window window) const
{
    const auto out =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), hex(window), QStringLiteral("-notype"),
                                      QStringLiteral("_NET_WM_NAME")});
    if (!out)
        return {};
    // _NET_WM_NAME = "text", with \" and \\ escaped
    const QString line = QString::fromUtf8(*out).trimmed();
    const qsizetype open = line.indexOf(QLatin1Char('"'));
    if (open < 0 || !line.endsWith(QLatin1Char('"')))
        return {};
    QString name = line.mid(open + 1, line.size() - open - 2);
    static const QRegularExpression escaped(QStringLiteral("\\\\(.)"));
    return name.replace(escaped, QStringLiteral("\\1"));
}

std::optional<XTools::Window> XTools::findWindow(const QString &caption) const
{
    for (Window window : clientWindows()) {
        if (windowName(window) == caption)
            return window;
    }
    return std::nullopt;
}

std::optional<QRect> XTools::clientArea(Window window) const
{
    const auto out = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), hex(window)});
    if (!out)
        return std::nullopt;
    const QString text = QString::fromUtf8(*out);
    const auto x = field(text, QStringLiteral("Absolute upper-left X"));
    const auto y = field(text, QStringLiteral("Absolute upper-left Y"));
    const auto width = field(text, QStringLiteral("Width"));
    const auto height = field(text, QStringLiteral("Height"));
    if (!x || !y || !width || !height)
        return std::nullopt;
    return QRect(*x, *y, *width, *height);
}

std::optional<XTools::Window> XTools::activeWindow() const
{
    const auto out = run(QStringLiteral("xprop"),
                         {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    if (!out)
        return std::nullopt;
    const QList<Window> ids = windowIds(out->mid(out->indexOf('#') + 1));
    if (ids.isEmpty() || ids.first() == 0)
        return std::nullopt;
    return ids.first();
}

std::optional<XTools::Window> XTools::popupOf(Window window) const
{
    const auto tree =
        run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    if (!tree)
        return std::nullopt;
    // The root window's own id comes first in the listing.
    const QList<Window> children = windowIds(tree->mid(tree->indexOf("children:")));
    for (Window child : children) {
        const auto info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), hex(child)});
        if (!info || !info->contains("IsViewable") ||
            !info->contains("Override Redirect State: yes"))
            continue;
        const auto owner = run(QStringLiteral("xprop"), {QStringLiteral("-id"), hex(child),
                                                         QStringLiteral("WM_TRANSIENT_FOR")});
        if (owner && windowIds(owner->mid(owner->indexOf('#') + 1)).contains(window))
            return child;
    }
    return std::nullopt;
}

void XTools::input(const QStringList &arguments) const
{
    // A lost click or key shows as a window that never appears: say where it went.
    if (!run(QStringLiteral("xdotool"), arguments))
        qWarning("xdotool %s failed", qPrintable(arguments.join(QLatin1Char(' '))));
}

void XTools::click(QPoint onScreen) const
{
    // No --sync: it waits for a pointer that is already there to move. The server takes
    // the move and the click in order anyway.
    input({QStringLiteral("mousemove"), QString::number(onScreen.x()),
           QString::number(onScreen.y()), QStringLiteral("click"), QStringLiteral("1")});
}

void XTools::key(const QString &keys) const
{
    input({QStringLiteral("key"), keys});
}

void XTools::type(const QString &text) const
{
    if (!text.isEmpty())
        input({QStringLiteral("type"), QStringLiteral("--"), text});
}

QImage XTools::grabScreen(QString *error) const
{
    // An uncompressed picture at 8 bits a channel: quick to write and to read.
    const auto out =
        run(QStringLiteral("import"),
            {QStringLiteral("-silent"), QStringLiteral("-window"), QStringLiteral("root"),
             QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("ppm:-")});
    QImage image;
    if (!out || !image.loadFromData(*out, "PPM")) {
        if (error)
            *error = QStringLiteral("import could not grab the screen");
        return {};
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

bool XTools::saveScreenshot(const QString &file) const
{
    return run(QStringLiteral("import"),
               {QStringLiteral("-silent"), QStringLiteral("-window"), QStringLiteral("root"), file})
        .has_value();
}

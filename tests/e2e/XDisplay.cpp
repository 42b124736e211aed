#include "XDisplay.h"

#include "Waiting.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int startTimeoutMs = 20000;

QProcessEnvironment cleanEnvironment(const QString &homeDir)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), homeDir);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), homeDir + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), homeDir + QStringLiteral("/.cache"));
    const QString runtime = homeDir + QStringLiteral("/.runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return environment;
}

} // namespace

XDisplay::~XDisplay()
{
    stop(m_windowManager);
    stop(m_server);
}

void XDisplay::stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

bool XDisplay::start(const QString &homeDir, QString *error)
{
    m_environment = cleanEnvironment(homeDir);
    return startServer(error) && startWindowManager(error);
}

bool XDisplay::startServer(QString *error)
{
    // -displayfd: the server takes the first free display number and writes it to its
    // standard output once it accepts connections; other X servers may run beside it.
    m_server.setProcessEnvironment(m_environment);
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server.waitForStarted(startTimeoutMs)) {
        *error = QStringLiteral("Xvfb did not start (%1); scripts/setup.sh installs it")
                     .arg(m_server.errorString());
        return false;
    }
    QByteArray out;
    const bool numbered = Waiting::until(startTimeoutMs, [&] {
        m_server.waitForReadyRead(50);
        out += m_server.readAllStandardOutput();
        return out.contains('\n') || m_server.state() == QProcess::NotRunning;
    });
    bool isNumber = false;
    const int number = out.trimmed().toInt(&isNumber);
    if (!numbered || !isNumber) {
        *error = QStringLiteral("Xvfb gave no display number: %1")
                     .arg(QString::fromLocal8Bit(m_server.readAllStandardError()));
        return false;
    }
    m_name = QStringLiteral(":%1").arg(number);
    m_environment.insert(QStringLiteral("DISPLAY"), m_name);
    return true;
}

bool XDisplay::startWindowManager(QString *error)
{
    // openbox names its check window on the root window early in its start, before it
    // handles requests to show a window; a window shown in that moment was seen to stay
    // unmapped for good. The command it runs once it has started marks the moment instead.
    const QString started = QDir(m_environment.value(QStringLiteral("HOME")))
                                .filePath(QStringLiteral(".openbox-started"));
    QFile::remove(started);
    m_windowManager.setProcessEnvironment(m_environment);
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.start(QStringLiteral("openbox"),
                          {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                           QStringLiteral("touch '%1'").arg(started)});
    if (!m_windowManager.waitForStarted(startTimeoutMs)) {
        *error = QStringLiteral("openbox did not start (%1); scripts/setup.sh installs it")
                     .arg(m_windowManager.errorString());
        return false;
    }
    const bool managing = Waiting::until(startTimeoutMs, [&] {
        return QFile::exists(started) || m_windowManager.state() == QProcess::NotRunning;
    });
    if (!managing || m_windowManager.state() == QProcess::NotRunning) {
        *error = QStringLiteral("openbox did not take over display %1").arg(m_name);
        return false;
    }
    return true;
}

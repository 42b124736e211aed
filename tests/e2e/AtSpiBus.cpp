#include "AtSpiBus.h"

#include "Waiting.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

constexpr int startTimeoutMs = 20000;

const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");

} // namespace

AtSpiBus::~AtSpiBus()
{
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
    if (m_daemon.state() != QProcess::NotRunning) {
        // The accessibility bus and its registry end with the session bus they came from.
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
}

bool AtSpiBus::start(const QProcessEnvironment &display, QString *error)
{
    m_daemon.setProcessEnvironment(display);
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    QByteArray out;
    Waiting::until(startTimeoutMs, [&] {
        m_daemon.waitForReadyRead(50);
        out += m_daemon.readAllStandardOutput();
        return out.contains('\n') || m_daemon.state() == QProcess::NotRunning;
    });
    m_sessionAddress = QString::fromUtf8(out).trimmed();
    if (m_sessionAddress.isEmpty()) {
        *error = QStringLiteral("dbus-daemon gave no address (%1); scripts/setup.sh installs it")
                     .arg(m_daemon.errorString());
        return false;
    }
    const QDBusConnection session =
        QDBusConnection::connectToBus(m_sessionAddress, QStringLiteral("e2e-session"));
    // Asking for the accessibility bus starts it (at-spi-bus-launcher), as a screen reader does.
    const QDBusMessage reply =
        session.call(QDBusMessage::createMethodCall(
                         QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                         QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
                     QDBus::Block, startTimeoutMs);
    QDBusConnection::disconnectFromBus(QStringLiteral("e2e-session"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        *error = QStringLiteral("no accessibility bus (%1); scripts/setup.sh installs at-spi2-core")
                     .arg(reply.errorMessage());
        return false;
    }
    m_connectionName = QStringLiteral("e2e-atspi");
    QDBusConnection bus =
        QDBusConnection::connectToBus(reply.arguments().first().toString(), m_connectionName);
    if (!bus.isConnected()) {
        *error =
            QStringLiteral("cannot connect to the accessibility bus: ") + bus.lastError().message();
        return false;
    }
    bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                QStringLiteral("StateChanged"), this, SLOT(stateChanged(QDBusMessage)));
    // A program sends the focus changes only while some listener has asked for them.
    const QDBusMessage registered = call(
        {QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry")},
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"),
        {QStringLiteral("object:state-changed:focused"), QStringList(), QString()});
    if (registered.type() != QDBusMessage::ReplyMessage) {
        *error = QStringLiteral("the registry took no listener: ") + registered.errorMessage();
        return false;
    }
    return true;
}

QProcessEnvironment AtSpiBus::programEnvironment(bool screenReader) const
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sessionAddress);
    // What a running screen reader would have switched on.
    if (screenReader)
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return environment;
}

void AtSpiBus::stateChanged(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() >= 2 && arguments.at(0).toString() == QLatin1String("focused") &&
        arguments.at(1).toInt() == 1)
        m_focused = Object{message.service(), message.path()};
}

QDBusMessage AtSpiBus::call(const Object &object, const QString &interface, const QString &method,
                            const QVariantList &arguments) const
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(object.service, object.path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection(m_connectionName).call(message, QDBus::Block, startTimeoutMs);
}

std::optional<QString> AtSpiBus::roleName(const Object &object) const
{
    const QDBusMessage reply = call(object, accessible, QStringLiteral("GetRoleName"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().first().toString();
}

std::optional<QString> AtSpiBus::name(const Object &object) const
{
    const QDBusMessage reply = call(object, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {accessible, QStringLiteral("Name")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().first().value<QDBusVariant>().variant().toString();
}

namespace {

// An (so) structure: the bus name and the path of an accessible object.
std::pair<QString, QString> readObject(const QDBusArgument &argument)
{
    QString service;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> service >> path;
    argument.endStructure();
    return {service, path.path()};
}

} // namespace

std::optional<AtSpiBus::Object> AtSpiBus::parent(const Object &object) const
{
    const QDBusMessage reply = call(object, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {accessible, QStringLiteral("Parent")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QDBusVariant variant = reply.arguments().first().value<QDBusVariant>();
    const auto [service, path] = readObject(variant.variant().value<QDBusArgument>());
    return Object{service, path};
}

QList<AtSpiBus::Object> AtSpiBus::children(const Object &object) const
{
    const QDBusMessage reply = call(object, accessible, QStringLiteral("GetChildren"));
    QList<Object> found;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    const QDBusArgument array = reply.arguments().first().value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        const auto [service, path] = readObject(array);
        found << Object{service, path};
    }
    array.endArray();
    return found;
}

std::optional<QStringList> AtSpiBus::focusedMenuItems(int timeoutMs)
{
    std::optional<Object> menu;
    Waiting::until(timeoutMs, [&] {
        if (!m_focused || roleName(*m_focused) != QLatin1String("menu item"))
            return false;
        return (menu = parent(*m_focused)).has_value();
    });
    if (!menu)
        return std::nullopt;
    QStringList names;
    for (const Object &item : children(*menu))
        names << name(item).value_or(QString());
    return names;
}

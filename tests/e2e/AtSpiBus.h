#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

// What a screen reader hears of the programs on a display: a session bus of its own, the
// accessibility (AT-SPI) bus it leads to, and the objects that take the focus there.
class AtSpiBus : public QObject
{
    Q_OBJECT

public:
    AtSpiBus() = default;
    ~AtSpiBus() override;

    // Starts the session bus in the display's environment, reaches the accessibility bus
    // and listens for focus changes. On failure returns false with the reason in error.
    bool start(const QProcessEnvironment &display, QString *error);
    // What a program of the display needs to find the session bus, as on a desktop; with
    // `screenReader`, also to speak on the accessibility bus, as it would under a screen
    // reader.
    QProcessEnvironment programEnvironment(bool screenReader) const;

    // Forgets the objects that took the focus so far.
    void forgetFocus() { m_focused.reset(); }
    // The names of the items of the menu whose item took the focus last, once one has;
    // nullopt when none did within the time.
    std::optional<QStringList> focusedMenuItems(int timeoutMs);

private slots:
    void stateChanged(const QDBusMessage &message);

private:
    struct Object
    {
        QString service;
        QString path;
    };
    std::optional<QString> roleName(const Object &object) const;
    std::optional<QString> name(const Object &object) const;
    std::optional<Object> parent(const Object &object) const;
    QList<Object> children(const Object &object) const;
    QDBusMessage call(const Object &object, const QString &interface, const QString &method,
                      const QVariantList &arguments = {}) const;

    QProcess m_daemon;
    QString m_sessionAddress;
    QString m_connectionName;
    std::optional<Object> m_focused;
};

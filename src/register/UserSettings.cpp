#include "register/UserSettings.h"

#include <QDir>
#include <QStandardPaths>

namespace {

const QString application = QStringLiteral("HTL2DB");

} // namespace

// Where QSettings keeps the organisation "HTL2DB" of this user, worked out as it does:
// asking a QSettings for its file name would have it read the file, and block there for
// ever where that is a FIFO.
QString userSettingsPath()
{
#ifdef Q_OS_DARWIN
    // QSettings' INI files here: $XDG_CONFIG_HOME or ~/.config, not the standard paths.
    const QString config = qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")
                               ? QDir::homePath() + QStringLiteral("/.config")
                               : qEnvironmentVariable("XDG_CONFIG_HOME");
    return config + QLatin1Char('/') + application + QStringLiteral(".ini");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + application + QStringLiteral(".conf");
#endif
}

std::unique_ptr<SettingsFileStore> openUserSettingsStore(LockWait wait)
{
    return openSettingsFile(userSettingsPath(), std::move(wait));
}

std::unique_ptr<SettingsFileStore> openSettingsFile(const QString &filePath, LockWait wait)
{
    return std::make_unique<SettingsFileStore>(filePath, std::move(wait));
}

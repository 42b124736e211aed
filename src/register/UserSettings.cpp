#include "register/UserSettings.h"

#include "core/Platform.h"

QString userSettingsPath()
{
    return Platform::userSettingsFile(QStringLiteral("HTL2DB"));
}

std::unique_ptr<SettingsFileStore> openUserSettingsStore(LockWait wait)
{
    return openSettingsFile(userSettingsPath(), std::move(wait));
}

std::unique_ptr<SettingsFileStore> openSettingsFile(const QString &filePath, LockWait wait)
{
    return std::make_unique<SettingsFileStore>(filePath, std::move(wait));
}

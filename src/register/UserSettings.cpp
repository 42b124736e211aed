#include "register/UserSettings.h"

#include "core/Platform.h"

std::unique_ptr<SettingsFileStore> openUserSettingsStore(LockWait wait)
{
    return openSettingsFile(Platform::userSettingsFile(QStringLiteral("HTL2DB")), std::move(wait));
}

std::unique_ptr<SettingsFileStore> openSettingsFile(const QString &filePath, LockWait wait)
{
    return std::make_unique<SettingsFileStore>(filePath, std::move(wait));
}

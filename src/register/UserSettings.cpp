#include "register/UserSettings.h"

#include "register/SettingsFileStore.h"

#include <QSettings>

namespace {

const QString application = QStringLiteral("HTL2DB");

#ifdef Q_OS_DARWIN
constexpr QSettings::Format userFormat = QSettings::IniFormat;
#else
constexpr QSettings::Format userFormat = QSettings::NativeFormat; // an INI file here
#endif

} // namespace

std::unique_ptr<SettingsStore> openUserSettingsStore()
{
    // Where QSettings keeps the organisation "HTL2DB" of this user.
    const QString path = QSettings(userFormat, QSettings::UserScope, application).fileName();
    return openSettingsFile(path);
}

std::unique_ptr<SettingsStore> openSettingsFile(const QString &filePath)
{
    return std::make_unique<SettingsFileStore>(filePath, application);
}

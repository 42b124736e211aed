#include "register/UserSettings.h"

#include "register/SettingsFileStore.h"

#include <QSettings>

namespace {
const QString application = QStringLiteral("HTL2DB");
}

std::unique_ptr<SettingsStore> openUserSettingsStore()
{
    // Where QSettings keeps the organisation "HTL2DB" of this user: on Linux
    // $XDG_CONFIG_HOME/HTL2DB.conf. Elsewhere the same file format in the user's
    // settings folder, so the file safeguards hold there too.
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    const QSettings::Format format = QSettings::IniFormat;
#else
    const QSettings::Format format = QSettings::NativeFormat;
#endif
    const QString path = QSettings(format, QSettings::UserScope, application).fileName();
    return openSettingsFile(path);
}

std::unique_ptr<SettingsStore> openSettingsFile(const QString &filePath)
{
    return std::make_unique<SettingsFileStore>(filePath, application);
}

#pragma once

#include "register/SettingsStore.h"

#include <QString>
#include <memory>

// The register's store in the user's own settings under the application "HTL2DB":
// ~/.config/HTL2DB.conf on Linux, the per-user registry on Windows, the user's
// preferences on macOS.
std::unique_ptr<SettingsStore> openUserSettingsStore();
// The same store kept in the given file instead (portable installs, tests).
std::unique_ptr<SettingsStore> openSettingsFile(const QString &filePath);

#pragma once

#include "register/SettingsFileStore.h"

#include <QString>
#include <memory>

// The register's store in the user's own settings under the application "HTL2DB", always
// an INI file (the store's safeguards are written for one): on Linux and other Unix
// systems QSettings' native file, $XDG_CONFIG_HOME/HTL2DB.conf (~/.config/HTL2DB.conf by
// default); on Windows and macOS, whose native stores are not files of this kind, the INI file
// QSettings keeps there: %APPDATA%\HTL2DB.ini, ~/.config/HTL2DB.ini. `wait` is what a write
// does while another copy of the program holds the file.
std::unique_ptr<SettingsFileStore> openUserSettingsStore(LockWait wait = {});
// The file openUserSettingsStore() keeps the register in.
QString userSettingsPath();
// The same store kept in the given file instead (portable installs, tests).
std::unique_ptr<SettingsFileStore> openSettingsFile(const QString &filePath, LockWait wait = {});

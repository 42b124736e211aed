#pragma once

class QCoreApplication;

namespace QtTranslation {

// Installs Qt's own Japanese texts (the line edits' menus, the file and print dialogs)
// into the application, since the whole interface is Japanese whatever the user's locale.
// Returns false, leaving Qt's English, where the translation is not installed.
bool install(QCoreApplication &application);

} // namespace QtTranslation

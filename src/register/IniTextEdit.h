#pragma once

#include "register/SettingsStore.h"

#include <QByteArray>
#include <QList>
#include <optional>

// Stores texts by editing the lines of a settings file in QSettings' INI format directly,
// without reading and writing the whole file through QSettings: a changed key gets a new
// line in its place, a new key a line at the end of its section. The text is written so
// that QSettings reads it back exactly as given.
//
// Only for files known to read back cleanly (each line one entry, no comments, no
// section given twice). Gives nothing where it cannot be sure, and QSettings must write.
namespace IniTextEdit {

std::optional<QByteArray> apply(const QByteArray &ini, const QList<SettingsWrite> &writes);

// The text as a quoted INI value; nothing where it holds characters this does not write.
std::optional<QByteArray> quotedValue(const QString &text);

} // namespace IniTextEdit

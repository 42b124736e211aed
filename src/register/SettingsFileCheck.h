#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

// Tells whether a settings file would come back different after QSettings had read and
// written it again: QSettings drops what it cannot read, replaces bytes that are not UTF-8
// and rewrites values it reads as something other than text.
namespace SettingsFileCheck {

// Why `raw`, the bytes of an existing file that `parsed` has read, would not survive a
// rewrite; empty where it would.
QString damage(const QByteArray &raw, const QSettings &parsed);

} // namespace SettingsFileCheck

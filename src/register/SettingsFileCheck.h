#pragma once

#include <QByteArray>
#include <QString>

// Tells whether a settings file is in the plain form QSettings writes: one entry a line,
// sections closed, no comments, UTF-8, every value plain text, no key given twice. Anything
// else (a damaged file, or one edited by hand) would not survive QSettings' rewrite
// unchanged: it drops what it cannot read, replaces bytes that are not UTF-8, swallows the
// lines after a stray quote, rewrites values it reads as lists or typed values and keeps
// only one value of a repeated key.
namespace SettingsFileCheck {

// Why the bytes of an existing file are not in that form; empty where they are.
QString damage(const QByteArray &raw);

} // namespace SettingsFileCheck

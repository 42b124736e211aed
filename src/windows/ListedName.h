#pragma once

#include <QString>

// A name as the set-up window's list shows it. Names of any length can be stored (or
// edited into the file by hand); the list cuts a long one short, so that laying out the
// list and the name box stays as quick as for any other name.
namespace ListedName {

// Longer names are shown as their first characters (at most this many, up to a whole
// character as the user sees it) and "…".
constexpr qsizetype maxLength = 256;

QString of(const QString &name);

} // namespace ListedName

#pragma once

#include "core/CalendarDate.h"

#include <QString>
#include <QtGlobal>

// The three values the windows hand each other, one instance for the whole run.
namespace Module1 {

inline QString PersonName;
inline CalendarDate BirthDate;
inline qint32 JumpDay = 0;

} // namespace Module1

#pragma once

#include "core/CalendarDate.h"

#include <QString>
#include <QtGlobal>

// State the windows share for the whole run: the person shown and the jump dialog's result.
namespace Module1 {

inline QString PersonName;
inline CalendarDate BirthDate;
inline qint32 JumpDay = 0;

} // namespace Module1

#pragma once

#include "core/Calendar.h"
#include "register/SettingsStore.h"

#include <QStringList>
#include <optional>

// The list of people and their birth dates, kept in the settings store of the application
// "HTL2DB", sections "Name" and "Born", keys "0", "1", ... It keeps nothing of its own: every
// call goes to the store.
class PersonRegister
{
public:
    static constexpr int maxEntries = 32767; // entries 0..32766, the name list's 16-bit count

    PersonRegister(SettingsStore &store, const Calendar &calendar);

    // Names of entries 0, 1, 2, ... up to the first missing key, at most maxEntries of
    // them (the list holds no more).
    QStringList ReadNames() const;
    // Fails where the stored text names no date.
    std::optional<CalendarDate> ReadBirthDate(qint16 entry) const;
    // Writes the name, then the birth date, under the first key that the list does not reach
    // as the file holds it at the time of the write (a key whose name reads as missing ends
    // the list), both in one write where the store can, so that neither is stored without the
    // other: where another copy of the program has added someone, or the file was replaced by
    // a shorter one, since the list was read, the new person still comes last in the next
    // reading. False when nothing could be stored, the register is full (entry 32766 is the
    // last) or the name is the text that marks a missing name ("sdflbmhblrthblbnlg",
    // exactly); nothing is written then. Birth dates are stored as "yyyy/MM/dd" under every
    // locale.
    bool AddPerson(const QString &name, const CalendarDate &birthDate);
    // Rewrites only the birth date of `entry`. False, and nothing written, for an entry
    // the list cannot have (outside 0..32766).
    bool UpdateBirthDate(qint16 entry, const CalendarDate &birthDate);

private:
    SettingsStore &m_store;
    const Calendar &m_calendar;
};

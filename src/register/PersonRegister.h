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
    // Stores the name and the birth date in one write, under the first key the list does not
    // reach as the store holds it then: the new person comes last in the next reading, after
    // anyone another copy of the program added meanwhile, or after the last of a shorter file
    // copied back. False, and nothing written, where nothing could be stored, the register is
    // full (entry 32766 is the last) or the name is the text that marks a missing one
    // ("sdflbmhblrthblbnlg", exactly). Birth dates are stored as "yyyy/MM/dd" under every
    // locale.
    bool AddPerson(const QString &name, const CalendarDate &birthDate);
    // Rewrites only the birth date of `entry`. False, and nothing written, for an entry
    // the list cannot have (outside 0..32766).
    bool UpdateBirthDate(qint16 entry, const CalendarDate &birthDate);

private:
    SettingsStore &m_store;
    const Calendar &m_calendar;
};

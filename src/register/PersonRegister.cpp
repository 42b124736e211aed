#include "register/PersonRegister.h"

namespace {

const QString application = QStringLiteral("HTL2DB");
const QString nameSection = QStringLiteral("Name");
const QString bornSection = QStringLiteral("Born");
// Handed to the store as the default of a name: getting it back means the key is missing.
const QString missingName = QStringLiteral("sdflbmhblrthblbnlg");
const QString defaultBirthDate = QStringLiteral("1981/10/9");

QString keyOf(int entry)
{
    return QString::number(entry);
}

// One form under every locale: the user's short format ("2/3/1980") would read as another
// day, or as none, once the desktop's language changes. This is the form the Japanese
// short format writes, so the files written under it stay as they are, and DateFromText
// reads it under any locale.
QString storedDate(const CalendarDate &date)
{
    return QStringLiteral("%1/%2/%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace

PersonRegister::PersonRegister(SettingsStore &store, const Calendar &calendar)
    : m_store(store), m_calendar(calendar)
{
    // A name is stored with its birth date: names without any birth date mean the birth
    // dates were lost.
    m_store.setCompanionSection(application, nameSection, bornSection);
}

QStringList PersonRegister::ReadNames() const
{
    // The name list cannot hold more entries than this.
    return m_store.readNumberedValues(application, nameSection, missingName, maxEntries);
}

std::optional<CalendarDate> PersonRegister::ReadBirthDate(qint16 entry) const
{
    if (entry < 0)
        return std::nullopt;
    return m_calendar.DateFromText(
        m_store.ReadValue(application, bornSection, keyOf(entry), defaultBirthDate));
}

bool PersonRegister::AddPerson(int entry, const QString &name, const CalendarDate &birthDate)
{
    // Stored, that name would read as the end of the list.
    if (entry < 0 || entry >= maxEntries || name == missingName)
        return false;
    const QString born = storedDate(birthDate);
    return m_store.withExclusiveAccess([&] {
        // Another copy of the program may have stored someone under this key since the
        // list was read: that person must stay, so the new one takes the next free key.
        int key = entry;
        while (key < maxEntries && isTaken(key))
            ++key;
        if (key >= maxEntries)
            return false;
        return m_store.writeValues(
            application, {{nameSection, keyOf(key), name}, {bornSection, keyOf(key), born}});
    });
}

bool PersonRegister::isTaken(int entry) const
{
    // Taken as the list reads it: a key holding the missing-name text reads as missing,
    // so a person written past it would never be listed.
    return m_store.ReadValue(application, nameSection, keyOf(entry), missingName) != missingName;
}

bool PersonRegister::UpdateBirthDate(qint16 entry, const CalendarDate &birthDate)
{
    if (entry < 0 || entry >= maxEntries)
        return false;
    return m_store.WriteValue(application, bornSection, keyOf(entry), storedDate(birthDate));
}

void PersonRegister::setWaitStep(std::function<void()> step)
{
    m_store.setWaitStep(std::move(step));
}

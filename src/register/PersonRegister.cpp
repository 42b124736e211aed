#include "register/PersonRegister.h"

namespace {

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

// Names of entries 0, 1, 2, ... up to the first missing key; the name list holds no more
// than maxEntries.
QStringList namesIn(const StoredTexts &stored)
{
    QStringList names;
    for (int entry = 0; entry < PersonRegister::maxEntries; ++entry) {
        QString name = stored.value(nameSection, keyOf(entry), missingName);
        if (name == missingName)
            break;
        names.append(std::move(name));
    }
    return names;
}

} // namespace

PersonRegister::PersonRegister(SettingsStore &store, const Calendar &calendar)
    : m_store(store), m_calendar(calendar)
{}

QStringList PersonRegister::ReadNames() const
{
    return namesIn(*m_store.read());
}

std::optional<CalendarDate> PersonRegister::ReadBirthDate(qint16 entry) const
{
    if (entry < 0)
        return std::nullopt;
    return m_calendar.DateFromText(
        m_store.read()->value(bornSection, keyOf(entry), defaultBirthDate));
}

bool PersonRegister::AddPerson(const QString &name, const CalendarDate &birthDate)
{
    // Stored, that name would read as the end of the list.
    if (name == missingName)
        return false;
    const QString born = storedDate(birthDate);
    return m_store.write([&](const StoredTexts &stored) -> QList<SettingsWrite> {
        const qsizetype key = namesIn(stored).size();
        if (key >= maxEntries)
            return {};
        return {{nameSection, keyOf(int(key)), name}, {bornSection, keyOf(int(key)), born}};
    });
}

bool PersonRegister::UpdateBirthDate(qint16 entry, const CalendarDate &birthDate)
{
    if (entry < 0 || entry >= maxEntries)
        return false;
    return m_store.write({{bornSection, keyOf(entry), storedDate(birthDate)}});
}

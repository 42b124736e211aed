#include "register/MemorySettingsStore.h"

QString MemorySettingsStore::path(const QString &application, const QString &section,
                                  const QString &key)
{
    return application + QChar(0) + section + QChar(0) + key;
}

QString MemorySettingsStore::ReadValue(const QString &application, const QString &section,
                                       const QString &key, const QString &defaultText)
{
    return m_values.value(path(application, section, key), defaultText);
}

bool MemorySettingsStore::WriteValue(const QString &application, const QString &section,
                                     const QString &key, const QString &text)
{
    if (m_failWrites)
        return false;
    ++m_writeCount;
    m_values.insert(path(application, section, key), text);
    return true;
}

bool MemorySettingsStore::contains(const QString &application, const QString &section,
                                   const QString &key) const
{
    return m_values.contains(path(application, section, key));
}

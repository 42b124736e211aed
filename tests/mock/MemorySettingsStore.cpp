#include "mock/MemorySettingsStore.h"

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
    if (nextWriteFails())
        return false;
    m_writeOrder.append(section + QLatin1Char('/') + key);
    m_values.insert(path(application, section, key), text);
    return true;
}

bool MemorySettingsStore::nextWriteFails()
{
    if (m_writesUntilFailure > 0 && --m_writesUntilFailure == 0)
        return true;
    return m_failWrites;
}

bool MemorySettingsStore::contains(const QString &application, const QString &section,
                                   const QString &key) const
{
    return m_values.contains(path(application, section, key));
}

#include "mock/MemorySettingsStore.h"

namespace {

QString path(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

class MemoryTexts final : public StoredTexts
{
public:
    explicit MemoryTexts(QHash<QString, QString> values) : m_values(std::move(values)) {}
    QString value(const QString &section, const QString &key,
                  const QString &defaultText) const override
    {
        return m_values.value(path(section, key), defaultText);
    }

private:
    QHash<QString, QString> m_values;
};

} // namespace

std::unique_ptr<const StoredTexts> MemorySettingsStore::read()
{
    return std::make_unique<MemoryTexts>(m_values);
}

bool MemorySettingsStore::write(const Change &change)
{
    const QList<SettingsWrite> writes = change(MemoryTexts(m_values));
    for (const SettingsWrite &write : writes) {
        if (nextWriteFails())
            return false;
        m_writeOrder.append(path(write.section, write.key));
        m_values.insert(path(write.section, write.key), write.text);
    }
    return !writes.isEmpty();
}

bool MemorySettingsStore::nextWriteFails()
{
    if (m_writesUntilFailure > 0 && --m_writesUntilFailure == 0)
        return true;
    return m_failWrites;
}

bool MemorySettingsStore::contains(const QString &section, const QString &key) const
{
    return m_values.contains(path(section, key));
}

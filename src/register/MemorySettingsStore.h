#pragma once

#include "register/SettingsStore.h"

#include <QHash>

// A store that lives in memory only: for tests, and as a stand-in where no file is wanted.
class MemorySettingsStore final : public SettingsStore
{
public:
    QString ReadValue(const QString &application, const QString &section, const QString &key,
                      const QString &defaultText) override;
    bool WriteValue(const QString &application, const QString &section, const QString &key,
                    const QString &text) override;

    // Makes every following write fail, as a full disk would.
    void setFailWrites(bool fail) { m_failWrites = fail; }
    int writeCount() const { return m_writeCount; }
    bool contains(const QString &application, const QString &section, const QString &key) const;

private:
    static QString path(const QString &application, const QString &section, const QString &key);
    QHash<QString, QString> m_values;
    bool m_failWrites = false;
    int m_writeCount = 0;
};

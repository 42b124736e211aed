#pragma once

#include "register/SettingsStore.h"

#include <QHash>
#include <QStringList>

// A store that lives in memory only, with switches that make its writes fail.
class MemorySettingsStore final : public SettingsStore
{
public:
    QString ReadValue(const QString &application, const QString &section, const QString &key,
                      const QString &defaultText) override;
    bool WriteValue(const QString &application, const QString &section, const QString &key,
                    const QString &text) override;

    // Makes every following write fail, as a full disk would.
    void setFailWrites(bool fail) { m_failWrites = fail; }
    // Makes only the nth write from now on fail (1: the next one); the others succeed.
    void failOnlyWrite(int nth) { m_writesUntilFailure = nth; }
    // The writes that succeeded.
    int writeCount() const { return int(m_writeOrder.size()); }
    // "section/key" of each write that succeeded, in the order written.
    QStringList writeOrder() const { return m_writeOrder; }
    bool contains(const QString &application, const QString &section, const QString &key) const;

private:
    static QString path(const QString &application, const QString &section, const QString &key);
    bool nextWriteFails();

    QHash<QString, QString> m_values;
    QStringList m_writeOrder;
    bool m_failWrites = false;
    int m_writesUntilFailure = 0; // 0: no single write is set to fail
};

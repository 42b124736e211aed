#pragma once

#include "register/SettingsStore.h"

#include <QHash>
#include <QStringList>

// A store that lives in memory only, with switches that make its writes fail. It stores the
// texts of a write one by one, and stops at the first that fails.
class MemorySettingsStore final : public SettingsStore
{
public:
    std::unique_ptr<const StoredTexts> read() override;
    using SettingsStore::write;
    bool write(const Change &change) override;

    // Makes every following write fail, as a full disk would.
    void setFailWrites(bool fail) { m_failWrites = fail; }
    // Makes only the nth text written from now on fail (1: the next one); the others succeed.
    void failOnlyWrite(int nth) { m_writesUntilFailure = nth; }
    // The texts written that succeeded.
    int writeCount() const { return int(m_writeOrder.size()); }
    // "section/key" of each text written that succeeded, in the order written.
    QStringList writeOrder() const { return m_writeOrder; }
    bool contains(const QString &section, const QString &key) const;

private:
    bool nextWriteFails();

    QHash<QString, QString> m_values; // by "section/key"
    QStringList m_writeOrder;
    bool m_failWrites = false;
    int m_writesUntilFailure = 0; // 0: no single write is set to fail
};

#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// One text to store.
struct SettingsWrite
{
    QString section;
    QString key;
    QString text;
};

// A snapshot of a store's texts, taken by one read.
class StoredTexts
{
public:
    virtual ~StoredTexts() = default;
    // The text under the section's key, or `defaultText` where there is none.
    virtual QString value(const QString &section, const QString &key,
                          const QString &defaultText) const = 0;
};

// A per-user store of texts addressed by section and key, for one application. It caches
// nothing: each read and each write sees the store as it is then.
class SettingsStore
{
public:
    using Change = std::function<QList<SettingsWrite>(const StoredTexts &stored)>;

    virtual ~SettingsStore() = default;

    // The store as it is now, read once however many texts are taken from it.
    virtual std::unique_ptr<const StoredTexts> read() = 0;
    // Stores, in this order, the texts that `change` gives for the store as it is now, with
    // no other copy of the program writing in between. True once all of them have reached the
    // disk; a store that can stores all or none. False, and nothing written, where `change`
    // gives nothing.
    virtual bool write(const Change &change) = 0;

    bool write(const QList<SettingsWrite> &writes)
    {
        return write([&writes](const StoredTexts &) { return writes; });
    }
};

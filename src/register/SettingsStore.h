#pragma once

#include <QList>
#include <QString>
#include <functional>

// One text to store, for writeValues.
struct SettingsWrite
{
    QString section;
    QString key;
    QString text;
};

// A per-user store of text values addressed by application, section and key.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // The stored text, or `defaultText` where the key, section or application is missing.
    virtual QString ReadValue(const QString &application, const QString &section,
                              const QString &key, const QString &defaultText) = 0;
    // Stores the text; true only once it has reached the disk.
    virtual bool WriteValue(const QString &application, const QString &section, const QString &key,
                            const QString &text) = 0;

    // Runs `steps` so that no other process writes the store in between: reads inside
    // see the store as it is on disk now. False when the lock could not be had or
    // `steps` returned false.
    virtual bool withExclusiveAccess(const std::function<bool()> &steps) { return steps(); }

    // Stores the texts in order; true only once all of them have reached the disk. A store
    // that can should store all or none; this one stops at the first failure.
    virtual bool writeValues(const QString &application, const QList<SettingsWrite> &writes)
    {
        for (const SettingsWrite &write : writes) {
            if (!WriteValue(application, write.section, write.key, write.text))
                return false;
        }
        return true;
    }
};

#pragma once

#include <QString>
#include <functional>

// A per-user store of text values addressed by application, section and key.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // The stored text, or `defaultText` where the key, section or application is missing.
    virtual QString ReadValue(const QString &application, const QString &section,
                              const QString &key, const QString &defaultText) = 0;
    // Stores the text; true only once it has reached the disk.
    virtual bool WriteValue(const QString &application, const QString &section,
                            const QString &key, const QString &text) = 0;

    // Runs `steps` so that no other process writes the store in between: reads inside
    // see the store as it is on disk now. False when the lock could not be had or
    // `steps` returned false.
    virtual bool withExclusiveAccess(const std::function<bool()> &steps) { return steps(); }
};

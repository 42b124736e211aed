#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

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
    // ReadValue's texts of the keys "0", "1", "2", ... in turn, up to the first that is
    // `stopText` (which a missing key gives), at most `limit` of them. A store that can
    // reads them in one look.
    virtual QStringList readNumberedValues(const QString &application, const QString &section,
                                           const QString &stopText, int limit)
    {
        QStringList texts;
        for (int key = 0; key < limit; ++key) {
            QString text = ReadValue(application, section, QString::number(key), stopText);
            if (text == stopText)
                break;
            texts.append(std::move(text));
        }
        return texts;
    }
    // Stores the text; true only once it has reached the disk.
    virtual bool WriteValue(const QString &application, const QString &section, const QString &key,
                            const QString &text) = 0;

    // Runs `steps` so that no other process writes the store in between: reads inside
    // see the store as it is on disk now. False when the lock could not be had or
    // `steps` returned false.
    virtual bool withExclusiveAccess(const std::function<bool()> &steps) { return steps(); }

    // Called again and again while a write waits for another process to let go of the
    // store, so that the caller can keep its windows alive; an empty function for none.
    virtual void setWaitStep(std::function<void()> step) { Q_UNUSED(step) }

    // Tells the store that `section` never holds entries without `companion` holding some
    // (the two are written together): a store that guards against damage takes a version
    // with entries in the first and none in the second for one that lost part of its data.
    virtual void setCompanionSection(const QString &application, const QString &section,
                                     const QString &companion)
    {
        Q_UNUSED(application)
        Q_UNUSED(section)
        Q_UNUSED(companion)
    }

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

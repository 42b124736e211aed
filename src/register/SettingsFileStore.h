#pragma once

#include "register/SettingsStore.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSettings>
#include <memory>
#include <optional>

class IniText;
class QSaveFile;

// The store kept in one settings file of QSettings' own format (on Linux the native one)
// for a single application.
//
// Nothing stored is ever lost:
// - every write replaces the file as a whole (QSaveFile) and counts only once the new
//   version has reached the disk; a failed write leaves the file and this object as they
//   were (QSettings itself would keep a failed value and save it with the next write, so it
//   never writes the file);
// - writes from several processes are serialised by a lock on "<file>.writer-lock", and
//   each write starts from the file as it is then;
// - a file that would not survive QSettings' rewrite unchanged (damaged or edited by hand),
//   or that has entries in a section but none in its companion (setCompanionSection), is
//   first copied aside as "<file>.damaged-<date-time>".
// A file given as a link is written where the link points, so that the link stays.
//
// Only a regular file of a register's size (or none yet) is used: a FIFO, a device, a
// folder or a file over 64 MiB reads as an empty register and takes no write, and nothing
// is created or replaced at its path or beside it (QSettings would block on a FIFO, read a
// device without end and replace /dev/null with a file). Nor does a write make the file
// grow past that size, or store a text that would read back otherwise (not UTF-16).
class SettingsFileStore final : public SettingsStore
{
public:
    SettingsFileStore(const QString &filePath, const QString &application);
    ~SettingsFileStore() override;

    QString ReadValue(const QString &application, const QString &section, const QString &key,
                      const QString &defaultText) override;
    bool WriteValue(const QString &application, const QString &section, const QString &key,
                    const QString &text) override;
    // In one look at the file, which it then keeps no copy of.
    QStringList readNumberedValues(const QString &application, const QString &section,
                                   const QString &stopText, int limit) override;
    bool withExclusiveAccess(const std::function<bool()> &steps) override;
    void setCompanionSection(const QString &application, const QString &section,
                             const QString &companion) override;
    // All texts in one replacement of the file: all of them are stored, or none.
    bool writeValues(const QString &application, const QList<SettingsWrite> &writes) override;

    void setWaitStep(std::function<void()> step) override { m_waitStep = std::move(step); }

    // Why the last failed operation failed, in English; empty after a success.
    QString lastError() const { return m_lastError; }
    // Why the file is not used, in English, naming it (and what a link names); empty while
    // it is. As found when the store was made, and again at each look at the disk.
    QString unusableReason() const;
    // How long a write waits for another copy of the program that holds the lock.
    void setLockTimeout(int milliseconds) { m_lockTimeoutMs = milliseconds; }

    // The largest settings file used; a register of 32,767 people takes about 1 MB.
    static constexpr qint64 maxFileSize = 64 * 1024 * 1024;

private:
    bool refreshReader(bool force);
    // Why the file could not be read; empty once it has been (or is not there).
    QString readCurrent(QByteArray *bytes, QDateTime *time, bool *exists);
    bool accepts(const QString &application, const QString &section, const QString &key) const;
    bool replaceFile(const QList<SettingsWrite> &writes);
    bool isDamaged(const IniText &text) const;
    std::optional<QByteArray> rewrittenByQSettings(const QByteArray &current,
                                                   const QList<SettingsWrite> &writes);
    bool commit(QSaveFile &draft, const QByteArray &bytes, const QDateTime &replacedTime);
    bool copyAside(const QByteArray &current);
    bool fail(const QString &reason);

    QString m_givenPath;
    QString m_filePath;
    QString m_unusable; // why m_filePath is no register file; empty while it is one
    QString m_application;
    QList<std::pair<QString, QString>> m_companions; // section, its companion
    std::unique_ptr<QSettings> m_reader;
    QElapsedTimer m_sinceRefresh;
    int m_exclusiveDepth = 0;
    std::optional<QByteArray> m_lastWritten; // the version this object wrote: it needs no copy
    std::optional<QByteArray> m_lastCopiedAside;
    QString m_lastError;
    std::function<void()> m_waitStep;
    int m_lockTimeoutMs = 10000;
};

#pragma once

#include "register/SettingsStore.h"

#include <QElapsedTimer>
#include <QSettings>
#include <memory>

// The store kept in one settings file of QSettings' own format (on Linux the native one)
// for a single application.
//
// Nothing stored is ever lost:
// - every write replaces the file as a whole (a draft next to it, renamed over it) and
//   counts only once the draft has reached the disk; a failed write leaves the file and
//   this object as they were (QSettings itself would keep a failed value and save it
//   with the next write, so it never writes the file in place);
// - writes from several processes are serialised by a lock on "<file>.writer-lock", and
//   each write starts from the file as it is then;
// - a file that would not survive QSettings' rewrite unchanged (damaged or edited by
//   hand) is first copied aside as "<file>.damaged-<date-time>".
// A file given as a link is written where the link points, so that the link stays.
class SettingsFileStore final : public SettingsStore
{
public:
    SettingsFileStore(const QString &filePath, const QString &application);
    ~SettingsFileStore() override;

    QString ReadValue(const QString &application, const QString &section, const QString &key,
                      const QString &defaultText) override;
    bool WriteValue(const QString &application, const QString &section, const QString &key,
                    const QString &text) override;
    bool withExclusiveAccess(const std::function<bool()> &steps) override;
    // All texts in one replacement of the file: all of them are stored, or none.
    bool writeValues(const QString &application, const QList<SettingsWrite> &writes) override;

    // Why the last failed operation failed, in English; empty after a success.
    QString lastError() const { return m_lastError; }

    // The identity and age of one version of the file.
    struct FileStamp
    {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        friend bool operator==(const FileStamp &, const FileStamp &) = default;
    };

private:
    QSettings &reader();
    void refreshReader(bool force);
    bool accepts(const QString &application, const QString &section, const QString &key) const;
    bool replaceFile(const QList<SettingsWrite> &writes);
    bool writeDraft(const QString &draftPath, const FileStamp &before, const QByteArray &bytes,
                    bool durable);
    bool saveThroughQSettings(const QString &draftPath, const QList<SettingsWrite> &writes);
    bool copyAside(const QByteArray &current);
    void removeLeftoverDrafts() const;
    bool fail(const QString &reason);

    QString m_filePath;
    QString m_application;
    std::unique_ptr<QSettings> m_reader;
    QElapsedTimer m_sinceRefresh;
    int m_exclusiveDepth = 0;
    FileStamp m_lastWritten; // the version this object wrote: known to read back cleanly
    FileStamp m_lastCopiedAside;
    QString m_lastError;
};

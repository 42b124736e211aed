#pragma once

#include "register/SettingsStore.h"

#include <QByteArray>
#include <QString>
#include <functional>

// What a write does while another copy of the program holds the settings file.
struct LockWait
{
    std::function<void()> step; // again and again while it waits
    std::function<void()> done; // once the write that waited is over
    int timeoutMs = 10000;
};

// The store in one settings file of QSettings' INI format (on Linux its native one), which
// QSettings reads and writes. Around it:
// - a write replaces the file only once its new version is whole on the disk, through
//   "<file>.writer-draft"; a failed write leaves the file as it was;
// - writers of several processes take turns on a lock on "<file>.writer-lock", and each starts
//   from the file as it is then; what a killed writer left beside the file, the next removes;
// - a file that QSettings would not write back as it stands (damaged, or edited by hand) is
//   first copied aside as "<file>.damaged-<date-time>", once for each such content.
// A file given as a link is written where the link points, so that the link stays. Only a
// regular file of a register's size (or none yet) is opened: whatever else is at the path (a
// FIFO, a device, a folder) reads as an empty register, takes no write and gets nothing
// beside it. Nor is a write made that takes the file past that size, or stores a text that
// would read back otherwise.
class SettingsFileStore final : public SettingsStore
{
public:
    explicit SettingsFileStore(const QString &filePath, LockWait wait = {});

    std::unique_ptr<const StoredTexts> read() override;
    using SettingsStore::write;
    bool write(const Change &change) override;

    // The file it keeps the texts in, where a link given for it points.
    QString filePath() const { return m_filePath; }
    // Why the last failed write failed, in English; empty after a success.
    QString lastError() const { return m_lastError; }
    // Why the file is not used, in English, naming it (and where a link points); empty while
    // it is. As found when the store was made, and again at each look at the disk.
    QString unusableReason() const;

    // The largest settings file used; a register of 32,767 people takes about 1 MB.
    static constexpr qint64 maxFileSize = 64 * 1024 * 1024;

private:
    bool lockedWrite(const Change &change);
    bool examine();
    bool copyAside(const QByteArray &current);
    bool replaceFile(const QByteArray &bytes);
    QString putInPlace(const QByteArray &bytes, const QString &target, bool replace);
    QString writeNewFile(const QString &path, const QByteArray &bytes, bool sync);
    bool fail(const QString &reason);

    QString m_givenPath;
    QString m_filePath;
    QString m_unusable; // why m_filePath is no register file; empty while it is one
    LockWait m_wait;
    QStringList m_newFolders; // made for the first write, which syncs them
    QString m_lastError;
};

#pragma once

#include <QString>
#include <QtGlobal>

class QFile;
class QFileDevice;

// What the program needs of the file system beyond Qt: what a path names (Qt does not tell a
// pipe or a device from a socket, and opening a pipe to look blocks), a lock between
// processes that the system lets go of however its holder ends, and the syncs that make a
// replaced file outlive a power cut. One implementation per platform: PlatformFiles_posix.cpp.
namespace PlatformFiles {

enum class Kind
{
    Missing,
    RegularFile,
    Folder,
    Fifo,
    CharacterDevice,
    BlockDevice,
    Socket,
    Other,
    Unknown, // could not be examined: see Examined::error
};

struct Examined
{
    Kind kind = Kind::Missing;
    qint64 size = 0;
    QString error; // why it could not be examined, in English
};

// What `path` names, links followed, without opening it.
Examined examine(const QString &path);
// Opens `path` for reading without waiting for a writer where a pipe has taken its place, and
// tells what was opened; `file` stays closed unless that is a regular file.
Examined openForReading(const QString &path, QFile &file);
// "a named pipe (FIFO)", "a folder", ...
QString describe(Kind kind);

// Why the bytes written to `file` have not reached the disk; empty once they have.
QString syncFile(QFileDevice &file);
// Makes the names in `folder` (a file renamed into it, a folder made in it) outlive a power
// cut where the system needs to be asked; false where that failed.
bool syncFolder(const QString &folder);
// Puts the file `from` in the place of `to` in one step, replacing what was there; why that
// failed, or an empty text.
QString replaceFile(const QString &from, const QString &to);

// An exclusive lock between processes, held on a file of its own beside what it guards. The
// system lets go of it when its holder ends, killed at any moment or not; the file stays.
class ExclusiveLock
{
public:
    enum class Attempt
    {
        Taken,
        HeldElsewhere,
        Failed, // see errorString()
    };

    explicit ExclusiveLock(const QString &lockFilePath);
    ~ExclusiveLock(); // lets go
    Q_DISABLE_COPY_MOVE(ExclusiveLock)

    // Without waiting.
    Attempt tryTake();
    QString errorString() const { return m_error; }

private:
    qintptr m_handle = -1;
    QString m_error;
};

} // namespace PlatformFiles

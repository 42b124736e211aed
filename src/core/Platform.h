#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

class QFile;
class QFileDevice;

// What the program needs of the system beyond Qt: what a path names (Qt does not tell a pipe
// or a device from a socket, and opening a pipe to look blocks), a lock between processes that
// the system lets go of however its holder ends, the syncs and the replacement that make a
// written file outlive a power cut, pipes and devices written into as they are, the standard
// streams of a command, and where QSettings keeps a user's files. One implementation per
// platform: Platform_posix.cpp, Platform_win.cpp.
namespace Platform {

enum class Kind
{
    Missing,
    RegularFile,
    Folder,
    Fifo, // a named pipe
    CharacterDevice,
    BlockDevice, // a disk or a volume
    Socket,
    Other,
    Unknown, // could not be examined: see Examined::error
};

// Why a write failed, as the windows tell it the user in their own words.
enum class Cause
{
    Other, // the system's text says it
    NoSpace,
    NoPermission,
    ReadOnly, // the file or the disk
    NoFolder,
    NoReader, // a pipe that no program reads from
    LinkLoop,
    NameTooLong,
    NotAFile, // a folder, a socket, a disk
};

// The cause of the system call that failed last on this thread.
Cause lastErrorCause();

struct Examined
{
    Kind kind = Kind::Missing;
    qint64 size = 0;
    QString error; // why it could not be examined, in English
    Cause cause = Cause::Other;
    // Which file it is, where the system tells (a pipe or a device may have no such number).
    bool identified = false;
    quint64 device = 0;
    quint64 node = 0;

    bool isSameAs(const Examined &other) const
    {
        return identified && other.identified && device == other.device && node == other.node;
    }
};

// What `path` names, links followed, without opening a pipe or a device for reading.
Examined examine(const QString &path);
// What the open handle (a C runtime file descriptor) names.
Examined examineHandle(int handle);
// Opens `path` for reading without waiting for a writer where a pipe has taken its place, and
// tells what was opened; `file` stays closed unless that is a regular file. Another process
// may replace the file while it is open.
Examined openForReading(const QString &path, QFile &file);
// "a named pipe (FIFO)", "a folder", ...
QString describe(Kind kind);

// Why the bytes written to `file` (Qt's buffer, then the system's) have not reached the disk;
// empty once they have.
QString syncFile(QFileDevice &file);
// Makes the names in `folder` (a file renamed into it, a folder made in it) outlive a power
// cut where the system needs to be asked; false where that failed.
bool syncFolder(const QString &folder);
// Puts the file `from` in the place of `to` in one step, replacing what was there; why that
// failed, or an empty text.
QString replaceFile(const QString &from, const QString &to);

// Opens a pipe or a device for writing; a handle for QFile::open(int), or -1 where that fails,
// with `error` saying why. Unless `waitForReader`, a pipe that no program reads from fails at
// once instead of blocking.
int openStream(const QString &path, bool waitForReader, QString *error);
// Where the writes into the regular file open at `handle` begin: its size, and the offset of
// the first byte written (its size where they are appended). Nothing for other kinds.
struct OutputStart
{
    qint64 size = 0;
    qint64 offset = 0;
};
std::optional<OutputStart> outputStart(int handle);
// Reads `length` bytes at `offset` of the regular file open at `handle`, also where the handle
// may only write; why that failed, or an empty text.
QString readAt(int handle, qint64 offset, qint64 length, QByteArray *bytes);
// Writes `bytes` at `offset` of the file open at `handle`, wherever its writes would land.
QString writeAt(int handle, qint64 offset, const QByteArray &bytes);
// Cuts the file open at `handle` back to `size` bytes and syncs it.
QString cutBack(int handle, qint64 size);

constexpr int standardOutputHandle = 1;
constexpr int standardErrorHandle = 2;
// Makes standard output and error take a command's bytes as they are: a reader that goes
// away makes a failed write (reported as one) instead of ending the process, no line end is
// rewritten, and a Windows program started from a command prompt writes into the prompt's
// console where its output was not sent elsewhere.
void prepareStandardStreams();

// Where QSettings keeps the INI file of `organization` for this user, worked out as it does
// it: asking a QSettings would have it read the file, and block for ever on a FIFO. On
// Windows, `organization`.ini beside the program instead, where there is one (a portable
// copy).
QString userSettingsFile(const QString &organization);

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

} // namespace Platform

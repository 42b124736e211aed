#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

class QFile;
class QFileDevice;

// The system calls Qt has no API for: Qt cannot tell a pipe, a device and a socket apart,
// blocks opening a pipe that has no writer, ignores a failed sync in QSaveFile::commit(), and
// has no lock that the system releases with a killed holder. Platform_posix.cpp and
// Platform_win.cpp implement it, Platform.cpp what both share.
namespace Platform {

// ---- Paths and files: the register's store and every output -------------------------------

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

// "a named pipe", "a folder", ...: how an English message names the kind.
QString describe(Kind kind);

// Why a write failed, for the windows to say in the user's words.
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

// The cause of a C library error number.
Cause causeOfErrno(int error);

struct Examined
{
    Kind kind = Kind::Missing;
    qint64 size = 0;
    QString error; // why it could not be examined, in English
    Cause cause = Cause::Other;
    // The file's identity, where the system has one (a pipe or a device may not).
    bool identified = false;
    quint64 device = 0;
    quint64 node = 0;

    bool isSameAs(const Examined &other) const
    {
        return identified && other.identified && device == other.device && node == other.node;
    }
};

// What `path` names, links followed, without opening a pipe or a device.
Examined examine(const QString &path);
// Opens `path` for reading without blocking on a pipe that took the file's place, and tells
// what was opened; `file` stays closed unless it is a regular file. Another process may
// replace the file while it is open.
Examined openForReading(const QString &path, QFile &file);

// Flushes Qt's buffer and syncs `file` to the disk; why that failed, or an empty text.
QString syncFile(QFileDevice &file);
// Syncs the names in `folder` (a rename into it, a folder made in it) where the system needs
// that; false where it failed.
bool syncFolder(const QString &folder);
// Renames `from` over `to` in one step; why that failed, or an empty text.
QString replaceFile(const QString &from, const QString &to);

// Where QSettings keeps the INI file of `organization` for this user, worked out without a
// QSettings, which would read the file and block on a FIFO. On Windows, `organization`.ini
// beside the program where there is one (a portable copy).
QString userSettingsFile(const QString &organization);

// An exclusive lock between processes on a file of its own beside what it guards (flock, or
// LockFileEx), which the system releases the moment its holder ends, killed or not; the file
// stays. Not QLockFile: a holder killed between creating its file and writing its process id
// into it leaves a lock that nobody can tell stale for seconds.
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
    ~ExclusiveLock(); // releases the lock
    Q_DISABLE_COPY_MOVE(ExclusiveLock)

    // Without waiting.
    Attempt tryTake();
    QString errorString() const { return m_error; }

private:
    qintptr m_handle = -1;
    QString m_error;
};

// ---- Streams and handles: the command line's output (OutputFile) ---------------------------

constexpr int standardOutputHandle = 1;
constexpr int standardErrorHandle = 2;

// Sets standard output and error up to take a command's bytes as they are: a reader that goes
// away makes a failed write instead of SIGPIPE, no line end is rewritten, and a Windows program
// started from a command prompt writes into the prompt's console where nothing was redirected.
void prepareStandardStreams();

// The cause of the system call that failed last on this thread.
Cause lastErrorCause();
// What the file open at a C runtime handle is.
Examined examineHandle(int handle);

// Opens a pipe or a device for writing; a handle for QFile::open(int), or -1 with `error`
// saying why. Unless `waitForReader`, a pipe without a reader fails at once instead of
// blocking.
int openStream(const QString &path, bool waitForReader, QString *error);

// Where the writes into the regular file open at `handle` begin: its size, and the offset of
// the first byte written (the size where the handle appends).
struct OutputStart
{
    qint64 size = 0;
    qint64 offset = 0;
};
// Nothing for a handle that is no regular file.
std::optional<OutputStart> outputStart(int handle);
// Reads `length` bytes at `offset` of the regular file open at `handle`, also where the handle
// only writes; why that failed, or an empty text.
QString readAt(int handle, qint64 offset, qint64 length, QByteArray *bytes);
// Writes `bytes` at `offset` of the file open at `handle`, whatever the handle's position.
QString writeAt(int handle, qint64 offset, const QByteArray &bytes);
// Truncates the file open at `handle` to `size` bytes and syncs it.
QString cutBack(int handle, qint64 size);

} // namespace Platform

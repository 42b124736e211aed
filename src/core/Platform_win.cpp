#include "core/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <shlobj.h>
#include <windows.h>

namespace Platform {

namespace {

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// The system's text for an error, in English where Windows has it.
QString errorText(DWORD error)
{
    wchar_t *text = nullptr;
    const auto format = [&](DWORD language) {
        return FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                  FORMAT_MESSAGE_IGNORE_INSERTS,
                              nullptr, error, language, reinterpret_cast<wchar_t *>(&text), 0,
                              nullptr);
    };
    QString message;
    if (format(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)) ||
        format(MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT))) {
        message = QString::fromWCharArray(text).trimmed();
        LocalFree(text);
    }
    return message.isEmpty() ? QStringLiteral("error %1").arg(error) : message;
}

Cause causeOf(DWORD error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return Cause::NoSpace;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return Cause::NoPermission;
    case ERROR_WRITE_PROTECT:
        return Cause::ReadOnly;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_BAD_NETPATH:
        return Cause::NoFolder;
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE:
    case ERROR_PIPE_NOT_CONNECTED:
    case ERROR_PIPE_BUSY:
        return Cause::NoReader;
    case ERROR_CANT_RESOLVE_FILENAME:
        return Cause::LinkLoop;
    case ERROR_FILENAME_EXCED_RANGE:
        return Cause::NameTooLong;
    case ERROR_DIRECTORY:
        return Cause::NotAFile;
    default:
        return Cause::Other;
    }
}

Examined failed(DWORD error)
{
    Examined found;
    found.kind = Kind::Unknown;
    found.error = errorText(error);
    found.cause = causeOf(error);
    return found;
}

// A handle of its own on the file open at C runtime handle `handle`, with `access`: one opened
// only to append (as >> opens it) can neither read nor cut back. Closed by the caller.
HANDLE reopened(int handle, DWORD access)
{
    const auto native = HANDLE(_get_osfhandle(handle));
    if (native == INVALID_HANDLE_VALUE || native == nullptr)
        return INVALID_HANDLE_VALUE;
    return ReOpenFile(native, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
}

// Reads or writes `length` bytes at `offset` through a handle of its own with `access`, a MiB
// at a time, whatever the position of the C runtime handle; why that failed, or empty.
template<typename Transfer>
QString transferAt(int handle, DWORD access, qint64 offset, qint64 length, Transfer transfer)
{
    const HANDLE own = reopened(handle, access);
    if (own == INVALID_HANDLE_VALUE)
        return errorText(GetLastError());
    DWORD error = NO_ERROR;
    for (qint64 done = 0; done < length && error == NO_ERROR;) {
        OVERLAPPED at = {};
        at.Offset = DWORD(quint64(offset + done));
        at.OffsetHigh = DWORD(quint64(offset + done) >> 32);
        DWORD moved = 0;
        const DWORD chunk = DWORD(qMin<qint64>(length - done, 1 << 20));
        if (!transfer(own, done, chunk, &moved, &at) || moved == 0)
            error = GetLastError() == NO_ERROR ? ERROR_HANDLE_EOF : GetLastError();
        done += moved;
    }
    CloseHandle(own);
    return error == NO_ERROR ? QString() : errorText(error);
}

// Where a path leads: files of a volume (C:\x, \\server\share\x, \\?\C:\x), the named
// pipes (\\.\pipe\x) or a device (\\.\NUL, \\.\COM1, \\.\C: ...). Windows takes NUL, CON
// and the like for their devices as GetFullPathNameW shows.
enum class Space
{
    Files,
    Pipes,
    Device,
};

struct Located
{
    Space space = Space::Files;
    std::wstring full; // as Windows will open it
    QString device;    // in the device space: what follows \\.\ .
};

Located locate(const QString &path)
{
    Located located;
    const std::wstring native = nativePath(path);
    DWORD size = GetFullPathNameW(native.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    size = size ? GetFullPathNameW(native.c_str(), size, full.data(), nullptr) : 0;
    full.resize(size);
    located.full = full.empty() ? native : full;
    const QString name = QString::fromStdWString(located.full);
    if (!name.startsWith(u"\\\\.\\") && !name.startsWith(u"\\\\?\\"))
        return located;
    const QString rest = name.mid(4);
    const bool drivePath =
        rest.size() >= 3 && rest[0].isLetter() && rest[1] == u':' && rest[2] == u'\\';
    if (drivePath || rest.startsWith(u"UNC\\", Qt::CaseInsensitive) ||
        rest.startsWith(u"Volume{", Qt::CaseInsensitive))
        return located;
    located.space =
        rest.startsWith(u"pipe\\", Qt::CaseInsensitive) ? Space::Pipes : Space::Device;
    located.device = rest;
    return located;
}

bool isConsole(const QString &device)
{
    const QStringList consoles{QStringLiteral("CON"), QStringLiteral("CONIN$"),
                               QStringLiteral("CONOUT$")};
    return consoles.contains(device, Qt::CaseInsensitive);
}

Examined examined(HANDLE handle)
{
    Examined found;
    switch (GetFileType(handle)) {
    case FILE_TYPE_CHAR:
        found.kind = Kind::CharacterDevice;
        return found;
    case FILE_TYPE_PIPE:
        found.kind = Kind::Fifo;
        return found;
    case FILE_TYPE_DISK:
        break;
    default:
        found.kind = Kind::Other;
        return found;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) {
        // It asks for the right to read attributes, which a handle opened only for writing
        // (standard output sent to a file) lacks; the standard information needs none.
        FILE_STANDARD_INFO standard;
        if (!GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard)) {
            found.kind = Kind::BlockDevice; // a volume or a disk, opened as a whole
            return found;
        }
        found.kind = standard.Directory ? Kind::Folder : Kind::RegularFile;
        found.size = standard.EndOfFile.QuadPart;
        return found;
    }
    found.kind =
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Folder : Kind::RegularFile;
    found.size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    found.identified = true;
    found.device = info.dwVolumeSerialNumber;
    found.node = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return found;
}

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool isMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A file that another process holds open for a moment (QFile does not share it for deletion)
// cannot be replaced, and one being replaced cannot be opened: both are retried for a while.
constexpr qint64 replaceRetryMs = 2000;
constexpr qint64 openRetryMs = 250;

bool isSharingConflict(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

UINT previousConsoleOutputCodePage = 0;

void restoreConsoleOutputCodePage()
{
    SetConsoleOutputCP(previousConsoleOutputCodePage);
}

bool usable(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    return GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

// Standard output or error (`which`, at C runtime handle `fd`) into the console.
void useConsole(DWORD which, int fd)
{
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return;
    SetStdHandle(which, console);
    // Stays open with the process, as the console handle it holds does.
    const int opened = _open_osfhandle(intptr_t(console), _O_WRONLY | _O_BINARY);
    if (opened >= 0 && opened != fd)
        _dup2(opened, fd);
}

} // namespace

Examined examine(const QString &path)
{
    const Located located = locate(path);
    if (located.space == Space::Pipes) {
        // Opening a pipe would take a writer's place in it: WaitNamedPipe only asks.
        if (WaitNamedPipeW(located.full.c_str(), 1) || GetLastError() == ERROR_SEM_TIMEOUT) {
            Examined pipe;
            pipe.kind = Kind::Fifo;
            return pipe;
        }
        return isMissing(GetLastError()) ? Examined() : failed(GetLastError());
    }
    if (located.space == Space::Device && isConsole(located.device)) {
        Examined console;
        console.kind = Kind::CharacterDevice;
        return console;
    }
    // Opened for its attributes only: that does nothing to a device, and no other process's
    // share mode refuses it. Backup semantics open folders too; links and junctions are
    // followed, and a loop of them fails.
    const HANDLE handle = CreateFileW(located.full.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return isMissing(GetLastError()) ? Examined() : failed(GetLastError());
    Examined found = examined(handle);
    CloseHandle(handle);
    // \\.\C: and \\.\PhysicalDrive0 name a volume or a disk, not a file on one.
    if (located.space == Space::Device && found.kind != Kind::CharacterDevice &&
        found.kind != Kind::Fifo && !located.device.contains(u'\\')) {
        found = Examined();
        found.kind = Kind::BlockDevice;
    }
    return found;
}

Examined examineHandle(int handle)
{
    const auto native = HANDLE(_get_osfhandle(handle));
    if (native == INVALID_HANDLE_VALUE || native == nullptr)
        return failed(ERROR_INVALID_HANDLE);
    return examined(native);
}

Examined openForReading(const QString &path, QFile &file)
{
    // Pipes and devices are not opened; a folder cannot be read.
    const Examined looked = examine(path);
    if (looked.kind != Kind::RegularFile)
        return looked;
    const std::wstring native = locate(path).full;
    // Shared for deleting too: another copy of the program may replace it meanwhile.
    HANDLE handle = INVALID_HANDLE_VALUE;
    QElapsedTimer trying;
    trying.start();
    for (;;) {
        handle = CreateFileW(native.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD error = GetLastError();
        if (handle != INVALID_HANDLE_VALUE)
            break;
        if (isMissing(error))
            return {};
        if (!isSharingConflict(error) || trying.elapsed() > openRetryMs)
            return failed(error);
        QThread::msleep(1);
    }
    const Examined found = examined(handle);
    if (found.kind != Kind::RegularFile) {
        CloseHandle(handle);
        return found;
    }
    const int fd = _open_osfhandle(intptr_t(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return failed(ERROR_TOO_MANY_OPEN_FILES);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        _close(fd);
        Examined unread;
        unread.kind = Kind::Unknown;
        unread.error = file.errorString();
        return unread;
    }
    return found;
}

QString syncFile(QFileDevice &file)
{
    if (!file.flush())
        return file.errorString();
    const auto native = HANDLE(_get_osfhandle(file.handle()));
    if (native == INVALID_HANDLE_VALUE)
        return errorText(ERROR_INVALID_HANDLE);
    return FlushFileBuffers(native) ? QString() : errorText(GetLastError());
}

bool syncFolder(const QString &folder)
{
    // Windows has no sync of a folder: NTFS journals its names, and replaceFile() renames
    // with write-through.
    Q_UNUSED(folder);
    return true;
}

QString replaceFile(const QString &from, const QString &to)
{
    // MoveFileEx, not ReplaceFile: one rename that either happens or not, for a file that is
    // there or not yet, where ReplaceFile takes several steps (and can fail between them with
    // the file under its backup name). Write-through: done once it is on the disk.
    const std::wstring source = nativePath(from);
    const std::wstring target = nativePath(to);
    QElapsedTimer trying;
    trying.start();
    for (;;) {
        if (MoveFileExW(source.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return {};
        const DWORD error = GetLastError();
        if (!isSharingConflict(error) || trying.elapsed() > replaceRetryMs)
            return errorText(error);
        QThread::msleep(1);
    }
}

int openStream(const QString &path, bool waitForReader, QString *error)
{
    const Located located = locate(path);
    const bool console = located.space == Space::Device && isConsole(located.device);
    const std::wstring name = console ? std::wstring(L"CONOUT$") : located.full;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (;;) {
        // No OPEN_ALWAYS: a pipe or device gone meanwhile is not replaced by a new file.
        handle =
            CreateFileW(name.c_str(), console ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            break;
        const DWORD failure = GetLastError();
        // Every instance of the pipe is busy with another writer: wait, unless told not to.
        if (failure == ERROR_PIPE_BUSY && waitForReader &&
            (WaitNamedPipeW(name.c_str(), NMPWAIT_WAIT_FOREVER) ||
             GetLastError() == ERROR_SEM_TIMEOUT))
            continue;
        *error = failure == ERROR_PIPE_BUSY ? QStringLiteral("no program reads from the pipe")
                                            : errorText(failure);
        return -1;
    }
    const int fd = _open_osfhandle(intptr_t(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        *error = errorText(ERROR_TOO_MANY_OPEN_FILES);
    }
    return fd;
}

std::optional<OutputStart> outputStart(int handle)
{
    const Examined found = examineHandle(handle);
    if (found.kind != Kind::RegularFile)
        return std::nullopt;
    // cmd's >> leaves the handle at the end. A handle opened only to append stands at the
    // start while its writes land at the end: the bytes saved from the start are put back
    // unchanged, and the cut back removes what was added.
    const qint64 position = _lseeki64(handle, 0, SEEK_CUR);
    return OutputStart{found.size, position < 0 ? found.size : qMin(position, found.size)};
}

QString readAt(int handle, qint64 offset, qint64 length, QByteArray *bytes)
{
    bytes->resize(length);
    return transferAt(handle, GENERIC_READ, offset, length,
                      [bytes](HANDLE file, qint64 done, DWORD chunk, DWORD *moved, OVERLAPPED *at) {
                          return ReadFile(file, bytes->data() + done, chunk, moved, at);
                      });
}

QString writeAt(int handle, qint64 offset, const QByteArray &bytes)
{
    return transferAt(handle, GENERIC_WRITE, offset, bytes.size(),
                      [&bytes](HANDLE file, qint64 done, DWORD chunk, DWORD *moved, OVERLAPPED *at) {
                          return WriteFile(file, bytes.constData() + done, chunk, moved, at);
                      });
}

QString cutBack(int handle, qint64 size)
{
    const HANDLE writer = reopened(handle, GENERIC_WRITE);
    if (writer == INVALID_HANDLE_VALUE)
        return errorText(GetLastError());
    LARGE_INTEGER end;
    end.QuadPart = size;
    const bool cut = SetFilePointerEx(writer, end, nullptr, FILE_BEGIN) && SetEndOfFile(writer) &&
                     FlushFileBuffers(writer);
    const DWORD error = GetLastError();
    CloseHandle(writer);
    return cut ? QString() : errorText(error);
}

Cause lastErrorCause()
{
    // A write through a C runtime handle sets errno instead.
    const Cause cause = causeOf(GetLastError());
    return cause != Cause::Other ? cause : causeOfErrno(errno);
}

void prepareStandardStreams()
{
    // A program of the windows has no console of its own. Started from a command prompt, it
    // writes into the prompt's console what was not sent elsewhere (a file, a pipe), and in
    // UTF-8 while it runs; the prompt does not wait for it.
    const bool outUsable = usable(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool errUsable = usable(GetStdHandle(STD_ERROR_HANDLE));
    if ((!outUsable || !errUsable) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!outUsable)
            useConsole(STD_OUTPUT_HANDLE, standardOutputHandle);
        if (!errUsable)
            useConsole(STD_ERROR_HANDLE, standardErrorHandle);
        previousConsoleOutputCodePage = GetConsoleOutputCP();
        if (previousConsoleOutputCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
            std::atexit(restoreConsoleOutputCodePage);
    }
    // The C runtime's text mode would write every \n as \r\n, into a PNG too.
    _setmode(standardOutputHandle, _O_BINARY);
    _setmode(standardErrorHandle, _O_BINARY);
}

namespace {

// QSettings' INI files of the user are in the roaming application data, %APPDATA%. The
// variable is taken where it is set, so that a test (or a portable launcher) can give
// another folder; it names the same folder otherwise.
QString roamingFolder()
{
    QString folder = qEnvironmentVariable("APPDATA");
    if (folder.isEmpty() || QDir::isRelativePath(folder)) {
        wchar_t *path = nullptr;
        if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &path) ==
            S_OK)
            folder = QString::fromWCharArray(path);
        CoTaskMemFree(path);
    }
    return QDir::fromNativeSeparators(folder);
}

} // namespace

QString userSettingsFile(const QString &organization)
{
    // A portable copy (unpacked onto a USB stick, say) keeps its people beside the program
    // once the user has put the file there, and takes them from computer to computer.
    const QString name = QLatin1Char('/') + organization + QStringLiteral(".ini");
    const QString folder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!folder.isEmpty() && QFileInfo::exists(folder + name))
        return folder + name;
    return roamingFolder() + name;
}

ExclusiveLock::ExclusiveLock(const QString &lockFilePath)
{
    // A lock on the file's first byte, which the file need not have. A lock file that cannot
    // be written (another user's) still locks.
    const std::wstring path = nativePath(lockFilePath);
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, shareAll, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        handle = CreateFileW(path.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        m_error = errorText(GetLastError());
    else
        m_handle = qintptr(handle);
}

ExclusiveLock::~ExclusiveLock()
{
    if (m_handle != -1)
        CloseHandle(HANDLE(m_handle)); // releases the lock
}

ExclusiveLock::Attempt ExclusiveLock::tryTake()
{
    if (m_handle == -1)
        return Attempt::Failed;
    OVERLAPPED first = {};
    if (LockFileEx(HANDLE(m_handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &first))
        return Attempt::Taken;
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
        return Attempt::HeldElsewhere;
    m_error = errorText(error);
    return Attempt::Failed;
}

} // namespace Platform

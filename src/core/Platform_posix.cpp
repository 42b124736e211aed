#include "core/Platform.h"

#include <QFile>
#include <QFileDevice>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

Examined examined(const struct stat &info)
{
    Examined found;
    found.size = qint64(info.st_size);
    found.identified = true;
    found.device = quint64(info.st_dev);
    found.node = quint64(info.st_ino);
    if (S_ISREG(info.st_mode))
        found.kind = Kind::RegularFile;
    else if (S_ISDIR(info.st_mode))
        found.kind = Kind::Folder;
    else if (S_ISFIFO(info.st_mode))
        found.kind = Kind::Fifo;
    else if (S_ISCHR(info.st_mode))
        found.kind = Kind::CharacterDevice;
    else if (S_ISBLK(info.st_mode))
        found.kind = Kind::BlockDevice;
    else if (S_ISSOCK(info.st_mode))
        found.kind = Kind::Socket;
    else
        found.kind = Kind::Other;
    return found;
}

Examined failed(int error)
{
    Examined found;
    found.kind = Kind::Unknown;
    found.error = qt_error_string(error);
    found.cause = causeOfErrno(error);
    return found;
}

} // namespace

Examined examine(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? Examined() : failed(errno);
    return examined(info);
}

Examined examineHandle(int handle)
{
    struct stat info;
    if (::fstat(handle, &info) != 0)
        return failed(errno);
    return examined(info);
}

Examined openForReading(const QString &path, QFile &file)
{
    // O_NONBLOCK: a FIFO that took the file's place since the last look is not waited for.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Examined() : failed(errno);
    const Examined found = examineHandle(fd);
    if (found.kind != Kind::RegularFile) {
        ::close(fd);
        return found;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        Examined unread;
        unread.kind = Kind::Unknown;
        unread.error = file.errorString();
        return unread;
    }
    return found;
}

Cause lastErrorCause()
{
    return causeOfErrno(errno);
}

QString syncFile(QFileDevice &file)
{
    if (!file.flush())
        return file.errorString();
    return ::fsync(file.handle()) == 0 ? QString() : qt_error_string(errno);
}

bool syncFolder(const QString &folder)
{
    // QFile cannot open a folder.
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

QString replaceFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
               ? QString()
               : qt_error_string(errno);
}

int openStream(const QString &path, bool waitForReader, QString *error)
{
    // No O_CREAT: a pipe or device gone meanwhile is not replaced by a new regular file.
    const QByteArray name = QFile::encodeName(path);
    const int handle =
        ::open(name.constData(), O_WRONLY | O_CLOEXEC | (waitForReader ? 0 : O_NONBLOCK));
    if (handle < 0) {
        *error = errno == ENXIO ? QStringLiteral("no program reads from the pipe")
                                : qt_error_string(errno);
        return -1;
    }
    // Blocking again once open: the writes wait for a slow reader.
    if (!waitForReader)
        ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    return handle;
}

std::optional<OutputStart> outputStart(int handle)
{
    const Examined found = examineHandle(handle);
    if (found.kind != Kind::RegularFile)
        return std::nullopt;
    const int flags = ::fcntl(handle, F_GETFL);
    const off_t position = ::lseek(handle, 0, SEEK_CUR);
    if ((flags >= 0 && (flags & O_APPEND)) || position < 0)
        return OutputStart{found.size, found.size};
    return OutputStart{found.size, qint64(position)};
}

QString readAt(int handle, qint64 offset, qint64 length, QByteArray *bytes)
{
    // Through a handle of its own on the same file, as `handle` may only write.
    QFile file(QStringLiteral("/dev/fd/%1").arg(handle));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !file.seek(offset))
        return file.errorString();
    *bytes = file.read(length);
    if (bytes->size() == length)
        return {};
    return file.error() != QFileDevice::NoError ? file.errorString()
                                                : QStringLiteral("the file is shorter than it was");
}

QString writeAt(int handle, qint64 offset, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t put = ::pwrite(handle, bytes.constData() + done, size_t(bytes.size() - done),
                                     off_t(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return qt_error_string(put < 0 ? errno : EIO);
        done += put;
    }
    return {};
}

QString cutBack(int handle, qint64 size)
{
    if (::ftruncate(handle, off_t(size)) != 0 || ::fsync(handle) != 0)
        return qt_error_string(errno);
    return {};
}

void prepareStandardStreams()
{
    std::signal(SIGPIPE, SIG_IGN);
}

QString userSettingsFile(const QString &organization)
{
    // QSettings' native format here is this INI format, under the name ending in .conf.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + organization + QStringLiteral(".conf");
}

ExclusiveLock::ExclusiveLock(const QString &lockFilePath)
{
    // flock needs no write access: a lock file that cannot be written (another user's) locks.
    const QByteArray path = QFile::encodeName(lockFilePath);
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // The first failure names the cause: a lock file that is not there yet in a folder
        // that cannot be written fails the second open with ENOENT.
        const int createError = errno;
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            m_error = qt_error_string(errno == ENOENT ? createError : errno);
    }
    m_handle = fd;
}

ExclusiveLock::~ExclusiveLock()
{
    if (m_handle >= 0)
        ::close(int(m_handle)); // releases the lock
}

ExclusiveLock::Attempt ExclusiveLock::tryTake()
{
    if (m_handle < 0)
        return Attempt::Failed;
    if (::flock(int(m_handle), LOCK_EX | LOCK_NB) == 0)
        return Attempt::Taken;
    if (errno == EWOULDBLOCK || errno == EINTR)
        return Attempt::HeldElsewhere;
    m_error = qt_error_string(errno);
    return Attempt::Failed;
}

} // namespace Platform

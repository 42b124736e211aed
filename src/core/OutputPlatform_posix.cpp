#include "core/OutputPlatform.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

OutputPlatform::Node nodeOf(const struct stat &info)
{
    using OutputPlatform::NodeKind;
    NodeKind kind = NodeKind::Other;
    if (S_ISREG(info.st_mode))
        kind = NodeKind::RegularFile;
    else if (S_ISFIFO(info.st_mode))
        kind = NodeKind::Fifo;
    else if (S_ISCHR(info.st_mode))
        kind = NodeKind::CharacterDevice;
    else if (S_ISBLK(info.st_mode))
        kind = NodeKind::BlockDevice;
    else if (S_ISDIR(info.st_mode))
        kind = NodeKind::Directory;
    else if (S_ISSOCK(info.st_mode))
        kind = NodeKind::Socket;
    return {kind, quint64(info.st_dev), quint64(info.st_ino)};
}

} // namespace

namespace OutputPlatform {

std::optional<Node> examine(const QString &path, QString *error)
{
    error->clear();
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return nodeOf(info);
    if (errno != ENOENT)
        *error = qt_error_string(errno);
    return std::nullopt;
}

std::optional<Node> examineHandle(int handle)
{
    struct stat info;
    if (::fstat(handle, &info) != 0)
        return std::nullopt;
    return nodeOf(info);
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
    // Once open, the writes wait for the reader as they would have.
    if (!waitForReader)
        ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    return handle;
}

QString sync(int handle)
{
    return ::fsync(handle) == 0 ? QString() : qt_error_string(errno);
}

std::optional<qint64> appendStart(int handle)
{
    struct stat info;
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const int flags = ::fcntl(handle, F_GETFL);
    if ((flags >= 0 && (flags & O_APPEND)) || ::lseek(handle, 0, SEEK_CUR) == info.st_size)
        return qint64(info.st_size);
    return std::nullopt;
}

void ignoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace OutputPlatform

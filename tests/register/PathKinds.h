#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#ifdef Q_OS_WIN
#include <thread>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// Its macro would rename the chart's DrawingSurface::DrawText where this is included first.
#undef DrawText
#else
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

// What the tests put where a settings file is looked for, made in their own folders (the
// system's own /dev nodes are never touched), and a fingerprint of what is there, to
// show that nothing at that path, or beside it, changed.
namespace PathKinds {

// Why `kind` (see make()) cannot be made here; empty where it can.
inline QString whyNot(const QString &kind)
{
#ifdef Q_OS_WIN
    if (kind == u"fifo" || kind == u"socket" || kind == u"block" || kind.startsWith(u"char "))
        return QStringLiteral("Windows has no %1 in a folder").arg(kind.section(u' ', 0, 0));
#else
    if ((kind.startsWith(u"char ") || kind == u"block") && ::geteuid() != 0)
        return QStringLiteral("device nodes can only be made by root");
    if (kind == u"NUL")
        return QStringLiteral("NUL names a device on Windows only");
#endif
    return {};
}

// "folder", "file of N bytes" (sparse, made at once) and "file" (a small register file)
// everywhere; "fifo", "socket", "char MAJOR,MINOR" and "block" (device nodes: root only) on
// Linux. On Windows "NUL" makes nothing: a path whose name is NUL, in any folder, is the
// null device.
inline bool make(const QString &path, const QString &kind)
{
    if (kind == u"folder")
        return QDir().mkdir(path);
    if (kind.startsWith(u"file of ")) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) &&
               file.resize(kind.mid(8).section(u' ', 0, 0).toLongLong());
    }
    if (kind == u"file") {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) &&
               file.write("[Name]\n0=Alice\n\n[Born]\n0=1990/01/02\n") > 0;
    }
#ifdef Q_OS_WIN
    if (kind == u"NUL")
        return QFileInfo(path).fileName().compare(u"NUL", Qt::CaseInsensitive) == 0;
#else
    const QByteArray name = QFile::encodeName(path);
    if (kind == u"fifo")
        return ::mkfifo(name.constData(), 0644) == 0;
    if (kind == u"socket") {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd < 0 || name.size() >= qsizetype(sizeof address.sun_path))
            return false;
        std::copy(name.begin(), name.end(), address.sun_path);
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(fd); // the socket file stays
        return bound;
    }
    if (kind == u"block")
        return ::mknod(name.constData(), S_IFBLK | 0600, makedev(7, 0)) == 0;
    if (kind.startsWith(u"char ")) {
        const QStringList numbers = kind.mid(5).split(u',');
        return ::mknod(name.constData(), S_IFCHR | 0666,
                       makedev(numbers.at(0).toUInt(), numbers.at(1).toUInt())) == 0;
    }
#endif
    return false;
}

// What is at the path, as make() names it ("file" for a file of any size); links followed.
inline QString kindAt(const QString &path)
{
#ifdef Q_OS_WIN
    if (QFileInfo(path).fileName().compare(u"NUL", Qt::CaseInsensitive) == 0)
        return QStringLiteral("NUL");
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("missing");
    return info.isDir() ? QStringLiteral("folder") : QStringLiteral("file");
#else
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("missing");
    if (S_ISREG(info.st_mode))
        return QStringLiteral("file");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("fifo");
    if (S_ISCHR(info.st_mode))
        return QStringLiteral("char %1,%2").arg(major(info.st_rdev)).arg(minor(info.st_rdev));
    if (S_ISBLK(info.st_mode))
        return QStringLiteral("block");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("folder");
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("socket");
    return QStringLiteral("other");
#endif
}

// Each link on the way with its text, what it ends at (kind, inode, size, time of change,
// device numbers) and the names in the folders of both.
inline QString fingerprint(const QString &path)
{
    QStringList parts;
    QString at = QFileInfo(path).absoluteFilePath();
    QStringList folders{QFileInfo(at).absolutePath()};
    for (int links = 0; links < 8; ++links) {
        const QFileInfo info(at);
        if (!info.isSymLink())
            break;
        parts << at + QStringLiteral(" -> ") + info.symLinkTarget();
        at = info.symLinkTarget();
        folders << QFileInfo(at).absolutePath();
    }
#ifdef Q_OS_WIN
    const QFileInfo node(at);
    parts << QStringLiteral("%1: %2 size %3 changed %4 permissions %5")
                 .arg(at, kindAt(at))
                 .arg(node.size())
                 .arg(node.lastModified().toMSecsSinceEpoch())
                 .arg(int(node.permissions()), 0, 16);
#else
    struct stat node;
    if (::stat(QFile::encodeName(at).constData(), &node) == 0) {
        parts << QStringLiteral("%1: mode %2 inode %3 size %4 changed %5.%6 device %7,%8")
                     .arg(at)
                     .arg(node.st_mode, 0, 8)
                     .arg(node.st_ino)
                     .arg(node.st_size)
                     .arg(node.st_mtim.tv_sec)
                     .arg(node.st_mtim.tv_nsec)
                     .arg(major(node.st_rdev))
                     .arg(minor(node.st_rdev));
    } else {
        parts << at + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
    }
#endif
    folders.removeDuplicates();
    for (const QString &folder : std::as_const(folders)) {
        parts << folder + QStringLiteral(": ") +
                     QDir(folder)
                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot,
                                    QDir::Name)
                         .join(u' ');
    }
    return parts.join(u'\n');
}

#ifdef Q_OS_WIN
// A named pipe \\.\pipe\NAME with a reader at its end, as a program that reads it would have:
// it takes one writer and keeps what arrives until the writer closes it.
class PipeReader
{
public:
    explicit PipeReader(const QString &name)
        : m_path(QStringLiteral("\\\\.\\pipe\\") + name),
          m_pipe(CreateNamedPipeW(reinterpret_cast<const wchar_t *>(m_path.utf16()),
                                  PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 65536, 0,
                                  nullptr))
    {
        if (m_pipe == INVALID_HANDLE_VALUE)
            return;
        m_reader = std::thread([this] {
            if (!ConnectNamedPipe(m_pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED)
                return;
            char block[65536];
            DWORD read = 0;
            while (ReadFile(m_pipe, block, sizeof block, &read, nullptr) && read > 0)
                m_received.append(block, qsizetype(read));
        });
    }
    ~PipeReader()
    {
        if (m_reader.joinable()) {
            // A reader still waiting for its writer is let go by one that writes nothing.
            const HANDLE writer = CreateFileW(reinterpret_cast<const wchar_t *>(m_path.utf16()),
                                              GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (writer != INVALID_HANDLE_VALUE)
                CloseHandle(writer);
            m_reader.join();
        }
        if (m_pipe != INVALID_HANDLE_VALUE)
            CloseHandle(m_pipe);
    }
    PipeReader(const PipeReader &) = delete;
    PipeReader &operator=(const PipeReader &) = delete;

    bool isListening() const { return m_pipe != INVALID_HANDLE_VALUE; }
    QString path() const { return m_path; }
    // Waits for the writer to close the pipe.
    QByteArray received()
    {
        if (m_reader.joinable())
            m_reader.join();
        return m_received;
    }

private:
    QString m_path;
    HANDLE m_pipe;
    std::thread m_reader;
    QByteArray m_received;
};
#endif

} // namespace PathKinds

#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

// What the tests put where a settings file is looked for, made in their own folders (the
// system's own /dev nodes are never touched), and a fingerprint of what is there, to
// show that nothing at that path, or beside it, changed.
namespace PathKinds {

// "fifo", "folder", "socket", "char MAJOR,MINOR" and "block" (device nodes: root only), "file
// of N bytes" (sparse, made at once), "file" (a small register file).
inline bool make(const QString &path, const QString &kind)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == u"fifo")
        return ::mkfifo(name.constData(), 0644) == 0;
    if (kind == u"folder")
        return QDir().mkdir(path);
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
    return false;
}

// What is at the path, as make() names it ("file" for a file of any size); links followed.
inline QString kindAt(const QString &path)
{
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
}

inline bool needsRoot(const QString &kind)
{
    return kind.startsWith(u"char ") || kind == u"block";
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

} // namespace PathKinds

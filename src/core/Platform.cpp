#include "core/Platform.h"

#include <cerrno>

namespace Platform {

QString describe(Kind kind)
{
    switch (kind) {
    case Kind::Missing:
        return QStringLiteral("nothing");
    case Kind::RegularFile:
        return QStringLiteral("a regular file");
    case Kind::Folder:
        return QStringLiteral("a folder");
    case Kind::Fifo:
        return QStringLiteral("a named pipe");
    case Kind::CharacterDevice:
        return QStringLiteral("a character device");
    case Kind::BlockDevice:
        return QStringLiteral("a block device (a disk or a volume)");
    case Kind::Socket:
        return QStringLiteral("a socket");
    case Kind::Other:
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("an unknown kind of file");
}

Cause causeOfErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return Cause::NoSpace;
    case EACCES:
    case EPERM:
        return Cause::NoPermission;
    case EROFS:
    case ETXTBSY:
        return Cause::ReadOnly;
    case ENOENT:
    case ENOTDIR:
        return Cause::NoFolder;
    case EPIPE:
    case ENXIO:
        return Cause::NoReader;
    case ELOOP:
        return Cause::LinkLoop;
    case ENAMETOOLONG:
        return Cause::NameTooLong;
    case EISDIR:
        return Cause::NotAFile;
    default:
        return Cause::Other;
    }
}

} // namespace Platform

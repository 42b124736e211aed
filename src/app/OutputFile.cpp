#include "app/OutputFile.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

OutputFile::OutputFile(const QString &path, QIODevice &standardOutput)
    : m_path(path), m_out(standardOutput)
{
    examine();
}

// QFileInfo does not tell a pipe or a device from a socket, so this asks the system.
void OutputFile::examine()
{
    if (m_path == u"-") {
        m_kind = Kind::StandardOutput;
        m_standardOutput = true;
        return;
    }
    struct stat target;
    if (::stat(QFile::encodeName(m_path).constData(), &target) != 0)
        return; // a new file, or one QSaveFile will say why it cannot write
    struct stat out;
    m_standardOutput = ::fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == target.st_dev &&
                       out.st_ino == target.st_ino;
    if (S_ISREG(target.st_mode))
        m_kind = Kind::RegularFile;
    else if (S_ISFIFO(target.st_mode) || S_ISCHR(target.st_mode))
        m_kind = Kind::Stream;
    else
        m_kind = Kind::Unsupported;
    if (S_ISDIR(target.st_mode))
        m_what = QStringLiteral("a directory");
    else if (S_ISSOCK(target.st_mode))
        m_what = QStringLiteral("a socket");
    else if (S_ISBLK(target.st_mode))
        m_what = QStringLiteral("a block device");
    else if (m_kind == Kind::Unsupported)
        m_what = QStringLiteral("not a file");
}

QString OutputFile::write(const QByteArray &bytes) const
{
    switch (m_kind) {
    case Kind::StandardOutput: {
        auto *file = qobject_cast<QFileDevice *>(&m_out);
        if (m_out.write(bytes) != bytes.size() || (file && !file->flush()))
            return m_out.errorString();
        return {};
    }
    case Kind::Stream: {
        // Into the pipe or device itself; ExistingOnly, so that one gone meanwhile is not
        // replaced by a new regular file.
        QFile stream(m_path);
        if (!stream.open(QIODevice::WriteOnly | QIODevice::ExistingOnly) ||
            stream.write(bytes) != bytes.size() || !stream.flush())
            return stream.errorString();
        stream.close();
        return stream.error() == QFileDevice::NoError ? QString() : stream.errorString();
    }
    case Kind::RegularFile: {
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return file.errorString();
        return {};
    }
    case Kind::Unsupported:
        break;
    }
    return QStringLiteral("it is %1").arg(m_what);
}

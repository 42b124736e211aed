#include "core/OutputFile.h"

#include "core/Platform.h"

#include <QFile>
#include <QSaveFile>

OutputFile::OutputFile(const QString &path, QIODevice *standardOutput)
    : m_path(path), m_out(standardOutput)
{
    examine(path);
}

OutputFile::~OutputFile()
{
    // A write never committed is abandoned: the regular file stays as it was.
    if (m_device)
        fail(QString());
}

void OutputFile::examine(const QString &path)
{
    if (m_out && path == u"-") {
        m_kind = Kind::StandardOutput;
        m_standardOutput = true;
        return;
    }
    const Platform::Examined found = Platform::examine(path);
    if (m_out) {
        const Platform::Examined out = Platform::examineHandle(Platform::standardOutputHandle);
        m_standardOutput = out.isSameAs(found);
    }
    switch (found.kind) {
    case Platform::Kind::Missing: // a new file
    case Platform::Kind::RegularFile:
        m_kind = Kind::RegularFile;
        return;
    case Platform::Kind::Fifo:
    case Platform::Kind::CharacterDevice:
        m_kind = Kind::Stream;
        return;
    case Platform::Kind::Unknown:
        m_refusal = found.error;
        break;
    case Platform::Kind::Folder:
        m_refusal = QStringLiteral("it is a directory, not a file");
        break;
    case Platform::Kind::Socket:
        m_refusal = QStringLiteral("it is a socket, not a file");
        break;
    case Platform::Kind::BlockDevice:
        m_refusal = QStringLiteral("it is a block device, not a file");
        break;
    case Platform::Kind::Other:
        m_refusal = QStringLiteral("it is not a file");
        break;
    }
    m_kind = Kind::Unsupported;
}

bool OutputFile::open()
{
    m_error.clear();
    switch (m_kind) {
    case Kind::StandardOutput:
        if (auto *file = qobject_cast<QFileDevice *>(m_out); file && file->handle() >= 0)
            m_appendStart = Platform::appendStart(file->handle());
        m_device = m_out;
        return true;
    case Kind::Stream: {
        QString error;
        const int handle = Platform::openStream(m_path, m_waitForReader, &error);
        if (handle < 0)
            return fail(error);
        m_stream = std::make_unique<QFile>();
        if (!m_stream->open(handle, QIODevice::WriteOnly | QIODevice::Unbuffered,
                            QFileDevice::AutoCloseHandle))
            return fail(m_stream->errorString());
        m_device = m_stream.get();
        return true;
    }
    case Kind::RegularFile:
        // QSaveFile writes where a link points, and its draft has no name where the file
        // system allows (O_TMPFILE): a failed or abandoned write leaves nothing behind.
        // Unbuffered, so that a short write on a disk running full is seen with its reason.
        m_file = std::make_unique<QSaveFile>(m_path);
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(m_file->errorString());
        m_device = m_file.get();
        return true;
    case Kind::Unsupported:
        break;
    }
    return fail(m_refusal);
}

bool OutputFile::write(const QByteArray &bytes)
{
    if (!m_device)
        return false;
    // A short write has no error of its own: the write of the rest says why.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = m_device->write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return fail(m_device->errorString());
        done += written;
    }
    return true;
}

bool OutputFile::commit()
{
    if (!m_device)
        return false;
    switch (m_kind) {
    case Kind::StandardOutput:
        if (!syncStandardOutput())
            return false;
        break;
    case Kind::Stream:
        m_stream->close();
        if (m_stream->error() != QFileDevice::NoError)
            return fail(m_stream->errorString());
        break;
    case Kind::RegularFile: {
        // QSaveFile::commit() in Qt 6.4 goes on to the rename after a failed flush of its
        // buffer and ignores a failed sync: each is checked here first.
        if (const QString error = Platform::syncFile(*m_file); !error.isEmpty())
            return fail(error);
        if (!m_file->commit())
            return fail(m_file->errorString());
        break;
    }
    case Kind::Unsupported:
        return false;
    }
    m_device = nullptr;
    return true;
}

bool OutputFile::syncStandardOutput()
{
    auto *file = qobject_cast<QFileDevice *>(m_out);
    if (!file)
        return true;
    // Only a file keeps the bytes; a pipe or a terminal has nothing to sync.
    if (Platform::examineHandle(file->handle()).kind != Platform::Kind::RegularFile)
        return file->flush() || fail(file->errorString());
    if (const QString error = Platform::syncFile(*file); !error.isEmpty())
        return fail(error);
    return true;
}

QString OutputFile::writeAll(const QByteArray &bytes)
{
    if (open() && write(bytes) && commit())
        return {};
    return m_error;
}

bool OutputFile::fail(const QString &reason)
{
    if (!reason.isEmpty() || m_error.isEmpty())
        m_error = reason.isEmpty() ? QStringLiteral("the write was abandoned") : reason;
    if (m_file)
        m_file->cancelWriting();
    if (m_stream)
        m_stream->close();
    // What this write added to a file on standard output goes again.
    if (m_device == m_out && m_appendStart)
        qobject_cast<QFileDevice *>(m_out)->resize(*m_appendStart);
    m_file.reset();
    m_stream.reset();
    m_device = nullptr;
    return false;
}

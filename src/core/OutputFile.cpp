#include "core/OutputFile.h"

#include "core/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

// The block size for saving and restoring the bytes a write on standard output overwrites.
constexpr qint64 keepBlock = 1024 * 1024;

} // namespace

OutputFile::OutputFile(const QString &path, QIODevice *standardOutput)
    : m_path(path), m_out(standardOutput)
{
    examine(path);
}

OutputFile::~OutputFile()
{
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
    // Looked at before QSaveFile sees it: QSaveFile would replace a pipe or a device with a
    // regular file, and a link loop with a file in the link's place.
    const Platform::Examined found = Platform::examine(path);
    if (m_out)
        m_standardOutput = Platform::examineHandle(Platform::standardOutputHandle).isSameAs(found);
    switch (found.kind) {
    case Platform::Kind::Missing: // a new file
    case Platform::Kind::RegularFile:
        m_kind = Kind::RegularFile;
        return;
    case Platform::Kind::Fifo:
    case Platform::Kind::CharacterDevice:
        m_kind = Kind::Stream;
        return;
    case Platform::Kind::Unknown: // a link loop, a folder that may not be searched ...
        m_refusal = found.error;
        m_refusalCause = found.cause;
        break;
    default:
        m_refusal =
            QStringLiteral("it is %1, not a regular file").arg(Platform::describe(found.kind));
        break;
    }
    m_kind = Kind::Unsupported;
}

bool OutputFile::open()
{
    m_error.clear();
    m_synced = false;
    switch (m_kind) {
    case Kind::StandardOutput:
        if (const QFileDevice *file = standardOutputFile())
            m_start = Platform::outputStart(file->handle());
        m_written = 0;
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
    case Kind::RegularFile: {
        // The mode, not access() as QSaveFile asks: root may write any file, and one that its
        // owner made read-only stays as it is for root too.
        const QFileInfo existing(m_path);
        if (existing.exists() && !existing.permissions().testFlag(QFileDevice::WriteOwner))
            return fail(QStringLiteral("the file is read-only"), Platform::Cause::ReadOnly);
        // QSaveFile follows links, keeps the mode, and drafts without a name where the file
        // system allows (O_TMPFILE). Unbuffered, so that a short write on a disk running full
        // is seen with its reason.
        m_file = std::make_unique<QSaveFile>(m_path);
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(m_file->errorString());
        m_device = m_file.get();
        return true;
    }
    case Kind::Unsupported:
        break;
    }
    return fail(m_refusal, m_refusalCause);
}

bool OutputFile::write(const QByteArray &bytes)
{
    if (!m_device)
        return false;
    if (m_device == m_out && !keepOverwritten(bytes.size()))
        return false;
    // A short write has no error of its own: the write of the rest says why.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = m_device->write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return fail(m_device->errorString());
        done += written;
    }
    m_written += bytes.size();
    return true;
}

bool OutputFile::keepOverwritten(qint64 length)
{
    if (!m_start)
        return true;
    const qint64 at = m_start->offset + m_written;
    const qint64 old = qMin(length, m_start->size - at);
    if (old <= 0)
        return true; // past the old end: the cut back undoes it
    if (!m_overwritten) {
        m_overwritten = std::make_unique<QTemporaryFile>();
        if (!m_overwritten->open())
            return fail(QStringLiteral("cannot keep the bytes it would write over: ") +
                        m_overwritten->errorString());
    }
    for (qint64 done = 0; done < old;) {
        QByteArray bytes;
        const qint64 block = qMin(keepBlock, old - done);
        if (const QString error =
                Platform::readAt(standardOutputFile()->handle(), at + done, block, &bytes);
            !error.isEmpty())
            return fail(QStringLiteral("cannot read the bytes it would write over: ") + error);
        if (m_overwritten->write(bytes) != bytes.size())
            return fail(QStringLiteral("cannot keep the bytes it would write over: ") +
                        m_overwritten->errorString());
        done += block;
    }
    return true;
}

bool OutputFile::sync()
{
    if (!m_device)
        return false;
    // Only a regular file has bytes to sync, also on standard output; QSaveFile::commit()
    // would ignore a failed sync.
    auto *file = qobject_cast<QFileDevice *>(m_device);
    QString error;
    if (file && (m_kind == Kind::RegularFile || m_start))
        error = Platform::syncFile(*file);
    else if (file && !file->flush())
        error = file->errorString();
    if (!error.isEmpty())
        return fail(error);
    m_synced = true;
    return true;
}

bool OutputFile::commit()
{
    if (!m_device || (!m_synced && !sync()))
        return false;
    if (m_stream) {
        m_stream->close();
        if (m_stream->error() != QFileDevice::NoError)
            return fail(m_stream->errorString());
    }
    if (m_file && !m_file->commit())
        return fail(m_file->errorString());
    m_device = nullptr;
    m_file.reset();
    m_stream.reset();
    m_start.reset();
    m_overwritten.reset();
    return true;
}

QString OutputFile::writeAll(const QByteArray &bytes)
{
    if (open() && write(bytes) && commit())
        return {};
    return m_error;
}

QFileDevice *OutputFile::standardOutputFile() const
{
    auto *file = qobject_cast<QFileDevice *>(m_out);
    return file && file->handle() >= 0 ? file : nullptr;
}

QString OutputFile::restoreStandardOutput()
{
    const int handle = standardOutputFile()->handle();
    if (m_overwritten && m_overwritten->seek(0)) {
        for (qint64 done = 0; done < m_overwritten->size();) {
            const QByteArray bytes = m_overwritten->read(keepBlock);
            if (bytes.isEmpty())
                return m_overwritten->errorString();
            if (const QString error = Platform::writeAt(handle, m_start->offset + done, bytes);
                !error.isEmpty())
                return error;
            done += bytes.size();
        }
    }
    return Platform::cutBack(handle, m_start->size);
}

bool OutputFile::fail(const QString &reason, Platform::Cause cause)
{
    // Abandoning without a reason (as the destructor does) keeps the error set before.
    if (!reason.isEmpty() || m_error.isEmpty()) {
        m_error = reason.isEmpty() ? QStringLiteral("the write was abandoned") : reason;
        m_cause = cause;
    }
    if (m_file)
        m_file->cancelWriting();
    if (m_stream)
        m_stream->close();
    if (m_device && m_device == m_out && m_start) {
        if (const QString error = restoreStandardOutput(); !error.isEmpty())
            m_error += QStringLiteral("; the file could not be put back as it was: ") + error;
    }
    m_file.reset();
    m_stream.reset();
    m_overwritten.reset();
    m_start.reset();
    m_device = nullptr;
    return false;
}

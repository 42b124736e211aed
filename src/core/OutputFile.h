#pragma once

#include "core/Platform.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QFile;
class QFileDevice;
class QIODevice;
class QSaveFile;
class QTemporaryFile;

// Where a picture, a table or a printed page is written, by the commands and the chart window
// alike: a command's standard output ("-"); a pipe or a character device, written into as it
// is; or a regular file (or nothing yet), replaced through QSaveFile, through a link where the
// path is one. A directory, a socket, a block device or a link loop is refused.
//
// Every output is whole or not there: a failed write, flush, sync or rename leaves a regular
// file as it was and no draft behind. A file on a command's standard output is cut back to its
// length, with the bytes written over put back (kept meanwhile in a temporary file). A
// read-only file is refused, also for root.
class OutputFile
{
public:
    enum class Kind
    {
        StandardOutput,
        Stream,      // a pipe or a character device
        RegularFile, // or nothing yet
        Unsupported,
    };

    // `standardOutput`, where given, is what "-" writes to (a command's own); without it,
    // "-" is a file's name like any other.
    explicit OutputFile(const QString &path, QIODevice *standardOutput = nullptr);
    ~OutputFile(); // abandons an output not committed

    Kind kind() const { return m_kind; }
    // Why nothing is written there ("it is a folder, not a regular file"); empty where it can be.
    QString refusal() const { return m_refusal; }
    // Whether the bytes reach standard output, also through a path such as /dev/stdout.
    bool isStandardOutput() const { return m_standardOutput; }
    // Without waiting (a window must not hang), a pipe that no program reads from is refused.
    void setWaitForReader(bool wait) { m_waitForReader = wait; }

    bool open();
    bool write(const QByteArray &bytes);
    // Flushes and syncs without committing yet, so that what must succeed along with the
    // output can run before commit().
    bool sync();
    // Syncs (unless sync() did) and puts a regular file in place.
    bool commit();
    // Why open(), write(), sync() or commit() failed, in English, and its cause.
    QString errorString() const { return m_error; }
    Platform::Cause cause() const { return m_cause; }

    // open(), write() and commit(); why one failed, or an empty text.
    QString writeAll(const QByteArray &bytes);

private:
    void examine(const QString &path);
    bool fail(const QString &reason, Platform::Cause cause = Platform::lastErrorCause());
    QFileDevice *standardOutputFile() const;
    // Saves the bytes of the file on standard output that the next `length` bytes overwrite.
    bool keepOverwritten(qint64 length);
    // Restores the file on standard output as it was before open(); why not, or empty.
    QString restoreStandardOutput();

    QString m_path;
    QIODevice *m_out;
    Kind m_kind = Kind::RegularFile;
    QString m_refusal;
    Platform::Cause m_refusalCause = Platform::Cause::NotAFile;
    bool m_standardOutput = false;
    bool m_waitForReader = true;

    QIODevice *m_device = nullptr; // what the bytes go into while open
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QFile> m_stream;
    bool m_synced = false;
    // A regular file on standard output: where the writes began, how much went in, and the
    // old bytes they overwrote.
    std::optional<Platform::OutputStart> m_start;
    qint64 m_written = 0;
    std::unique_ptr<QTemporaryFile> m_overwritten;
    QString m_error;
    Platform::Cause m_cause = Platform::Cause::Other;
};

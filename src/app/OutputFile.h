#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Where a command writes what it made: standard output ("-"); a pipe or a device, written
// into as it is, as other command-line tools do; or a regular file, replaced as a whole
// once the new one is complete. A path naming anything else (a directory, a socket, a
// block device) is refused: what it names is never replaced by something of another kind.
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

    // `standardOutput` is where "-" writes.
    OutputFile(const QString &path, QIODevice &standardOutput);

    Kind kind() const { return m_kind; }
    // For an unsupported path: what it names, e.g. "a directory".
    QString what() const { return m_what; }
    // Whether the bytes reach this process's standard output, also through a path such as
    // /dev/stdout.
    bool isStandardOutput() const { return m_standardOutput; }

    // Writes the bytes; why that failed, or an empty text.
    QString write(const QByteArray &bytes) const;

private:
    void examine();

    QString m_path;
    QIODevice &m_out;
    Kind m_kind = Kind::RegularFile;
    QString m_what;
    bool m_standardOutput = false;
};

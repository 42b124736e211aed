#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// What OutputFile asks of the system beyond Qt: what a path names (QFileInfo does not tell a
// pipe or a device from a socket), opening a pipe without waiting for its reader, and
// syncing a file's bytes to the disk. One file per platform.
namespace OutputPlatform {

enum class NodeKind
{
    RegularFile,
    Fifo,
    CharacterDevice,
    BlockDevice,
    Directory,
    Socket,
    Other,
};

struct Node
{
    NodeKind kind = NodeKind::Other;
    quint64 device = 0;
    quint64 inode = 0;

    bool isSameAs(const Node &other) const
    {
        return device == other.device && inode == other.inode;
    }
};

constexpr int standardOutputHandle = 1;
constexpr int standardErrorHandle = 2;

// What `path` names, links followed. Nothing where nothing is there; `error` says why it
// could not be examined otherwise (a loop of links, a folder that may not be searched) and
// is left empty where nothing is there.
std::optional<Node> examine(const QString &path, QString *error);
// What an open handle names.
std::optional<Node> examineHandle(int handle);

// Opens a pipe or a device for writing; -1 where that fails, with `error` saying why. Unless
// `waitForReader`, a pipe that no program reads from fails at once instead of blocking.
int openStream(const QString &path, bool waitForReader, QString *error);

// Brings the handle's bytes to the disk; why that failed, or an empty text.
QString sync(int handle);

// For a regular file open at `handle` whose writes land at its end (opened for appending, or
// positioned at its end): its size, to cut a failed write back to. Nothing otherwise.
std::optional<qint64> appendStart(int handle);

// A reader that goes away makes a failed write, reported as one, instead of ending the
// process.
void ignoreBrokenPipes();

} // namespace OutputPlatform

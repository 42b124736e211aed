#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

// A 64 KiB tmpfs mounted for one test (as root), to run out of room on; unmounted when it
// goes. Under Wine, a folder on the small drive that scripts/windows/test.sh maps to such a
// tmpfs (BIORHYTHM_SMALL_DRIVE, one at a time: the tests that use it hold its RESOURCE_LOCK),
// emptied when it goes. whyNot() says why a test cannot have one, for its QSKIP.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &folder) : m_folder(folder)
    {
#ifdef Q_OS_WIN
        // A folder of its own each time: what a case left open there cannot be removed.
        static int made = 0;
        const QString drive = qEnvironmentVariable("BIORHYTHM_SMALL_DRIVE");
        if (!drive.isEmpty())
            m_folder = QStringLiteral("%1/%2-%3").arg(drive, QDir(folder).dirName()).arg(++made);
        m_mounted = !drive.isEmpty() && QDir().mkpath(m_folder);
#else
        m_mounted =
            ::geteuid() == 0 && QDir().mkpath(folder) &&
            QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder}) == 0;
#endif
    }
    ~SmallDisk()
    {
        if (!m_mounted)
            return;
#ifdef Q_OS_WIN
        QDir(m_folder).removeRecursively();
#else
        QProcess::execute("umount", {"-l", m_folder});
#endif
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    // Empty once mounted.
    QString whyNot() const
    {
        if (m_mounted)
            return {};
#ifdef Q_OS_WIN
        return QStringLiteral("no small drive to fill (scripts/windows/test.sh maps one, as "
                              "root, in BIORHYTHM_SMALL_DRIVE)");
#else
        return ::geteuid() != 0 ? QStringLiteral("mounting a small tmpfs needs root")
                                : QStringLiteral("mounting a small tmpfs is not allowed here");
#endif
    }
    QString filePath(const QString &name) const
    {
        return m_folder + QLatin1Char('/') + name;
    }

    // Fills the disk with a file of its own until only `freeBytes` stay free.
    bool fillLeaving(qint64 freeBytes)
    {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(1024, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        // Wine refuses even a resize to the same size on a full disk.
        return freeBytes == 0 || filler.resize(filler.size() - freeBytes);
    }
    bool makeRoom()
    {
        return QFile::remove(filePath(QStringLiteral("filler")));
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

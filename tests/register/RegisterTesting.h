#pragma once

#include "TestFiles.h"
#include "core/Calendar.h"
#include "mock/FixedClock.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// What the register's tests and their child process share.
namespace RegisterTesting {

// Birth dates are written in this locale's short format: 1981/10/09.
inline QLocale locale()
{
    return QLocale(QLocale::Japanese, QLocale::Japan);
}

inline const FixedClock &clock()
{
    static const FixedClock fixed(QDate(2026, 12, 20));
    return fixed;
}

inline CalendarDate date(int year, int month, int day)
{
    return *CalendarDate::fromYmd(year, month, day);
}

using TestFiles::contents;
using TestFiles::writeContents;

// The copies the store kept of damaged versions of `settingsPath`.
inline QStringList damagedCopies(const QString &settingsPath)
{
    const QFileInfo file(settingsPath);
    return file.dir().entryList({file.fileName() + QStringLiteral(".damaged-*")}, QDir::Files,
                                QDir::Name);
}

// The writer lock of the settings file, held as another copy of the program holds it
// until letGo() or the end.
class HeldWriterLock
{
public:
    explicit HeldWriterLock(const QString &settingsPath)
        : m_fd(::open(QFile::encodeName(settingsPath + QStringLiteral(".writer-lock")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0)
            letGo();
    }
    ~HeldWriterLock() { letGo(); }
    HeldWriterLock(const HeldWriterLock &) = delete;
    HeldWriterLock &operator=(const HeldWriterLock &) = delete;

    bool isHeld() const { return m_fd >= 0; }
    void letGo()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

} // namespace RegisterTesting

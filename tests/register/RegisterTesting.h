#pragma once

#include "TestFiles.h"
#include "core/Calendar.h"
#include "mock/FixedClock.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// Its macro would rename the chart's DrawingSurface::DrawText where this is included first.
#undef DrawText
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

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
// until letGo() or the end: flock() on Linux, LockFileEx() of its first byte on Windows.
class HeldWriterLock
{
public:
    explicit HeldWriterLock(const QString &settingsPath)
    {
        const QString lockPath = settingsPath + QStringLiteral(".writer-lock");
#ifdef Q_OS_WIN
        m_handle = CreateFileW(
            reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(lockPath).utf16()),
            GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        OVERLAPPED first = {};
        if (m_handle == INVALID_HANDLE_VALUE ||
            !LockFileEx(m_handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &first))
            letGo();
#else
        m_fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0)
            letGo();
#endif
    }
    ~HeldWriterLock()
    {
        letGo();
    }
    HeldWriterLock(const HeldWriterLock &) = delete;
    HeldWriterLock &operator=(const HeldWriterLock &) = delete;

#ifdef Q_OS_WIN
    bool isHeld() const
    {
        return m_handle != INVALID_HANDLE_VALUE;
    }
    void letGo()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#else
    bool isHeld() const
    {
        return m_fd >= 0;
    }
    void letGo()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
#endif
};

} // namespace RegisterTesting

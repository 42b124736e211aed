#pragma once

#include "TestFiles.h"
#include "core/Calendar.h"
#include "mock/FixedClock.h"

#include <QDir>
#include <QFile>
#include <QStringList>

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

} // namespace RegisterTesting

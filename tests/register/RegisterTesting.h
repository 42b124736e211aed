#pragma once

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

inline QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeContents(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

// The copies the store kept of damaged versions of `settingsPath`.
inline QStringList damagedCopies(const QString &settingsPath)
{
    const QFileInfo file(settingsPath);
    return file.dir().entryList({file.fileName() + QStringLiteral(".damaged-*")}, QDir::Files,
                                QDir::Name);
}

} // namespace RegisterTesting

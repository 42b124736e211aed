#include "register/SettingsFileStore.h"

#include "core/Platform.h"
#include "register/SettingsTexts.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>

#include <atomic>

using Platform::Kind;

namespace {

// The file a settings path names. A link (dotfile set-ups) is followed to its target, where
// the lock and the copies of damaged versions belong. The target need not exist yet; the
// first write creates it. Links that go round in a circle name where the first one points.
QString linkedFile(const QString &path)
{
    // As many links as the system follows.
    constexpr int maxLinks = 40;
    const QString given = QFileInfo(path).absoluteFilePath();
    QString file = given;
    for (int links = 0; links < maxLinks; ++links) {
        const QFileInfo info(file);
        if (!info.isSymLink()) {
            const QString canonical = info.canonicalFilePath();
            return canonical.isEmpty() ? QDir::cleanPath(file) : canonical;
        }
        file = info.symLinkTarget(); // made absolute against the link's folder
    }
    return QFileInfo(given).symLinkTarget();
}

// Why what was found is no register file; empty for a regular file of a register's size, or
// for nothing yet.
QString unusableKind(const Platform::Examined &found)
{
    switch (found.kind) {
    case Kind::Missing:
        return {};
    case Kind::RegularFile:
        if (found.size <= SettingsFileStore::maxFileSize)
            return {};
        return QStringLiteral("is %1 bytes long, more than a register can be (64 MiB)")
            .arg(found.size);
    case Kind::Unknown:
        return QStringLiteral("cannot be examined: ") + found.error;
    default:
        return QStringLiteral("is %1, not a regular file").arg(Platform::describe(found.kind));
    }
}

// For a message of one line.
QString withoutControls(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            c = u'?';
    }
    return text;
}

QString withNumber(const QString &stem, int n)
{
    return n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n);
}

// The files of `folder` whose names begin with `prefix`. A name filter would read the
// characters of a wildcard in the file's own name as one.
QStringList filesBeginning(const QDir &folder, const QString &prefix)
{
    QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    names.removeIf([&](const QString &name) { return !name.startsWith(prefix); });
    return names;
}

bool holds(const QFileInfo &copy, const QByteArray &bytes)
{
    QFile file(copy.filePath());
    return copy.size() == bytes.size() && file.open(QIODevice::ReadOnly) &&
           file.readAll() == bytes && file.error() == QFileDevice::NoError;
}

} // namespace

SettingsFileStore::SettingsFileStore(const QString &filePath, LockWait wait)
    : m_givenPath(QFileInfo(filePath).absoluteFilePath()), m_filePath(linkedFile(filePath)),
      m_wait(std::move(wait))
{
    examine();
}

bool SettingsFileStore::examine()
{
    // Only stat() looks at it: opening a FIFO blocks until a writer comes.
    m_unusable = unusableKind(Platform::examine(m_filePath));
    return m_unusable.isEmpty();
}

QString SettingsFileStore::unusableReason() const
{
    if (m_unusable.isEmpty())
        return {};
    const QString file = QFileInfo(m_givenPath).isSymLink()
                             ? QStringLiteral("%1 (a link to %2)").arg(m_givenPath, m_filePath)
                             : m_givenPath;
    return withoutControls(file + QLatin1Char(' ') + m_unusable);
}

std::unique_ptr<const StoredTexts> SettingsFileStore::read()
{
    if (!examine())
        return SettingsTexts::none();
    // Checked through the descriptor it is read from (see lockedWrite).
    QFile file;
    const Platform::Examined found = Platform::openForReading(m_filePath, file);
    if (found.kind != Kind::Unknown) // a file that cannot be read reads as empty, as in QSettings
        m_unusable = unusableKind(found);
    if (found.kind != Kind::RegularFile || !m_unusable.isEmpty())
        return SettingsTexts::none();
    return SettingsTexts::read(file.readAll(), m_filePath);
}

bool SettingsFileStore::write(const Change &change)
{
    // Before anything is created beside what is no register file (in /dev, say).
    if (!examine())
        return fail(QStringLiteral("the settings file is not used: ") + unusableReason());
    const QFileInfo file(m_filePath);
    for (QString folder = file.absolutePath(); !QFileInfo::exists(folder);
         folder = QFileInfo(folder).absolutePath()) {
        if (!m_newFolders.contains(folder))
            m_newFolders.append(folder);
    }
    QDir().mkpath(file.absolutePath());

    // An flock, not a QLockFile: QLockFile creates its file first and writes its holder's id
    // into it after, and a holder killed in between leaves a lock no one can tell dead, which
    // blocks every writer for the stale time, seconds. The system lets go of an flock however
    // its holder ends.
    Platform::ExclusiveLock lock(m_filePath + QStringLiteral(".writer-lock"));
    bool waited = false;
    const auto waitOver = qScopeGuard([&] {
        if (waited && m_wait.done)
            m_wait.done();
    });
    QElapsedTimer waiting;
    waiting.start();
    for (auto attempt = lock.tryTake(); attempt != Platform::ExclusiveLock::Attempt::Taken;
         attempt = lock.tryTake()) {
        if (attempt == Platform::ExclusiveLock::Attempt::Failed)
            return fail(QStringLiteral("cannot lock the settings file: ") + lock.errorString());
        if (waiting.elapsed() > m_wait.timeoutMs)
            return fail(QStringLiteral("another copy of the program keeps the settings locked"));
        waited = true;
        if (m_wait.step)
            m_wait.step();
        // A short, uneven wait: the copies that wait for one another take turns.
        QThread::usleep(1000 + QRandomGenerator::global()->bounded(2000));
    }
    return lockedWrite(change);
}

bool SettingsFileStore::lockedWrite(const Change &change)
{
    // What a killed writer left: its draft and its scratch files, which only writers of this
    // file, holding its lock, make.
    const QFileInfo file(m_filePath);
    const QString draftPath = m_filePath + QStringLiteral(".writer-draft");
    const QDir folder = file.absoluteDir();
    for (const QString &left :
         filesBeginning(folder, file.fileName() + QStringLiteral(".writer-draft")))
        QFile::remove(folder.filePath(left));

    // Checked through the descriptor it is read from: whatever took the file's place since the
    // last look is neither waited for (a FIFO) nor read without end.
    QFile reading;
    const Platform::Examined found = Platform::openForReading(m_filePath, reading);
    if (found.kind == Kind::Unknown)
        return fail(QStringLiteral("cannot read the settings file: ") + found.error);
    m_unusable = unusableKind(found);
    if (!m_unusable.isEmpty())
        return fail(QStringLiteral("the settings file is not used: ") + unusableReason());
    const bool exists = found.kind == Kind::RegularFile;
    const QByteArray current = exists ? reading.readAll() : QByteArray();
    if (reading.error() != QFileDevice::NoError)
        return fail(QStringLiteral("cannot read the settings file: ") + reading.errorString());
    reading.close();

    // Nor is a file replaced that the user may not write, nor one without the write permission
    // of its owner, which root could write all the same.
    if (exists && (!QFileInfo(m_filePath).isWritable() ||
                   !QFile::permissions(m_filePath).testFlag(QFileDevice::WriteOwner)))
        return fail(QStringLiteral("cannot write the settings file: it is read-only"));
    // QSettings reads only files, and takes one whose name, size and time it has seen for the
    // version it read then: each write hands it a copy of a name of its own, and an empty
    // file for its version, made here to be as private as the settings file.
    static std::atomic<quint64> writes = 0;
    const QString copyPath = draftPath + QLatin1Char('-') + QString::number(++writes);
    const QString nextPath = copyPath + QStringLiteral("-next");
    const auto removeCopies = qScopeGuard([&] {
        QFile::remove(copyPath);
        QFile::remove(nextPath);
    });
    QString error = writeNewFile(copyPath, current, false);
    if (error.isEmpty())
        error = writeNewFile(nextPath, {}, false);
    if (!error.isEmpty())
        return fail(QStringLiteral("cannot write the settings file: ") + error);
    const SettingsTexts::Rewrite next =
        SettingsTexts::rewrite(current, copyPath, nextPath, change, maxFileSize);
    if (!next.error.isEmpty())
        return fail(next.error);
    if (exists && next.damaged && !copyAside(current))
        return false;
    return replaceFile(next.next);
}

bool SettingsFileStore::copyAside(const QByteArray &current)
{
    const QFileInfo file(m_filePath);
    const QString prefix = file.fileName() + QStringLiteral(".damaged-");
    // One copy of each content: a writer killed after its copy, or a write that failed after
    // it, has kept this one already.
    const QDir folder = file.absoluteDir();
    for (const QString &copy : filesBeginning(folder, prefix)) {
        if (holds(QFileInfo(folder, copy), current))
            return true;
    }
    const QString stem = m_filePath + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    int n = 1;
    while (QFileInfo::exists(withNumber(stem, n)) && n <= 1000)
        ++n;
    if (const QString error = putInPlace(current, withNumber(stem, n), false); !error.isEmpty())
        return fail(QStringLiteral("cannot keep a copy of the damaged settings: ") + error);
    if (!Platform::syncFolder(file.absolutePath()))
        return fail(QStringLiteral("the copy of the damaged settings did not reach the disk"));
    return true;
}

bool SettingsFileStore::replaceFile(const QByteArray &bytes)
{
    if (const QString error = putInPlace(bytes, m_filePath, true); !error.isEmpty())
        return fail(QStringLiteral("cannot write the settings: ") + error);
    // The rename is the commit: from here on every reader sees the new version. A failed
    // sync of a folder only leaves the rename less sure to outlive a power cut; reported as
    // a failed write, it would have the caller store the person a second time.
    m_lastError.clear();
    Platform::syncFolder(QFileInfo(m_filePath).absolutePath());
    for (const QString &made : std::as_const(m_newFolders))
        Platform::syncFolder(QFileInfo(made).absolutePath());
    m_newFolders.clear();
    return true;
}

// Why `bytes` did not take the name `target`, in the place of the file there where `replace`.
// Written whole and synced as the draft first: a writer killed meanwhile leaves no part of a
// version under a name that looks like one.
QString SettingsFileStore::putInPlace(const QByteArray &bytes, const QString &target, bool replace)
{
    const QString draftPath = m_filePath + QStringLiteral(".writer-draft");
    QFile draft(draftPath);
    QString error = writeNewFile(draftPath, bytes, true);
    if (error.isEmpty())
        error = replace                ? Platform::replaceFile(draftPath, target)
                : draft.rename(target) ? QString()
                                       : draft.errorString();
    if (!error.isEmpty())
        QFile::remove(draftPath);
    return error;
}

// Why `bytes` did not become the new file at `path`, with the settings file's permissions
// (and, with `sync`, on the disk); empty once they did. Unbuffered, a full disk fails the
// write that meets it, naming the cause, where Qt's buffer would fail at a flush naming none.
QString SettingsFileStore::writeNewFile(const QString &path, const QByteArray &bytes, bool sync)
{
    QFile draft(path);
    if (!draft.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return draft.errorString();
    if (QFileInfo::exists(m_filePath))
        draft.setPermissions(QFile::permissions(m_filePath)); // as private as the file
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = draft.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return draft.errorString();
        done += written;
    }
    return sync ? Platform::syncFile(draft) : QString();
}

bool SettingsFileStore::fail(const QString &reason)
{
    m_lastError = reason;
    return false;
}

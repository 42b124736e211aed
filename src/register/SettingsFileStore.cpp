#include "register/SettingsFileStore.h"

#include "core/Platform.h"
#include "register/SettingsTexts.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>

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

// For a file opened unbuffered: a short write names no cause, and the write of the rest fails
// with one (a full disk, say). Through Qt's buffer, the failure would come at the flush,
// which names none.
bool writeAll(QFileDevice &file, const QByteArray &bytes)
{
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool holds(const QFileInfo &copy, const QByteArray &bytes)
{
    QFile file(copy.filePath());
    return copy.size() == bytes.size() && file.open(QIODevice::ReadOnly) &&
           file.readAll() == bytes && file.error() == QFileDevice::NoError;
}

// The names of the scratch copies of one settings file begin with this.
QString scratchStem(const QString &filePath)
{
    const QByteArray hash = QCryptographicHash::hash(filePath.toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("biorhythm-") + QString::fromLatin1(hash.toHex().left(16));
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
    return SettingsTexts::read(
        file.readAll(), m_filePath,
        QDir(SettingsTexts::scratchFolder())
            .filePath(scratchStem(m_filePath) + QStringLiteral("-reader-XXXXXX")));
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
    // What a process killed before left: a writer's draft and scratch files, which only
    // writers of this file, holding its lock, make; and a reader's scratch copy, which lives
    // for milliseconds, once it is older than any reading.
    QFile::remove(m_filePath + QStringLiteral(".writer-draft"));
    const QDir scratch(SettingsTexts::scratchFolder());
    const QString stem = scratchStem(m_filePath);
    for (const QString &left :
         scratch.entryList({stem + QStringLiteral("-writer-*")}, QDir::Files | QDir::Hidden))
        QFile::remove(scratch.filePath(left));
    const QDateTime readerLimit = QDateTime::currentDateTimeUtc().addSecs(-60);
    for (const QFileInfo &left :
         scratch.entryInfoList({stem + QStringLiteral("-reader-*")}, QDir::Files | QDir::Hidden)) {
        if (left.lastModified() < readerLimit)
            QFile::remove(left.filePath());
    }

    // Checked through the descriptor it is read from: whatever took the file's place since the
    // last look is neither waited for (a FIFO) nor read without end.
    QFile file;
    const Platform::Examined found = Platform::openForReading(m_filePath, file);
    if (found.kind == Kind::Unknown)
        return fail(QStringLiteral("cannot read the settings file: ") + found.error);
    m_unusable = unusableKind(found);
    if (!m_unusable.isEmpty())
        return fail(QStringLiteral("the settings file is not used: ") + unusableReason());
    const bool exists = found.kind == Kind::RegularFile;
    const QByteArray current = exists ? file.readAll() : QByteArray();
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("cannot read the settings file: ") + file.errorString());
    file.close();

    // Nor is a file replaced that the user may not write, nor one without the write permission
    // of its owner, which root could write all the same.
    if (exists && (!QFileInfo(m_filePath).isWritable() ||
                   !QFile::permissions(m_filePath).testFlag(QFileDevice::WriteOwner)))
        return fail(QStringLiteral("cannot write the settings file: it is read-only"));
    const SettingsTexts::Rewrite next = SettingsTexts::rewrite(
        current, change, scratch.filePath(stem + QStringLiteral("-writer-XXXXXX")), exists,
        maxFileSize);
    if (!next.error.isEmpty())
        return fail(next.error);
    // A file that QSettings could not read in full, or that it writes back otherwise than it
    // stands (but for the entries written now), is kept as it was before the first write
    // changes it.
    if (next.changesMore && !copyAside(current))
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
    for (const QFileInfo &copy : folder.entryInfoList({prefix + QLatin1Char('*')}, QDir::Files)) {
        if (holds(copy, current))
            return true;
    }
    const QString stem = m_filePath + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    int n = 1;
    while (QFileInfo::exists(withNumber(stem, n)) && n <= 1000)
        ++n;
    // Written whole under the draft's name first: a writer killed meanwhile leaves no part of a
    // copy that looks like one.
    const QString draftPath = m_filePath + QStringLiteral(".writer-draft");
    QFile draft(draftPath);
    QString error;
    if (!draft.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        error = draft.errorString();
    } else {
        draft.setPermissions(file.permissions()); // the copy is as private as the file
        error = writeAll(draft, current) ? Platform::syncFile(draft) : draft.errorString();
    }
    draft.close();
    if (error.isEmpty() && !draft.rename(withNumber(stem, n)))
        error = draft.errorString();
    if (!error.isEmpty()) {
        QFile::remove(draftPath);
        return fail(QStringLiteral("cannot keep a copy of the damaged settings: ") + error);
    }
    if (!Platform::syncFolder(file.absolutePath()))
        return fail(QStringLiteral("the copy of the damaged settings did not reach the disk"));
    return true;
}

bool SettingsFileStore::replaceFile(const QByteArray &bytes)
{
    const QFileInfo file(m_filePath);
    const QString draftPath = m_filePath + QStringLiteral(".writer-draft");
    QFile draft(draftPath);
    const auto failed = [&](const QString &reason) {
        draft.close();
        QFile::remove(draftPath);
        return fail(reason);
    };
    if (!draft.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return failed(QStringLiteral("cannot write the settings file: ") + draft.errorString());
    if (file.exists())
        draft.setPermissions(file.permissions());
    if (!writeAll(draft, bytes))
        return failed(QStringLiteral("cannot write the settings: ") + draft.errorString());
    // A version the disk could not keep never counts as written.
    if (const QString error = Platform::syncFile(draft); !error.isEmpty())
        return failed(QStringLiteral("cannot write the settings: ") + error);
    draft.close();
    if (const QString error = Platform::replaceFile(draftPath, m_filePath); !error.isEmpty())
        return failed(QStringLiteral("cannot replace the settings file: ") + error);
    // The rename is the commit: from here on the new version is the file, and every reader
    // sees it. A failed sync of a folder only leaves the rename less sure to outlive a power
    // cut; reporting that as a failed write would have the caller store the person a second
    // time, so it counts as success. The first write into folders it made syncs each of them
    // in the folder that holds it.
    m_lastError.clear();
    Platform::syncFolder(file.absolutePath());
    for (const QString &made : std::as_const(m_newFolders))
        Platform::syncFolder(QFileInfo(made).absolutePath());
    m_newFolders.clear();
    return true;
}

bool SettingsFileStore::fail(const QString &reason)
{
    m_lastError = reason;
    return false;
}

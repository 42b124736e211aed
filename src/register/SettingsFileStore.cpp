#include "register/SettingsFileStore.h"

#include "register/IniText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// On Linux this is the native format; elsewhere the file is an INI file all the same.
constexpr QSettings::Format fileFormat = QSettings::IniFormat;

// Reads within this time of the last look at the disk see the same version of the file,
// so that one pass over the register does not stat the file for every key.
constexpr qint64 refreshIntervalMs = 50;

// QFile cannot open a folder. Makes a rename or a new name in the folder durable.
bool syncFolder(const QString &filePath)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(filePath).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Why the bytes did not reach the disk; empty once they have. QSaveFile's own sync before its
// rename ignores failures: this one reports them, so that a version the disk could not keep
// never counts as written.
QString writeDurably(QFileDevice &file, const QByteArray &bytes)
{
    if (file.write(bytes) != bytes.size() || !file.flush())
        return file.errorString();
    return ::fsync(file.handle()) == 0 ? QString() : qt_error_string(errno);
}

QString valueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList:
        return value.toStringList().join(QStringLiteral(", "));
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant &part : value.toList())
            parts.append(valueText(part));
        return parts.join(QStringLiteral(", "));
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.canConvert<QString>() ? value.toString() : QString();
    }
}

// The file a settings path names. A link (dotfile set-ups) is followed to its target, where
// the lock and the copies of damaged versions belong. The target need not exist yet; the
// first write creates it.
QString linkedFile(const QString &path)
{
    // As many links as the system follows; past that the links go round in a circle.
    constexpr int maxLinks = 40;
    QString file = QFileInfo(path).absoluteFilePath();
    for (int links = 0; links < maxLinks; ++links) {
        const QFileInfo info(file);
        if (!info.isSymLink())
            break;
        file = info.symLinkTarget(); // made absolute against the link's folder
    }
    const QString canonical = QFileInfo(file).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(file) : canonical;
}

QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe (FIFO)");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("no regular file");
}

// Why what `info` describes is no register file; empty for a regular file of a register's size.
QString unusableKind(const struct stat &info)
{
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("is %1, not a regular file").arg(kindOf(info.st_mode));
    if (info.st_size > SettingsFileStore::maxFileSize)
        return QStringLiteral("is %1 bytes long, more than a register can be (64 MiB)")
            .arg(qint64(info.st_size));
    return {};
}

// The same for the file at `path`, a missing one being fine (the first write creates it).
// Only stat() looks at it: opening a FIFO blocks until a writer comes.
QString unusableFile(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? QString()
                               : QStringLiteral("cannot be examined: ") + qt_error_string(errno);
    return unusableKind(info);
}

bool writeScratch(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// QSettings writes no file for no keys.
std::optional<QByteArray> readScratch(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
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

} // namespace

SettingsFileStore::SettingsFileStore(const QString &filePath, const QString &application)
    : m_givenPath(QFileInfo(filePath).absoluteFilePath()), m_filePath(linkedFile(filePath)),
      m_unusable(unusableFile(m_filePath)), m_application(application)
{}

SettingsFileStore::~SettingsFileStore() = default;

QString SettingsFileStore::unusableReason() const
{
    if (m_unusable.isEmpty())
        return {};
    const QString file = QFileInfo(m_givenPath).isSymLink()
                             ? QStringLiteral("%1 (a link to %2)").arg(m_givenPath, m_filePath)
                             : m_givenPath;
    return withoutControls(file + QLatin1Char(' ') + m_unusable);
}

bool SettingsFileStore::refreshReader(bool force)
{
    // Nobody else writes while the lock is held; otherwise one pass over the register
    // looks at the disk once.
    const bool fresh = m_sinceRefresh.isValid() &&
                       (m_exclusiveDepth > 0 || m_sinceRefresh.elapsed() < refreshIntervalMs);
    if (fresh && !force)
        return m_reader != nullptr;
    m_sinceRefresh.start();
    m_unusable = unusableFile(m_filePath);
    if (!m_unusable.isEmpty()) {
        m_reader.reset(); // nothing read before may be listed from what is no register now
        return false;
    }
    // This object never writes through its reader, so a sync only reads the file again
    // where it has changed.
    if (m_reader)
        m_reader->sync();
    else
        m_reader = std::make_unique<QSettings>(m_filePath, fileFormat);
    return true;
}

bool SettingsFileStore::accepts(const QString &application, const QString &section,
                                const QString &key) const
{
    return application == m_application && IniText::isPlainName(section) &&
           IniText::isPlainName(key);
}

QString SettingsFileStore::ReadValue(const QString &application, const QString &section,
                                     const QString &key, const QString &defaultText)
{
    if (!accepts(application, section, key) || !refreshReader(false))
        return defaultText;
    const QString path = section + QLatin1Char('/') + key;
    const QVariant value = m_reader->value(path);
    return value.isValid() || m_reader->contains(path) ? valueText(value) : defaultText;
}

QStringList SettingsFileStore::readNumberedValues(const QString &application,
                                                  const QString &section, const QString &stopText,
                                                  int limit)
{
    if (!accepts(application, section, QStringLiteral("0")))
        return {};
    // Only stat() looks at what may be no register file (see refreshReader).
    m_unusable = unusableFile(m_filePath);
    if (!m_unusable.isEmpty())
        return {};
    QByteArray bytes;
    QDateTime time;
    bool exists = false;
    if (!readCurrent(&bytes, &time, &exists).isEmpty() || !exists)
        return {};
    // One pass over the text instead of QSettings' lookup of each key, which takes most of
    // the start-up with a full register; QSettings reads a text only where the file is
    // not plain or the text is not written as it is.
    const std::optional<QList<QByteArrayView>> values =
        IniText::numberedValues(bytes, section.toUtf8(), limit);
    if (!values)
        return SettingsStore::readNumberedValues(application, section, stopText, limit);
    QStringList texts;
    texts.reserve(values->size());
    for (qsizetype key = 0; key < values->size() && !values->at(key).isNull(); ++key) {
        std::optional<QString> text = IniText::simpleText(values->at(key));
        if (!text)
            text = ReadValue(application, section, QString::number(key), stopText);
        if (*text == stopText)
            break;
        texts.append(std::move(*text));
    }
    return texts;
}

bool SettingsFileStore::WriteValue(const QString &application, const QString &section,
                                   const QString &key, const QString &text)
{
    return writeValues(application, {{section, key, text}});
}

void SettingsFileStore::setCompanionSection(const QString &application, const QString &section,
                                            const QString &companion)
{
    const std::pair<QString, QString> pair{section, companion};
    if (application == m_application && !m_companions.contains(pair))
        m_companions.append(pair);
}

bool SettingsFileStore::writeValues(const QString &application, const QList<SettingsWrite> &writes)
{
    for (const SettingsWrite &write : writes) {
        if (!accepts(application, write.section, write.key))
            return fail(QStringLiteral("not a key of this store: %1/%2/%3")
                            .arg(application, write.section, write.key));
        // Stored as UTF-8, a lone surrogate would read back as another character.
        if (!write.text.isValidUtf16())
            return fail(QStringLiteral("the text for %1/%2 is not valid UTF-16")
                            .arg(write.section, write.key));
    }
    return withExclusiveAccess([&] { return replaceFile(writes); });
}

bool SettingsFileStore::withExclusiveAccess(const std::function<bool()> &steps)
{
    if (m_exclusiveDepth > 0)
        return steps();
    // Before anything is created beside what is no register file (in /dev, say).
    m_unusable = unusableFile(m_filePath);
    if (!m_unusable.isEmpty())
        return fail(QStringLiteral("the settings file is not used: ") + unusableReason());
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // Not QLockFile: it creates its lock file first and writes its holder's process id into
    // it after, and a holder killed in between (more than one kill in a hundred of a copy
    // that keeps writing) leaves a lock no one can tell dead, which blocks every writer for
    // the stale time, seconds. The system lets go of this lock when its holder ends, killed
    // at any moment or not. The lock file stays; removing it would let two holders in.
    const QByteArray lockPath = QFile::encodeName(m_filePath + QStringLiteral(".writer-lock"));
    int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("cannot lock the settings file: ") + qt_error_string(errno));
    const auto closeLock = qScopeGuard([fd] { ::close(fd); }); // closing lets go of the lock
    QElapsedTimer waiting;
    waiting.start();
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return fail(QStringLiteral("cannot lock the settings file: ") + qt_error_string(errno));
        if (waiting.elapsed() > m_lockTimeoutMs)
            return fail(QStringLiteral("another copy of the program keeps the settings locked"));
        if (m_waitStep)
            m_waitStep();
        // A short, uneven wait: the copies that wait for one another take turns.
        QThread::usleep(1000 + QRandomGenerator::global()->bounded(2000));
    }
    ++m_exclusiveDepth;
    const auto leave = qScopeGuard([this] { --m_exclusiveDepth; });
    if (!refreshReader(true))
        return fail(QStringLiteral("the settings file is not used: ") + unusableReason());
    return steps();
}

QString SettingsFileStore::readCurrent(QByteArray *bytes, QDateTime *time, bool *exists)
{
    // Checked through the descriptor it is read from: whatever took the file's place since
    // the last look is neither waited for (O_NONBLOCK: a FIFO) nor read without end.
    const int fd = ::open(QFile::encodeName(m_filePath).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    *exists = fd >= 0 || errno != ENOENT;
    if (!*exists)
        return {};
    if (fd < 0)
        return QStringLiteral("cannot read the settings file: ") + qt_error_string(errno);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("cannot read the settings file: ") + file.errorString();
    }
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return QStringLiteral("cannot read the settings file: ") + qt_error_string(errno);
    if (const QString why = unusableKind(info); !why.isEmpty()) {
        m_unusable = why;
        return QStringLiteral("the settings file is not used: ") + unusableReason();
    }
    *bytes = file.readAll();
    *time = file.fileTime(QFileDevice::FileModificationTime);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("cannot read the settings file: ") + file.errorString();
    return {};
}

bool SettingsFileStore::replaceFile(const QList<SettingsWrite> &writes)
{
    bool exists = false;
    QByteArray current;
    QDateTime replacedTime;
    if (const QString why = readCurrent(&current, &replacedTime, &exists); !why.isEmpty())
        return fail(why);
    // Opened first: a file or folder that cannot be written gets no copy either. The draft
    // has no name until its commit where the file system allows (O_TMPFILE), so a writer
    // killed meanwhile leaves none behind but in the instant of the rename. Drafts left so
    // are not removed: their names ("<file>.XXXXXX") cannot be told from the user's own files.
    QSaveFile draft(m_filePath);
    if (!draft.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write the settings file: ") + draft.errorString());

    const IniText text(current);
    if (exists && current != m_lastWritten && current != m_lastCopiedAside && isDamaged(text)) {
        if (!copyAside(current))
            return false;
        m_lastCopiedAside = current;
    }
    // A damaged file is rewritten by QSettings, which leaves out what it cannot read.
    const std::optional<QByteArray> next =
        text.isPlain() ? text.withWrites(writes) : rewrittenByQSettings(current, writes);
    if (!next)
        return false;
    // The next start would not use a file of that size.
    if (next->size() > maxFileSize)
        return fail(QStringLiteral("the settings would grow past 64 MiB"));
    if (!commit(draft, *next, replacedTime))
        return false;
    m_lastWritten = *next;
    refreshReader(true);
    m_lastError.clear();
    return true;
}

bool SettingsFileStore::isDamaged(const IniText &text) const
{
    // An existing file with nothing in it has lost its contents.
    if (!text.isPlain() || text.isBlank())
        return true;
    return std::any_of(m_companions.cbegin(), m_companions.cend(), [&](const auto &pair) {
        return text.hasEntries(pair.first) && !text.hasEntries(pair.second);
    });
}

std::optional<QByteArray>
SettingsFileStore::rewrittenByQSettings(const QByteArray &current,
                                        const QList<SettingsWrite> &writes)
{
    // QSettings writes what it can read of the damaged text, and the writes go into that as
    // into any plain file: QSettings' own form of a text would lose a byte order mark that
    // begins it. Only where its version is not plain (it read lists or typed values) does
    // QSettings write the texts too, and a text that would read back otherwise is refused.
    // QSettings keeps the first error it met, the format error of a damaged text included:
    // one QSettings reads the text and a fresh one writes it, whose status tells the save.
    const QTemporaryDir scratch;
    const QString damaged = scratch.filePath(QStringLiteral("damaged.conf"));
    const QString rewritten = scratch.filePath(QStringLiteral("rewritten.conf"));
    const auto savingFailed = [this] {
        fail(QStringLiteral("cannot save the settings (disk full or no permission)"));
        return std::nullopt;
    };
    if (!scratch.isValid() || !writeScratch(damaged, current))
        return savingFailed();
    const QSettings reading(damaged, fileFormat);
    QSettings writing(rewritten, fileFormat);
    const QStringList keys = reading.allKeys();
    for (const QString &key : keys)
        writing.setValue(key, reading.value(key));
    writing.sync();
    std::optional<QByteArray> readable = readScratch(rewritten);
    if (writing.status() != QSettings::NoError || !readable)
        return savingFailed();
    if (const IniText text(*readable); text.isPlain())
        return text.withWrites(writes);

    for (const SettingsWrite &write : writes)
        writing.setValue(write.section + QLatin1Char('/') + write.key, write.text);
    writing.sync();
    const std::optional<QByteArray> next = readScratch(rewritten);
    // Read under another name: QSettings would answer from what this process wrote.
    const QString check = scratch.filePath(QStringLiteral("check.conf"));
    if (writing.status() != QSettings::NoError || !next || !writeScratch(check, *next))
        return savingFailed();
    const QSettings readBack(check, fileFormat);
    for (const SettingsWrite &write : writes) {
        if (readBack.value(write.section + QLatin1Char('/') + write.key) != write.text) {
            fail(QStringLiteral("the text for %1/%2 would not read back as it is written")
                     .arg(write.section, write.key));
            return std::nullopt;
        }
    }
    return next;
}

bool SettingsFileStore::commit(QSaveFile &draft, const QByteArray &bytes,
                               const QDateTime &replacedTime)
{
    if (const QString error = writeDurably(draft, bytes); !error.isEmpty())
        return fail(QStringLiteral("cannot write the settings: ") + error);
    // QSettings decides whether to read a file again by its size and its time of change in
    // milliseconds. Giving every new version a later time than the one it replaces keeps two
    // versions written within one tick from looking alike to another process.
    if (replacedTime.isValid() &&
        draft.fileTime(QFileDevice::FileModificationTime) <= replacedTime &&
        !draft.setFileTime(replacedTime.addMSecs(1), QFileDevice::FileModificationTime))
        return fail(QStringLiteral("cannot date the settings: ") + draft.errorString());
    if (!draft.commit())
        return fail(QStringLiteral("cannot replace the settings file: ") + draft.errorString());
    // The rename is the commit: from here on the new version is the file, and every reader
    // sees it. A failed sync of the folder only leaves the rename less sure to outlive a
    // power cut; reporting that as a failed write would have the caller store the person
    // a second time, so it counts as success.
    syncFolder(m_filePath);
    return true;
}

bool SettingsFileStore::copyAside(const QByteArray &current)
{
    const QString stem = m_filePath + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile copy(stem);
    for (int n = 2; !copy.open(QIODevice::WriteOnly | QIODevice::NewOnly); ++n) {
        if (!copy.exists() || n > 1000)
            return fail(QStringLiteral("cannot keep a copy of the damaged settings: ") +
                        copy.errorString());
        copy.setFileName(stem + QLatin1Char('-') + QString::number(n));
    }
    if (const QString error = writeDurably(copy, current); !error.isEmpty()) {
        copy.close();
        copy.remove();
        return fail(QStringLiteral("cannot keep a copy of the damaged settings: ") + error);
    }
    copy.close();
    if (!syncFolder(m_filePath))
        return fail(QStringLiteral("the copy of the damaged settings did not reach the disk"));
    return true;
}

bool SettingsFileStore::fail(const QString &reason)
{
    m_lastError = reason;
    return false;
}

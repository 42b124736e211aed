#include "register/SettingsFileStore.h"

#include "register/IniTextEdit.h"
#include "register/SettingsFileCheck.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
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

// A copy of the program that holds the lock longer than this hangs; give up then.
constexpr int lockWaitMs = 10000;

const QString draftInfix = QStringLiteral(".new-");

qint64 nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

SettingsFileStore::FileStamp stampOf(const QString &path)
{
    SettingsFileStore::FileStamp stamp;
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = nanoseconds(info.st_mtim);
    stamp.changedNs = nanoseconds(info.st_ctim);
    return stamp;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool syncFile(QFile &file)
{
    return file.flush() && ::fsync(file.handle()) == 0;
}

// Makes a rename or a new name in the directory durable.
bool syncDirectory(const QString &directory)
{
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// QSettings decides whether to read a file again by its size and its time of change in
// milliseconds. Giving every new version a later time than the one it replaces keeps two
// versions written within one tick from looking alike to another process.
bool giveLaterTime(const QString &draftPath, const SettingsFileStore::FileStamp &replaced)
{
    if (!replaced.exists)
        return true;
    const SettingsFileStore::FileStamp draft = stampOf(draftPath);
    const qint64 replacedMs = replaced.modifiedNs / 1000000;
    if (draft.modifiedNs / 1000000 > replacedMs)
        return true;
    const qint64 laterNs = (replacedMs + 1) * 1000000;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = laterNs / 1000000000;
    times[1].tv_nsec = laterNs % 1000000000;
    return ::utimensat(AT_FDCWD, QFile::encodeName(draftPath).constData(), times, 0) == 0;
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

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// The file a settings path names. A link (dotfile set-ups) is followed to its target: a
// renamed draft would replace the link itself, and its target would be left behind. The
// target need not exist yet; the first write creates it.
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

} // namespace

SettingsFileStore::SettingsFileStore(const QString &filePath, const QString &application)
    : m_filePath(linkedFile(filePath)), m_application(application)
{}

SettingsFileStore::~SettingsFileStore() = default;

QSettings &SettingsFileStore::reader()
{
    if (!m_reader) {
        m_reader = std::make_unique<QSettings>(m_filePath, fileFormat);
        m_sinceRefresh.start();
    }
    return *m_reader;
}

void SettingsFileStore::refreshReader(bool force)
{
    if (!m_reader) {
        reader();
        return;
    }
    if (m_exclusiveDepth > 0 && !force)
        return; // nobody else writes while the lock is held
    if (force || !m_sinceRefresh.isValid() || m_sinceRefresh.elapsed() >= refreshIntervalMs) {
        // This object never writes through its reader, so this only reads the file again
        // where it has changed.
        m_reader->sync();
        m_sinceRefresh.start();
    }
}

bool SettingsFileStore::accepts(const QString &application, const QString &section,
                                const QString &key) const
{
    return application == m_application && isPlainName(section) && isPlainName(key);
}

QString SettingsFileStore::ReadValue(const QString &application, const QString &section,
                                     const QString &key, const QString &defaultText)
{
    if (!accepts(application, section, key))
        return defaultText;
    refreshReader(false);
    const QVariant value = reader().value(section + QLatin1Char('/') + key);
    return value.isValid() || reader().contains(section + QLatin1Char('/') + key) ? valueText(value)
                                                                                  : defaultText;
}

bool SettingsFileStore::WriteValue(const QString &application, const QString &section,
                                   const QString &key, const QString &text)
{
    return writeValues(application, {{section, key, text}});
}

bool SettingsFileStore::writeValues(const QString &application, const QList<SettingsWrite> &writes)
{
    for (const SettingsWrite &write : writes) {
        if (!accepts(application, write.section, write.key))
            return fail(QStringLiteral("not a key of this store: %1/%2/%3")
                            .arg(application, write.section, write.key));
    }
    return withExclusiveAccess([&] { return replaceFile(writes); });
}

bool SettingsFileStore::withExclusiveAccess(const std::function<bool()> &steps)
{
    if (m_exclusiveDepth > 0)
        return steps();
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // A lock the system lets go of when its holder ends, killed or not: no lock is ever
    // left behind. The lock file stays; removing it would let two holders in.
    const QByteArray lockPath = QFile::encodeName(m_filePath + QStringLiteral(".writer-lock"));
    int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("cannot lock the settings file: ") + systemError());
    const auto closeLock = qScopeGuard([fd] { ::close(fd); }); // closing lets go of the lock
    QElapsedTimer waiting;
    waiting.start();
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return fail(QStringLiteral("cannot lock the settings file: ") + systemError());
        if (waiting.elapsed() > lockWaitMs)
            return fail(QStringLiteral("another copy of the program keeps the settings locked"));
        ::usleep(1000 + QRandomGenerator::global()->bounded(2000));
    }
    ++m_exclusiveDepth;
    const auto leave = qScopeGuard([this] { --m_exclusiveDepth; });
    refreshReader(true);
    return steps();
}

bool SettingsFileStore::replaceFile(const QList<SettingsWrite> &writes)
{
    const FileStamp before = stampOf(m_filePath);
    QByteArray current;
    if (before.exists) {
        QFile file(m_filePath);
        if (!QFileInfo(m_filePath).isWritable())
            return fail(QStringLiteral("the settings file is read-only"));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read the settings file: ") + file.errorString());
        current = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return fail(QStringLiteral("cannot read the settings file: ") + file.errorString());
    }
    removeLeftoverDrafts();

    const QString draftPath = m_filePath + draftInfix + QString::number(::getpid()) +
                              QLatin1Char('-') +
                              QString::number(QRandomGenerator::global()->generate(), 16);
    const auto dropDraft = qScopeGuard([&] {
        QFile::remove(draftPath);
        QFile::remove(draftPath + QStringLiteral(".lock"));
    });
    // A version this object wrote is known to be clean; any other is checked.
    bool clean = !before.exists || before == m_lastWritten;
    if (!clean) {
        const QString damage = SettingsFileCheck::damage(current);
        if (!damage.isEmpty() && before != m_lastCopiedAside) {
            if (!copyAside(current))
                return false;
            m_lastCopiedAside = before;
        }
        clean = damage.isEmpty();
    }
    // Editing the lines is much quicker than QSettings' reading and writing of the whole
    // file; a damaged file is written by QSettings, which leaves out what it cannot read.
    const std::optional<QByteArray> edited =
        clean ? IniTextEdit::apply(current, writes) : std::nullopt;
    // A file the check passed but whose lines cannot be edited is rewritten by QSettings
    // all the same: keep it as it was, in case the check missed what the rewrite changes.
    // (The edit may also refuse a text it cannot write, which says nothing of the file.)
    if (clean && !edited && !current.trimmed().isEmpty() && before != m_lastCopiedAside &&
        !IniTextEdit::apply(current, {})) {
        if (!copyAside(current))
            return false;
        m_lastCopiedAside = before;
    }
    const bool drafted = edited ? writeDraft(draftPath, before, *edited, true)
                                : writeDraft(draftPath, before, current, false) &&
                                      saveThroughQSettings(draftPath, writes);
    if (!drafted || !giveLaterTime(draftPath, before))
        return false;
    if (::rename(QFile::encodeName(draftPath).constData(),
                 QFile::encodeName(m_filePath).constData()) != 0) {
        return fail(QStringLiteral("cannot replace the settings file: ") + systemError());
    }
    // The rename is the commit: from here on the new version is the file, and every reader
    // sees it. A failed sync of the folder only leaves the rename less sure to outlive a
    // power cut; reporting that as a failed write would have the caller store the person
    // a second time, so it counts as success.
    m_lastWritten = stampOf(m_filePath);
    refreshReader(true);
    syncDirectory(QFileInfo(m_filePath).absolutePath());
    m_lastError.clear();
    return true;
}

bool SettingsFileStore::writeDraft(const QString &draftPath, const FileStamp &before,
                                   const QByteArray &bytes, bool durable)
{
    QFile draft(draftPath);
    if (!draft.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot write in the settings folder: ") + draft.errorString());
    if (before.exists)
        draft.setPermissions(QFile::permissions(m_filePath));
    if (draft.write(bytes) != bytes.size() || !draft.flush() || (durable && !syncFile(draft)))
        return fail(QStringLiteral("cannot write the settings: ") + draft.errorString());
    return true;
}

bool SettingsFileStore::saveThroughQSettings(const QString &draftPath,
                                             const QList<SettingsWrite> &writes)
{
    QSettings settings(draftPath, fileFormat);
    for (const SettingsWrite &write : writes)
        settings.setValue(write.section + QLatin1Char('/') + write.key, write.text);
    const quint64 draftInode = stampOf(draftPath).inode;
    settings.sync();
    // QSettings keeps the first error it met, a format error of the draft's old text
    // included, so the replaced draft is the sign of a save.
    if (settings.status() == QSettings::AccessError || stampOf(draftPath).inode == draftInode)
        return fail(QStringLiteral("cannot save the settings (disk full or no permission)"));
    return true;
}

bool SettingsFileStore::copyAside(const QByteArray &current)
{
    const QString stem = m_filePath + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile copy(stem);
    for (int n = 2; !copy.open(QIODevice::WriteOnly | QIODevice::NewOnly); ++n) {
        if (copy.error() != QFileDevice::OpenError || !QFile::exists(copy.fileName()) || n > 1000)
            return fail(QStringLiteral("cannot keep a copy of the damaged settings: ") +
                        copy.errorString());
        copy.setFileName(stem + QLatin1Char('-') + QString::number(n));
    }
    if (copy.write(current) != current.size() || !syncFile(copy)) {
        copy.close();
        copy.remove();
        return fail(QStringLiteral("cannot keep a copy of the damaged settings: ") +
                    copy.errorString());
    }
    copy.close();
    if (!syncDirectory(QFileInfo(m_filePath).absolutePath()))
        return fail(QStringLiteral("the copy of the damaged settings did not reach the disk"));
    return true;
}

void SettingsFileStore::removeLeftoverDrafts() const
{
    // Under the lock no draft is in use: any left is from a copy that was stopped.
    const QFileInfo file(m_filePath);
    const QStringList leftovers = file.dir().entryList(
        {file.fileName() + draftInfix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString &leftover : leftovers)
        file.dir().remove(leftover);
}

bool SettingsFileStore::fail(const QString &reason)
{
    m_lastError = reason;
    return false;
}

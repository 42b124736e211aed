#include "register/SettingsFileStore.h"

#include "core/PlatformFiles.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>

using PlatformFiles::Kind;

namespace {

// On Linux this is the native format; elsewhere the file is an INI file all the same.
constexpr QSettings::Format fileFormat = QSettings::IniFormat;

// Section names and keys that QSettings writes and reads as they are (it reads '/' as a
// group and escapes such as "%31" in others).
bool isPlainChar(char16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           c == '-' || c == '.';
}

bool isPlainName(QStringView name)
{
    return !name.isEmpty() &&
           std::all_of(name.begin(), name.end(), [](QChar c) { return isPlainChar(c.unicode()); });
}

bool isPlainName(QByteArrayView name)
{
    return !name.isEmpty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return isPlainChar(uchar(c)); });
}

// The text of a value as QSettings read it: a file edited by hand may hold lists and typed
// values.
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
        // A byte order mark that begins the text is part of it (see storedForm).
        return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)
            .decode(value.toByteArray());
    default:
        return value.canConvert<QString>() ? value.toString() : QString();
    }
}

// What is handed to QSettings for a text. QSettings' reading drops a byte order mark that
// begins a run of bytes it did not escape (at the start of a value, after an escape), so a
// text holding one is stored as its UTF-8 bytes, which QSettings writes escaped.
QVariant storedForm(const QString &text)
{
    return text.contains(QChar(0xFEFF)) ? QVariant(text.toUtf8()) : QVariant(text);
}

// The texts QSettings gives.
class SettingsTexts final : public StoredTexts
{
public:
    explicit SettingsTexts(const QSettings *settings) : m_settings(settings) {}
    explicit SettingsTexts(std::unique_ptr<QSettings> owned)
        : m_owned(std::move(owned)), m_settings(m_owned.get())
    {}

    QString value(const QString &section, const QString &key,
                  const QString &defaultText) const override
    {
        if (!m_settings || !isPlainName(section) || !isPlainName(key))
            return defaultText;
        const QString path = section + QLatin1Char('/') + key;
        const QVariant value = m_settings->value(path);
        return value.isValid() || m_settings->contains(path) ? valueText(value) : defaultText;
    }

private:
    std::unique_ptr<QSettings> m_owned;
    const QSettings *m_settings;
};

// The texts of a file in the form in which QSettings writes plain texts, read in one pass.
// QSettings' own reading takes some 70 ms for the 32,767 names of a full register, which makes
// the start-up with it more than twice as slow as a bare Qt program's (bench_desktop): this is
// the one part of the file's reading done by hand. Anything else in the file (quotes, escapes,
// comments, lists and typed values, blanks around a text, carriage returns) leaves the whole
// file to QSettings.
class PlainTexts final : public StoredTexts
{
public:
    static std::unique_ptr<PlainTexts> of(QByteArray bytes)
    {
        auto texts = std::unique_ptr<PlainTexts>(new PlainTexts(std::move(bytes)));
        return texts->scan() ? std::move(texts) : nullptr;
    }

    QString value(const QString &section, const QString &key,
                  const QString &defaultText) const override
    {
        // Plain names are ASCII: looked up without making a byte array of them.
        char sectionName[64];
        char keyName[64];
        const auto ascii = [](const QString &name, char *to) {
            if (name.size() > 64 || !isPlainName(name))
                return QByteArrayView();
            std::transform(name.begin(), name.end(), to, [](QChar c) { return char(c.unicode()); });
            return QByteArrayView(to, name.size());
        };
        const auto entries = m_sections.find(ascii(section, sectionName));
        if (entries == m_sections.end())
            return defaultText;
        // Each section's entries are looked up by key once they are asked for.
        if (entries->byKey.isEmpty() && !entries->lines.isEmpty()) {
            entries->byKey.reserve(entries->lines.size());
            for (const QByteArrayView line : std::as_const(entries->lines)) {
                const qsizetype equals = line.indexOf('=');
                entries->byKey.insert(line.first(equals), line.sliced(equals + 1));
            }
        }
        const auto text = entries->byKey.constFind(ascii(key, keyName));
        return text == entries->byKey.cend() ? defaultText : QString::fromUtf8(*text);
    }

private:
    explicit PlainTexts(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // A text that QSettings reads as it stands: its reading drops blanks around a text, takes
    // quotes, escapes, comments, lists and typed values, and ends a line at a carriage return.
    // (A byte order mark that begins it, and bytes that are not UTF-8, QString::fromUtf8()
    // reads as QSettings does.)
    static bool isPlainText(QByteArrayView text)
    {
        return !text.startsWith('@') && !text.startsWith(' ') && !text.endsWith(' ') &&
               std::none_of(text.begin(), text.end(), [](char c) {
                   return uchar(c) < 0x20 || c == '"' || c == '\\' || c == ';' || c == ',';
               });
    }

    // Sections and entries as QSettings reads them: a section given twice is one, and the
    // last text given for a key is its text.
    bool scan()
    {
        QList<QByteArrayView> *lines = &m_sections[QByteArrayView()].lines;
        for (QByteArrayView rest = m_bytes; !rest.isEmpty();) {
            const qsizetype end = rest.indexOf('\n');
            const QByteArrayView line = end < 0 ? rest : rest.first(end);
            rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
            if (line.isEmpty())
                continue;
            if (line.startsWith('[')) {
                if (!line.endsWith(']') || !isPlainName(line.sliced(1).chopped(1)))
                    return false;
                lines = &m_sections[line.sliced(1).chopped(1)].lines;
                continue;
            }
            const qsizetype equals = line.indexOf('=');
            if (equals < 1 || !isPlainName(line.first(equals)) ||
                !isPlainText(line.sliced(equals + 1)))
                return false;
            lines->append(line);
        }
        return true;
    }

    struct Section
    {
        QList<QByteArrayView> lines;                 // its entries' lines, in order
        QHash<QByteArrayView, QByteArrayView> byKey; // made from them at the first look
    };

    const QByteArray m_bytes;
    mutable QHash<QByteArrayView, Section> m_sections; // views of m_bytes
};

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
QString unusableKind(const PlatformFiles::Examined &found)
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
        return QStringLiteral("is %1, not a regular file").arg(PlatformFiles::describe(found.kind));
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

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// QSettings writes no file for no keys.
std::optional<QByteArray> readWhole(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// A settings text as far as QSettings' reading tells texts apart, without the entries of
// `leftOut`: it ends a line at a carriage return too, skips blank lines, ignores blanks at the
// ends of a line and around the '=' of an entry, reads a value in quotes that need not be
// there as the same text without them (every value stood in quotes in the files this program
// wrote before), and keeps no order of sections or of the entries in one. Each section as its
// line and its entries' lines in order (none where all of them were left out), the sections
// in order.
QList<QByteArray> significantForm(const QByteArray &text, const QList<SettingsWrite> &leftOut)
{
    QSet<QByteArray> omitted;
    for (const SettingsWrite &write : leftOut)
        omitted.insert('[' + write.section.toUtf8() + "]\n" + write.key.toUtf8());
    QList<QByteArray> sections;
    QByteArray header; // of the section being read; none before the first
    QList<QByteArray> entries;
    bool omittedSome = false;
    const auto endSection = [&] {
        if (!entries.isEmpty() || !omittedSome) {
            std::sort(entries.begin(), entries.end());
            sections.append(header + '\n' + entries.join('\n'));
        }
        entries.clear();
        omittedSome = false;
    };
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        QByteArray line = text.sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty())
            continue;
        if (line.startsWith('[')) {
            if (!header.isEmpty() || !entries.isEmpty())
                endSection();
            header = line;
            continue;
        }
        if (const qsizetype equals = line.indexOf('='); equals > 0) {
            const QByteArray key = line.first(equals).trimmed();
            if (omitted.contains(header + '\n' + key)) {
                omittedSome = true;
                continue;
            }
            QByteArray value = line.sliced(equals + 1).trimmed();
            const bool quoted = value.size() >= 2 && value.startsWith('"') && value.endsWith('"');
            const QByteArrayView inner =
                quoted ? QByteArrayView(value).sliced(1, value.size() - 2) : QByteArrayView();
            const bool quotesNeeded =
                (!inner.isEmpty() && (inner.front() == ' ' || inner.back() == ' ')) ||
                std::any_of(inner.begin(), inner.end(), [](char c) {
                    return c == '"' || c == '\\' || c == ',' || c == ';' || c == '=' || c == '\t';
                });
            if (quoted && !quotesNeeded)
                value = inner.toByteArray();
            line = key + '=' + value;
        }
        entries.append(line);
    }
    if (!header.isEmpty() || !entries.isEmpty())
        endSection();
    std::sort(sections.begin(), sections.end());
    return sections;
}

// Where QSettings' own form of the texts is had: it writes only files. A folder that the
// system empties (a memory file system, where there is one) spares the disk these writes.
QString scratchBase()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime).isWritable() ? runtime : QDir::tempPath();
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
    m_unusable = unusableKind(PlatformFiles::examine(m_filePath));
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
        return std::make_unique<SettingsTexts>(nullptr);
    // Checked through the descriptor it is read from (see lockedWrite).
    QFile file;
    const PlatformFiles::Examined found = PlatformFiles::openForReading(m_filePath, file);
    if (found.kind != Kind::Unknown) // a file that cannot be read reads as empty, as in QSettings
        m_unusable = unusableKind(found);
    if (found.kind != Kind::RegularFile || !m_unusable.isEmpty())
        return std::make_unique<SettingsTexts>(nullptr);
    if (std::unique_ptr<PlainTexts> plain = PlainTexts::of(file.readAll()))
        return plain;
    return std::make_unique<SettingsTexts>(std::make_unique<QSettings>(m_filePath, fileFormat));
}

bool SettingsFileStore::write(const Change &change)
{
    // Before anything is created beside what is no register file (in /dev, say).
    if (!examine())
        return fail(QStringLiteral("the settings file is not used: ") + unusableReason());
    const QFileInfo file(m_filePath);
    for (QString folder = file.absolutePath(); !QFileInfo::exists(folder);
         folder = QFileInfo(folder).absolutePath())
        m_newFolders.append(folder);
    QDir().mkpath(file.absolutePath());

    PlatformFiles::ExclusiveLock lock(m_filePath + QStringLiteral(".writer-lock"));
    bool waited = false;
    const auto waitOver = qScopeGuard([&] {
        if (waited && m_wait.done)
            m_wait.done();
    });
    QElapsedTimer waiting;
    waiting.start();
    for (auto attempt = lock.tryTake(); attempt != PlatformFiles::ExclusiveLock::Attempt::Taken;
         attempt = lock.tryTake()) {
        if (attempt == PlatformFiles::ExclusiveLock::Attempt::Failed)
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
    // What a writer killed before left: its draft, and its scratch folders (see below).
    QFile::remove(m_filePath + QStringLiteral(".writer-draft"));
    const QString scratchName =
        QStringLiteral("biorhythm-writer-") +
        QString::fromLatin1(QCryptographicHash::hash(m_filePath.toUtf8(), QCryptographicHash::Sha1)
                                .toHex()
                                .left(16));
    const QDir base(scratchBase());
    for (const QString &left : base.entryList({scratchName + QStringLiteral("-*")},
                                              QDir::Dirs | QDir::NoSymLinks | QDir::Hidden))
        QDir(base.filePath(left)).removeRecursively();

    // Checked through the descriptor it is read from: whatever took the file's place since the
    // last look is neither waited for (a FIFO) nor read without end.
    QFile file;
    const PlatformFiles::Examined found = PlatformFiles::openForReading(m_filePath, file);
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

    // QSettings reads and writes only files, and answers from what it read before for a file of
    // the same size and time: the version read here goes into a file of a new name, in a scratch
    // folder of this store's own, which is gone when the write is.
    const QTemporaryDir scratch(base.filePath(scratchName + QStringLiteral("-XXXXXX")));
    const QString scratchFile = scratch.filePath(QStringLiteral("settings.conf"));
    const auto savingFailed = [this] {
        return fail(QStringLiteral("cannot save the settings (disk full or no permission)"));
    };
    if (!scratch.isValid() || !writeWhole(scratchFile, current))
        return savingFailed();
    QSettings settings(scratchFile, fileFormat);
    const QStringList keys = settings.allKeys();
    // QSettings keeps the first error it met: a text it could not read in full says nothing
    // of its saves.
    const bool readable = settings.status() == QSettings::NoError;
    // Each text as this store reads it, in the form QSettings writes for it: the form in which
    // what this store wrote reads back, and in which a file edited by hand is written again.
    for (const QString &key : keys) {
        const QVariant value = settings.value(key);
        if (const QVariant form = storedForm(valueText(value)); value != form)
            settings.setValue(key, form);
    }

    const QList<SettingsWrite> writes = change(SettingsTexts(&settings));
    if (writes.isEmpty())
        return fail(QStringLiteral("nothing to store"));
    QHash<QString, QString> written; // the last text of each key
    qint64 size = 0;
    for (const SettingsWrite &write : writes) {
        if (!isPlainName(write.section) || !isPlainName(write.key))
            return fail(
                QStringLiteral("not a key of this store: %1/%2").arg(write.section, write.key));
        // Stored as UTF-8, a lone surrogate would read back as another character.
        if (!write.text.isValidUtf16())
            return fail(QStringLiteral("the text for %1/%2 is not valid UTF-16")
                            .arg(write.section, write.key));
        written.insert(write.section + QLatin1Char('/') + write.key, write.text);
        // At least a byte a character; counted exactly only where that may reach the limit.
        size +=
            write.text.size() * 3 < maxFileSize ? write.text.size() : write.text.toUtf8().size();
    }
    // The next start would not use a file of that size: texts that take it past the limit on
    // their own are refused before QSettings spends seconds on them (the file is checked too).
    if (size > maxFileSize)
        return fail(QStringLiteral("the settings would grow past 64 MiB"));
    // Nor is a file replaced that the user may not write.
    if (exists && !QFileInfo(m_filePath).isWritable())
        return fail(QStringLiteral("cannot write the settings file: it is read-only"));

    for (auto text = written.cbegin(); text != written.cend(); ++text)
        settings.setValue(text.key(), storedForm(text.value()));
    settings.sync();
    const std::optional<QByteArray> next = readWhole(scratchFile);
    if ((readable && settings.status() != QSettings::NoError) || !next || next->isEmpty())
        return savingFailed();
    if (next->size() > maxFileSize)
        return fail(QStringLiteral("the settings would grow past 64 MiB"));

    // Read back under a name of its own (QSettings would answer from what it wrote). QSettings'
    // save can lose its end unnoticed on a full disk, which leaves it without its last line
    // break or without lines; and every text written must read back as it was given.
    const QString checkFile = scratch.filePath(QStringLiteral("check.conf"));
    if (!next->endsWith('\n') || !writeWhole(checkFile, *next))
        return savingFailed();
    const QSettings check(checkFile, fileFormat);
    QStringList expected = keys + written.keys();
    expected.removeDuplicates();
    if (check.allKeys().size() != expected.size())
        return savingFailed();
    for (auto text = written.cbegin(); text != written.cend(); ++text) {
        if (valueText(check.value(text.key())) != text.value())
            return fail(QStringLiteral("the text for %1 would not read back as it is written")
                            .arg(text.key()));
    }

    // A file that QSettings could not read in full, or that it writes back otherwise than it
    // stands (but for what its reading ignores, and for the entries written now), is kept as
    // it was before the first write changes it.
    if (exists && current != m_knownClean &&
        (!readable || significantForm(*next, writes) != significantForm(current, writes)) &&
        !copyAside(current))
        return false;
    return replaceFile(*next);
}

bool SettingsFileStore::copyAside(const QByteArray &current)
{
    const QFileInfo file(m_filePath);
    const QString prefix = file.fileName() + QStringLiteral(".damaged-");
    // One copy of each content: a writer killed after its copy, or a write that failed after
    // it, has kept this one already.
    const QDir folder = file.absoluteDir();
    for (const QFileInfo &copy : folder.entryInfoList({prefix + QLatin1Char('*')}, QDir::Files)) {
        if (copy.size() == current.size() && readWhole(copy.filePath()) == current)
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
    if (!draft.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = draft.errorString();
    } else {
        draft.setPermissions(file.permissions()); // the copy is as private as the file
        error = draft.write(current) == current.size() ? PlatformFiles::syncFile(draft)
                                                       : draft.errorString();
    }
    draft.close();
    if (error.isEmpty() && !draft.rename(withNumber(stem, n)))
        error = draft.errorString();
    if (!error.isEmpty()) {
        QFile::remove(draftPath);
        return fail(QStringLiteral("cannot keep a copy of the damaged settings: ") + error);
    }
    if (!PlatformFiles::syncFolder(file.absolutePath()))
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
    if (!draft.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failed(QStringLiteral("cannot write the settings file: ") + draft.errorString());
    if (file.exists())
        draft.setPermissions(file.permissions());
    if (draft.write(bytes) != bytes.size())
        return failed(QStringLiteral("cannot write the settings: ") + draft.errorString());
    // A version the disk could not keep never counts as written.
    if (const QString error = PlatformFiles::syncFile(draft); !error.isEmpty())
        return failed(QStringLiteral("cannot write the settings: ") + error);
    // QSettings decides whether to read a file again by its size and its time of change in
    // milliseconds. Giving every new version a later time than the one it replaces keeps two
    // versions written within one tick from looking alike to another process.
    const QDateTime replacedTime = file.exists() ? file.lastModified() : QDateTime();
    if (replacedTime.isValid() &&
        draft.fileTime(QFileDevice::FileModificationTime) <= replacedTime &&
        !draft.setFileTime(replacedTime.addMSecs(1), QFileDevice::FileModificationTime))
        return failed(QStringLiteral("cannot date the settings: ") + draft.errorString());
    draft.close();
    if (const QString error = PlatformFiles::replaceFile(draftPath, m_filePath); !error.isEmpty())
        return failed(QStringLiteral("cannot replace the settings file: ") + error);
    // The rename is the commit: from here on the new version is the file, and every reader
    // sees it. A failed sync of a folder only leaves the rename less sure to outlive a power
    // cut; reporting that as a failed write would have the caller store the person a second
    // time, so it counts as success. The first write into folders it made syncs each of them
    // in the folder that holds it.
    m_knownClean = bytes;
    m_lastError.clear();
    PlatformFiles::syncFolder(file.absolutePath());
    for (const QString &made : std::as_const(m_newFolders))
        PlatformFiles::syncFolder(QFileInfo(made).absolutePath());
    m_newFolders.clear();
    return true;
}

bool SettingsFileStore::fail(const QString &reason)
{
    m_lastError = reason;
    return false;
}

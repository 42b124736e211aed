#include "register/SettingsTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <algorithm>
#include <optional>

namespace SettingsTexts {

namespace {

// On Linux this is the native format; elsewhere the file is an INI file all the same.
constexpr QSettings::Format fileFormat = QSettings::IniFormat;

bool isPlainChar(char16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           c == '-' || c == '.';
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
class QSettingsTexts final : public StoredTexts
{
public:
    explicit QSettingsTexts(const QSettings *settings) : m_settings(settings) {}
    explicit QSettingsTexts(std::unique_ptr<QSettings> owned)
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

// A scratch copy of a version of the file: QSettings answers from what it read before for a
// file of the same name, size and time, which two versions written within one tick of the
// clock of a coarse file system share (FAT's is two seconds). A name of its own for each
// version keeps every reading exact.
bool writeScratch(QTemporaryFile &file, const QByteArray &bytes)
{
    const bool written = file.open() && file.write(bytes) == bytes.size() && file.flush();
    file.close(); // kept until destroyed; QSettings opens it by name
    return written;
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

} // namespace

bool isPlainName(QStringView name)
{
    return !name.isEmpty() &&
           std::all_of(name.begin(), name.end(), [](QChar c) { return isPlainChar(c.unicode()); });
}

QString scratchFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime).isWritable() ? runtime : QDir::tempPath();
}

std::unique_ptr<const StoredTexts> read(const QByteArray &bytes, const QString &path,
                                        const QString &scratchTemplate)
{
    if (bytes.isEmpty())
        return none();
    QTemporaryFile copy(scratchTemplate);
    // Without room for the copy, the file itself: exact unless its size and time are those
    // of a version this process read before.
    const QString source = writeScratch(copy, bytes) ? copy.fileName() : path;
    return std::make_unique<QSettingsTexts>(std::make_unique<QSettings>(source, fileFormat));
}

std::unique_ptr<const StoredTexts> none()
{
    return std::make_unique<QSettingsTexts>(nullptr);
}

Rewrite rewrite(const QByteArray &current, const SettingsStore::Change &change,
                const QString &scratchTemplate, bool compare, qint64 maxSize)
{
    Rewrite result;
    const auto failed = [&](const QString &why) {
        result.error = why;
        return result;
    };
    const auto savingFailed = [&] {
        return failed(QStringLiteral("cannot save the settings (disk full or no permission)"));
    };
    QTemporaryFile currentCopy(scratchTemplate);
    // QSettings' save over a file that QTemporaryFile made fails on Windows: the new version
    // goes to a name of its own beside it, which QSettings creates.
    QTemporaryFile nextName(scratchTemplate);
    if (!writeScratch(currentCopy, current) || !writeScratch(nextName, {}))
        return savingFailed();
    const QString nextPath = nextName.fileName() + QStringLiteral(".next");
    const auto removeNext = qScopeGuard([&] { QFile::remove(nextPath); });
    const QSettings stored(currentCopy.fileName(), fileFormat);
    // QSettings keeps the first error it met: a text it could not read in full says nothing
    // of its saves.
    const bool readable = stored.status() == QSettings::NoError;
    // The new version starts from no file, so that QSettings writes its sections and keys in
    // its own order, the same on every system, whatever order the file had. Each text goes in
    // as the store reads it, in the form QSettings writes for it: the form in which what the
    // store wrote reads back, and in which a file edited by hand is written again.
    QSettings next(nextPath, fileFormat);
    const QStringList keys = stored.allKeys();
    for (const QString &key : keys)
        next.setValue(key, storedForm(valueText(stored.value(key))));

    const QList<SettingsWrite> writes = change(QSettingsTexts(&stored));
    if (writes.isEmpty())
        return failed(QStringLiteral("nothing to store"));
    QHash<QString, QString> written; // the last text of each key
    qint64 size = 0;
    for (const SettingsWrite &write : writes) {
        if (!isPlainName(write.section) || !isPlainName(write.key))
            return failed(
                QStringLiteral("not a key of this store: %1/%2").arg(write.section, write.key));
        // Stored as UTF-8, a lone surrogate would read back as another character.
        if (!write.text.isValidUtf16())
            return failed(QStringLiteral("the text for %1/%2 is not valid UTF-16")
                              .arg(write.section, write.key));
        written.insert(write.section + QLatin1Char('/') + write.key, write.text);
        // At least a byte a character; counted exactly only where that may reach the limit.
        size += write.text.size() * 3 < maxSize ? write.text.size() : write.text.toUtf8().size();
    }
    // The next start would not use a file of that size: texts that take it past the limit on
    // their own are refused before QSettings spends seconds on them.
    const QString tooLarge =
        QStringLiteral("the settings would grow past %1 MiB").arg(maxSize >> 20);
    if (size > maxSize)
        return failed(tooLarge);

    for (auto text = written.cbegin(); text != written.cend(); ++text)
        next.setValue(text.key(), storedForm(text.value()));
    next.sync();
    std::optional<QByteArray> bytes = readWhole(nextPath);
#ifdef Q_OS_WIN
    // QSettings ends its lines with \r\n here, and escapes every \r of a text: the file is
    // written as on other systems, to read the same carried from one to the other.
    if (bytes)
        bytes->replace("\r\n", "\n");
#endif
    if (next.status() != QSettings::NoError || !bytes || bytes->isEmpty())
        return savingFailed();
    if (bytes->size() > maxSize)
        return failed(tooLarge);

    // Read back under a name of its own. QSettings' save can lose its end unnoticed on a full
    // disk, which leaves it without its last line break or without lines; and every text
    // written must read back as it was given.
    QTemporaryFile checkCopy(scratchTemplate);
    if (!bytes->endsWith('\n') || !writeScratch(checkCopy, *bytes))
        return savingFailed();
    const QSettings check(checkCopy.fileName(), fileFormat);
    QStringList expected = keys + written.keys();
    expected.removeDuplicates();
    if (check.allKeys().size() != expected.size())
        return savingFailed();
    for (auto text = written.cbegin(); text != written.cend(); ++text) {
        if (valueText(check.value(text.key())) != text.value())
            return failed(QStringLiteral("the text for %1 would not read back as it is written")
                              .arg(text.key()));
    }
    result.next = *bytes;
    result.changesMore = compare && (!readable || significantForm(*bytes, writes) !=
                                                      significantForm(current, writes));
    return result;
}

} // namespace SettingsTexts

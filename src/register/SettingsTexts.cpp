#include "register/SettingsTexts.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <algorithm>

namespace SettingsTexts {

namespace {

// On Linux this is the native format; elsewhere the file is an INI file all the same.
constexpr QSettings::Format fileFormat = QSettings::IniFormat;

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
// begins a run of bytes it did not escape, so a text holding one goes in as its UTF-8 bytes,
// which QSettings writes escaped.
QVariant storedForm(const QString &text)
{
    return text.contains(QChar(0xFEFF)) ? QVariant(text.toUtf8()) : QVariant(text);
}

// A snapshot: QSettings parsed the whole file when it was made, and answers from that.
class QSettingsTexts final : public StoredTexts
{
public:
    explicit QSettingsTexts(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings))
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

    const QSettings *settings() const { return m_settings.get(); }

private:
    std::unique_ptr<QSettings> m_settings;
};

// A settings text as far as QSettings' reading tells texts apart, without the entries of
// `leftOut`: it ends a line at a carriage return too, skips blank lines, ignores blanks at the
// ends of a line and around the '=' of an entry, reads a value in quotes that need not be
// there as the same text without them, and keeps no order of sections or of the entries in
// one. Each section as its line and its entries' lines, sorted.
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

// QSettings writes a line for each entry, escaping the line breaks of its text, a line for each
// section and a blank one between them. Its save can lose the file's end unnoticed on a full
// disk; a text holding fewer entries than written is no version to keep.
qsizetype entryLines(const QByteArray &text)
{
    qsizetype entries = 0;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = text.indexOf('\n', start);
        entries += end != start && text[start] != '[';
        start = end < 0 ? text.size() : end + 1;
    }
    return entries;
}

QString tooLarge(qint64 maxSize)
{
    return QStringLiteral("the settings would grow past %1 MiB").arg(maxSize >> 20);
}

// Why `writes` cannot be stored: a key that QSettings would read as another, a text that would
// read back otherwise, or texts that alone take the file past `maxSize` (refused before
// QSettings spends seconds on them). Empty where they can.
QString refusal(const QList<SettingsWrite> &writes, qint64 maxSize)
{
    qint64 size = 0;
    for (const SettingsWrite &write : writes) {
        if (!isPlainName(write.section) || !isPlainName(write.key))
            return QStringLiteral("not a key of this store: %1/%2").arg(write.section, write.key);
        // Stored as UTF-8, a lone surrogate would read back as another character.
        if (!write.text.isValidUtf16())
            return QStringLiteral("the text for %1/%2 is not valid UTF-16")
                .arg(write.section, write.key);
        // At least a byte a character; counted exactly only where that may reach the limit.
        size += write.text.size() * 3 < maxSize ? write.text.size() : write.text.toUtf8().size();
    }
    return size > maxSize ? tooLarge(maxSize) : QString();
}

} // namespace

bool isPlainName(QStringView name)
{
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
               c == u'_' || c == u'-' || c == u'.';
    });
}

std::unique_ptr<const StoredTexts> read(const QByteArray &bytes, const QString &path)
{
    if (bytes.isEmpty())
        return none();
    // QSettings reads the whole file when it is made: the copy goes at once. Without room for
    // it, the file itself, exact unless its size and time are those of a version read before.
    QTemporaryFile copy(QDir::temp().filePath(QStringLiteral("biorhythm-XXXXXX")));
    const bool copied = copy.open() && copy.write(bytes) == bytes.size() && copy.flush();
    copy.close(); // QSettings opens it by name
    return std::make_unique<QSettingsTexts>(
        std::make_unique<QSettings>(copied ? copy.fileName() : path, fileFormat));
}

std::unique_ptr<const StoredTexts> none()
{
    return std::make_unique<QSettingsTexts>(nullptr);
}

Rewrite rewrite(const QByteArray &current, const QString &copyPath, const QString &nextPath,
                const SettingsStore::Change &change, qint64 maxSize)
{
    Rewrite result;
    const auto failed = [&](const QString &why) {
        result.error = why;
        return result;
    };
    const QString noRoom = QStringLiteral("cannot save the settings (disk full or no permission)");
    const QSettingsTexts stored(std::make_unique<QSettings>(copyPath, fileFormat));
    const QSettings &old = *stored.settings();
    // QSettings keeps the first error it met: a text it could not read in full says nothing
    // of its saves.
    const bool readable = old.status() == QSettings::NoError;

    const QList<SettingsWrite> writes = change(stored);
    if (writes.isEmpty())
        return failed(QStringLiteral("nothing to store"));
    if (const QString why = refusal(writes, maxSize); !why.isEmpty())
        return failed(why);
    QHash<QString, QString> written; // the last text of each key
    for (const SettingsWrite &write : writes)
        written.insert(write.section + QLatin1Char('/') + write.key, write.text);

    // Written from an empty file, QSettings puts sections and keys in its own order, the same on
    // every system whatever order the file had. Each text goes in as the store reads it.
    QStringList keys = old.allKeys();
    {
        QSettings next(nextPath, fileFormat);
        for (const QString &key : std::as_const(keys))
            next.setValue(key, storedForm(valueText(old.value(key))));
        for (auto text = written.cbegin(); text != written.cend(); ++text)
            next.setValue(text.key(), storedForm(text.value()));
        next.sync();
        if (next.status() != QSettings::NoError)
            return failed(noRoom);
    }
    QFile nextFile(nextPath);
    if (!nextFile.open(QIODevice::ReadOnly))
        return failed(noRoom);
    QByteArray bytes = nextFile.readAll();
#ifdef Q_OS_WIN
    // QSettings ends its lines with \r\n here, and escapes every \r of a text: the file is
    // written as on other systems, to read the same carried from one to the other.
    bytes.replace("\r\n", "\n");
#endif
    keys += written.keys();
    keys.removeDuplicates();
    if (nextFile.error() != QFileDevice::NoError || !bytes.endsWith('\n') ||
        entryLines(bytes) != keys.size())
        return failed(noRoom);
    if (bytes.size() > maxSize)
        return failed(tooLarge(maxSize));
    result.damaged =
        !readable || significantForm(bytes, writes) != significantForm(current, writes);
    result.next = bytes;
    return result;
}

} // namespace SettingsTexts

#include "register/SettingsTexts.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QStringDecoder>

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

bool isPlainName(QByteArrayView name)
{
    return !name.isEmpty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return isPlainChar(uchar(c)); });
}
using SettingsTexts::isPlainName;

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

} // namespace

bool isPlainName(QStringView name)
{
    return !name.isEmpty() &&
           std::all_of(name.begin(), name.end(), [](QChar c) { return isPlainChar(c.unicode()); });
}

std::unique_ptr<const StoredTexts> read(QByteArray bytes, const QString &path)
{
    if (std::unique_ptr<PlainTexts> plain = PlainTexts::of(std::move(bytes)))
        return plain;
    return std::make_unique<QSettingsTexts>(std::make_unique<QSettings>(path, fileFormat));
}

std::unique_ptr<const StoredTexts> none()
{
    return std::make_unique<QSettingsTexts>(nullptr);
}

Rewrite rewrite(const QByteArray &current, const SettingsStore::Change &change,
                const QString &scratchFolder, bool compare, qint64 maxSize)
{
    Rewrite result;
    const auto failed = [&](const QString &why) {
        result.error = why;
        return result;
    };
    const auto savingFailed = [&] {
        return failed(QStringLiteral("cannot save the settings (disk full or no permission)"));
    };
    const QString scratchFile = QDir(scratchFolder).filePath(QStringLiteral("settings.conf"));
    if (!writeWhole(scratchFile, current))
        return savingFailed();
    QSettings settings(scratchFile, fileFormat);
    const QStringList keys = settings.allKeys();
    // QSettings keeps the first error it met: a text it could not read in full says nothing
    // of its saves.
    const bool readable = settings.status() == QSettings::NoError;
    // Each text as the store reads it, in the form QSettings writes for it: the form in which
    // what the store wrote reads back, and in which a file edited by hand is written again.
    for (const QString &key : keys) {
        const QVariant value = settings.value(key);
        if (const QVariant form = storedForm(valueText(value)); value != form)
            settings.setValue(key, form);
    }

    const QList<SettingsWrite> writes = change(QSettingsTexts(&settings));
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
        settings.setValue(text.key(), storedForm(text.value()));
    settings.sync();
    std::optional<QByteArray> next = readWhole(scratchFile);
#ifdef Q_OS_WIN
    // QSettings ends its lines with \r\n here, and escapes every \r of a text: the file is
    // written as on other systems, to read the same carried from one to the other, and in one
    // pass (PlainTexts).
    if (next)
        next->replace("\r\n", "\n");
#endif
    if ((readable && settings.status() != QSettings::NoError) || !next || next->isEmpty())
        return savingFailed();
    if (next->size() > maxSize)
        return failed(tooLarge);

    // Read back under a name of its own (QSettings would answer from what it wrote). QSettings'
    // save can lose its end unnoticed on a full disk, which leaves it without its last line
    // break or without lines; and every text written must read back as it was given.
    const QString checkFile = QDir(scratchFolder).filePath(QStringLiteral("check.conf"));
    if (!next->endsWith('\n') || !writeWhole(checkFile, *next))
        return savingFailed();
    const QSettings check(checkFile, fileFormat);
    QStringList expected = keys + written.keys();
    expected.removeDuplicates();
    if (check.allKeys().size() != expected.size())
        return savingFailed();
    for (auto text = written.cbegin(); text != written.cend(); ++text) {
        if (valueText(check.value(text.key())) != text.value())
            return failed(QStringLiteral("the text for %1 would not read back as it is written")
                              .arg(text.key()));
    }
    result.next = *next;
    result.changesMore = compare && (!readable || significantForm(*next, writes) !=
                                                      significantForm(current, writes));
    return result;
}

} // namespace SettingsTexts

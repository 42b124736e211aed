#include "register/SettingsFileCheck.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace {

bool isUtf8(const QByteArray &raw)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(raw);
    return !decoder.hasError();
}

// Section names and keys QSettings reads exactly as they are written (it reads escapes
// such as "%30" in others, and writes them back changed).
bool isPlainName(QByteArrayView name)
{
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '_' || c == '-' || c == '.';
    });
}

// The fault of one "key=value" line as QSettings reads it: quotes, backslash escapes,
// ';' starting a comment, ',' splitting a value into a list, '@' starting a typed value.
QString entryDamage(QByteArrayView line)
{
    bool inQuotes = false;
    qsizetype equals = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\') {
            if (++i == line.size())
                return QStringLiteral("a line continued by a backslash");
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && c == '=' && equals < 0) {
            equals = i;
        } else if (!inQuotes && c == ';') {
            return QStringLiteral("text after ';', which QSettings drops");
        } else if (!inQuotes && c == ',' && equals >= 0) {
            return QStringLiteral("a value QSettings reads as a list");
        }
    }
    if (inQuotes)
        return QStringLiteral("a quote left open, which swallows the lines after it");
    if (equals <= 0)
        return QStringLiteral("a line QSettings cannot read");
    if (!isPlainName(line.first(equals).trimmed()))
        return QStringLiteral("a key QSettings reads otherwise than it is written");
    QByteArrayView value = line.sliced(equals + 1).trimmed();
    if (value.startsWith('"'))
        value = value.sliced(1);
    if (value.startsWith('@') && !value.startsWith("@@"))
        return QStringLiteral("a value QSettings reads as a typed value");
    return {};
}

} // namespace

QString SettingsFileCheck::damage(const QByteArray &raw)
{
    if (raw.trimmed().isEmpty())
        return QStringLiteral("the file is empty");
    if (!isUtf8(raw))
        return QStringLiteral("bytes that are not UTF-8");

    QByteArray section;
    QSet<QByteArray> sectionsWithEntries;
    // Section and key of every entry, a repeated section's included: QSettings keeps one
    // value of a key given twice and its save drops the other.
    QSet<QByteArray> keys;
    qsizetype start = 0;
    while (start <= raw.size()) {
        qsizetype end = start;
        while (end < raw.size() && raw[end] != '\n' && raw[end] != '\r')
            ++end;
        const QByteArrayView line = QByteArrayView(raw).sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty())
            continue;
        if (line.startsWith(';'))
            return QStringLiteral("a comment line, which QSettings drops");
        if (line.startsWith('[')) {
            if (!line.endsWith(']'))
                return QStringLiteral("a section name without its ']'");
            section = line.sliced(1, line.size() - 2).toByteArray();
            if (!isPlainName(section))
                return QStringLiteral("a section QSettings reads otherwise than it is written");
            continue;
        }
        if (const QString fault = entryDamage(line); !fault.isEmpty())
            return fault;
        const QByteArray key =
            section + '\n' + line.first(line.indexOf('=')).trimmed().toByteArray();
        if (keys.contains(key))
            return QStringLiteral("a key given twice, one of whose values QSettings drops");
        keys.insert(key);
        sectionsWithEntries.insert(section);
    }
    if (sectionsWithEntries.contains("Name") && !sectionsWithEntries.contains("Born"))
        return QStringLiteral("names without any birth date");
    return {};
}

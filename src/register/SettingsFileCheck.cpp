#include "register/SettingsFileCheck.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || isLineEnd(c);
}

// Follows the line reading of QSettings' INI parser: a quote runs over line ends, a
// backslash escapes the next byte, ';' starts a comment.
QString lineDamage(const QByteArray &raw)
{
    bool inQuotes = false;
    bool atLineStart = true;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (atLineStart) {
            if (isBlank(c))
                continue;
            if (c == ';')
                return QStringLiteral("a comment line, which a rewrite drops");
            atLineStart = false;
        }
        if (c == '\\') {
            ++i;
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (isLineEnd(c)) {
            if (inQuotes)
                return QStringLiteral("a quote left open over a line end");
            atLineStart = true;
        } else if (c == ';' && !inQuotes) {
            return QStringLiteral("text after ';', which a rewrite drops");
        }
    }
    return inQuotes ? QStringLiteral("a quote left open at the end") : QString();
}

bool isUtf8(const QByteArray &raw)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(raw);
    return !decoder.hasError();
}

QString valueDamage(const QSettings &parsed, const QStringList &keys)
{
    for (const QString &key : keys) {
        if (parsed.value(key).typeId() != QMetaType::QString)
            return QStringLiteral("the value of %1 does not read as plain text").arg(key);
    }
    return {};
}

bool hasKeysIn(const QStringList &keys, const QString &section)
{
    const QString prefix = section + QLatin1Char('/');
    return std::any_of(keys.begin(), keys.end(),
                       [&](const QString &key) { return key.startsWith(prefix); });
}

} // namespace

QString SettingsFileCheck::damage(const QByteArray &raw, const QSettings &parsed)
{
    if (raw.trimmed().isEmpty())
        return QStringLiteral("the file is empty");
    if (!isUtf8(raw))
        return QStringLiteral("bytes that are not UTF-8");
    // QSettings reads a section only when asked for its keys, and only then finds its
    // faults.
    const QStringList keys = parsed.allKeys();
    if (parsed.status() == QSettings::FormatError)
        return QStringLiteral("lines QSettings cannot read");
    if (const QString line = lineDamage(raw); !line.isEmpty())
        return line;
    if (hasKeysIn(keys, QStringLiteral("Name")) && !hasKeysIn(keys, QStringLiteral("Born")))
        return QStringLiteral("names without any birth date");
    return valueDamage(parsed, keys);
}

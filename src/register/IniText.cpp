#include "register/IniText.h"

#include <QMap>

#include <optional>

namespace {

bool isPlainChar(char16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           c == '-' || c == '.';
}

// The key of a "key=value" line as QSettings reads it, or nothing where QSettings would read
// the line otherwise than it is written: quotes, backslash escapes, ';' starting a comment,
// ',' splitting a value into a list, '@' starting a typed value.
std::optional<QByteArrayView> plainEntryKey(QByteArrayView line)
{
    bool inQuotes = false;
    qsizetype equals = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\') {
            if (++i == line.size())
                return std::nullopt; // continued on the next line
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && c == '=' && equals < 0) {
            equals = i;
        } else if (!inQuotes && (c == ';' || (c == ',' && equals >= 0))) {
            return std::nullopt;
        }
    }
    if (inQuotes || equals < 0)
        return std::nullopt; // a quote left open swallows the lines after it
    const QByteArrayView key = line.first(equals).trimmed();
    QByteArrayView value = line.sliced(equals + 1).trimmed();
    if (value.startsWith('"'))
        value = value.sliced(1);
    if (!IniText::isPlainName(key) || (value.startsWith('@') && !value.startsWith("@@")))
        return std::nullopt;
    return key;
}

const char *escapeOf(char c)
{
    switch (c) {
    case '\\':
        return "\\\\";
    case '"':
        return "\\\"";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        return nullptr;
    }
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The text as a quoted value that QSettings reads back exactly, every other character
// included as it is.
QByteArray quotedValue(const QString &text)
{
    QByteArray value = "\"";
    // QSettings reads a text that starts with '@' as a typed value unless it is doubled.
    if (text.startsWith(u'@'))
        value += '@';
    const QByteArray utf8 = text.toUtf8();
    bool decoding = false;    // a byte has been written as it is
    bool afterEscape = false; // of a byte order mark
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // QSettings' UTF-8 decoder drops a byte order mark that begins what it decodes: the
        // first byte of a value written as it is. Escaped, the mark stays.
        if (!decoding && QByteArrayView(utf8).sliced(i).startsWith("\xEF\xBB\xBF")) {
            value += "\\xfeff";
            i += 2;
            afterEscape = true;
        } else if (const char *escape = escapeOf(c)) {
            value += escape;
            afterEscape = false;
        } else {
            // Two quotes end the escape, which would take in a hex digit that follows.
            if (afterEscape && isHexDigit(c))
                value += "\"\"";
            value += c;
            decoding = true;
            afterEscape = false;
        }
    }
    return value + '"';
}

} // namespace

IniText::IniText(const QByteArray &text) : m_text(text)
{
    m_plain = scan();
}

bool IniText::isPlainName(QByteArrayView name)
{
    return !name.isEmpty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return isPlainChar(uchar(c)); });
}

bool IniText::isPlainName(const QString &name)
{
    return !name.isEmpty() &&
           std::all_of(name.begin(), name.end(), [](QChar c) { return isPlainChar(c.unicode()); });
}

bool IniText::scan()
{
    if (!m_text.isValidUtf8())
        return false;
    const qsizetype size = m_text.size();
    QByteArrayView current; // entries before any section have none
    for (qsizetype start = 0; start < size;) {
        // QSettings ends a line at '\n' or '\r', and "\r\n" is one line end.
        qsizetype end = start;
        while (end < size && m_text[end] != '\n' && m_text[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < size)
            next += m_text[next] == '\r' && next + 1 < size && m_text[next + 1] == '\n' ? 2 : 1;
        const QByteArrayView line = QByteArrayView(m_text).sliced(start, end - start).trimmed();
        if (line.isEmpty()) {
            start = next;
            continue;
        }
        m_blank = false;
        if (line.startsWith('[') && line.endsWith(']')) {
            current = line.sliced(1, line.size() - 2);
            if (!isPlainName(current) || m_sections.contains(current))
                return false;
        } else {
            const std::optional<QByteArrayView> key = plainEntryKey(line);
            if (!key)
                return false;
            Section &section = m_sections[current];
            if (section.lineOfKey.contains(*key))
                return false;
            section.lineOfKey.insert(*key, {start, end});
        }
        Section &section = m_sections[current];
        section.insertAt = next;
        section.needsBreak = next == end;
        start = next;
    }
    return true;
}

const IniText::Section *IniText::section(QByteArrayView name) const
{
    const auto found = m_sections.constFind(name);
    return found == m_sections.cend() ? nullptr : &*found;
}

bool IniText::hasEntries(const QString &name) const
{
    const Section *found = section(name.toUtf8());
    return found && !found->lineOfKey.isEmpty();
}

QByteArray IniText::withWrites(const QList<SettingsWrite> &writes) const
{
    Q_ASSERT(m_plain);
    // Every change as the text that replaces a range of the original, by the range's start.
    QMap<qsizetype, std::pair<qsizetype, QByteArray>> splices;
    QList<QByteArray> addedTo;                  // sections with new keys, first written first
    QHash<QByteArray, QList<QByteArray>> added; // their new lines, keys first written first
    for (const SettingsWrite &write : writes) {
        Q_ASSERT(isPlainName(write.section) && isPlainName(write.key));
        const QByteArray name = write.section.toUtf8();
        const QByteArray key = write.key.toUtf8() + '=';
        const QByteArray entry = key + quotedValue(write.text);
        const Section *existing = section(name);
        if (existing) {
            const auto line = existing->lineOfKey.constFind(key.chopped(1));
            if (line != existing->lineOfKey.cend()) {
                splices.insert(line->start, {line->end, entry});
                continue;
            }
        }
        if (!added.contains(name))
            addedTo.append(name);
        QList<QByteArray> &lines = added[name];
        const auto same = std::find_if(lines.begin(), lines.end(), [&](const QByteArray &line) {
            return line.startsWith(key);
        });
        if (same != lines.end())
            *same = entry;
        else
            lines.append(entry);
    }

    QByteArray newSections;
    for (const QByteArray &name : std::as_const(addedTo)) {
        const QByteArray lines = added.value(name).join('\n') + '\n';
        if (const Section *existing = section(name)) {
            splices.insert(existing->insertAt,
                           {existing->insertAt, (existing->needsBreak ? "\n" : "") + lines});
        } else {
            newSections += "\n[" + name + "]\n" + lines;
        }
    }
    QByteArray edited;
    edited.reserve(m_text.size() + newSections.size() + writes.size() * 64);
    qsizetype from = 0;
    for (auto splice = splices.cbegin(); splice != splices.cend(); ++splice) {
        edited.append(m_text.constData() + from, splice.key() - from);
        edited += splice->second;
        from = splice->first;
    }
    edited.append(m_text.constData() + from, m_text.size() - from);
    if (newSections.isEmpty())
        return edited;
    // A blank line before each new section, as QSettings writes them.
    if (edited.isEmpty())
        return newSections.sliced(1);
    if (!edited.endsWith('\n') && !edited.endsWith('\r'))
        edited += '\n';
    return edited + newSections;
}

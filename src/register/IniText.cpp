#include "register/IniText.h"

#include <QMap>

#include <algorithm>
#include <optional>
#include <utility>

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

// A line that is not blank, as QSettings reads it.
struct Line
{
    bool isSection = false;
    QByteArrayView name; // the section's, or the entry's key
    qsizetype start = 0;
    qsizetype end = 0;  // before the line break
    qsizetype next = 0; // after the line break
};

// Calls `visit` for each line that is not blank, while it returns true. False where the
// text is not UTF-8 or a line would not read as it is written (see IniText::isPlain), or
// `visit` returned false.
template <typename Visit> bool forEachLine(QByteArrayView text, Visit &&visit)
{
    if (!text.isValidUtf8())
        return false;
    const qsizetype size = text.size();
    for (qsizetype start = 0; start < size;) {
        // QSettings ends a line at '\n' or '\r', and "\r\n" is one line end.
        qsizetype end = start;
        while (end < size && text[end] != '\n' && text[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < size)
            next += text[next] == '\r' && next + 1 < size && text[next + 1] == '\n' ? 2 : 1;
        const QByteArrayView whole = text.sliced(start, end - start);
        const QByteArrayView trimmed = whole.trimmed();
        if (!trimmed.isEmpty()) {
            Line line;
            line.start = start;
            line.end = end;
            line.next = next;
            if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
                line.isSection = true;
                line.name = trimmed.sliced(1, trimmed.size() - 2);
                if (!IniText::isPlainName(line.name))
                    return false;
            } else {
                const std::optional<QByteArrayView> key = plainEntryKey(trimmed);
                if (!key)
                    return false;
                line.name = *key;
            }
            if (!visit(line))
                return false;
        }
        start = next;
    }
    return true;
}

// The entry number a key names as the register writes it: decimal digits, no sign, no
// leading zero.
std::optional<qsizetype> entryNumber(QByteArrayView key)
{
    if (key.isEmpty() || key.size() > 9 || (key.size() > 1 && key.front() == '0') ||
        !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    qsizetype number = 0;
    for (const char c : key)
        number = number * 10 + (c - '0');
    return number;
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
    QByteArrayView current; // entries before any section have none
    return forEachLine(m_text, [&](const Line &line) {
        m_blank = false;
        if (line.isSection) {
            current = line.name;
            if (m_sections.contains(current))
                return false;
        } else {
            Section &section = m_sections[current];
            if (section.lineOfKey.contains(line.name))
                return false;
            section.lineOfKey.insert(line.name, {line.start, line.end});
        }
        Section &section = m_sections[current];
        section.insertAt = line.next;
        section.needsBreak = line.next == line.end;
        return true;
    });
}

std::optional<QList<QByteArrayView>>
IniText::numberedValues(QByteArrayView text, QByteArrayView section, qsizetype limit)
{
    QList<QByteArrayView> values;
    bool inSection = false;
    bool sectionSeen = false;
    const bool plain = forEachLine(text, [&](const Line &line) {
        if (line.isSection) {
            inSection = line.name == section;
            // QSettings merges a section given twice, keeping one value of a repeated key.
            if (inSection && std::exchange(sectionSeen, true))
                return false;
            return true;
        }
        const std::optional<qsizetype> entry = inSection ? entryNumber(line.name) : std::nullopt;
        if (!entry || *entry >= limit)
            return true;
        if (values.size() <= *entry)
            values.resize(*entry + 1);
        if (!values.at(*entry).isNull())
            return false;
        // From the first '=' (the key holds none) to the end of the line as it stands,
        // blanks included.
        const qsizetype from =
            line.start + text.sliced(line.start, line.end - line.start).indexOf('=') + 1;
        values[*entry] = text.sliced(from, line.end - from);
        return true;
    });
    if (!plain)
        return std::nullopt;
    return values;
}

std::optional<QString> IniText::simpleText(QByteArrayView value)
{
    // The forms QSettings and withWrites() store a text in that holds no character they
    // escape: as it is, or in quotes. Anything else is left to QSettings' own reading.
    const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    const QByteArrayView inner = quoted ? value.sliced(1, value.size() - 2) : value;
    const auto isSpecial = [quoted](char c) {
        return uchar(c) < 0x20 || c == '\\' || c == '"' || (!quoted && (c == ',' || c == ';'));
    };
    const bool blankAtAnEnd =
        !quoted && !inner.isEmpty() && (inner.front() == ' ' || inner.back() == ' ');
    if (blankAtAnEnd || inner.startsWith('@') || inner.contains("\xEF\xBB\xBF") ||
        std::any_of(inner.begin(), inner.end(), isSpecial))
        return std::nullopt;
    return QString::fromUtf8(inner);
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

#include "register/IniText.h"

#include <QMap>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

namespace {

bool isPlainChar(char16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           c == '-' || c == '.';
}

// What a byte can do to the reading of a line: a table keeps the look at each byte of a
// register's 65,000 lines to one load.
enum LineByte : uchar
{
    Ordinary,
    Backslash,
    Quote,
    Equals,
    Semicolon,
    Comma,
};

constexpr std::array<uchar, 256> lineBytes = [] {
    std::array<uchar, 256> table{};
    table[uchar('\\')] = Backslash;
    table[uchar('"')] = Quote;
    table[uchar('=')] = Equals;
    table[uchar(';')] = Semicolon;
    table[uchar(',')] = Comma;
    return table;
}();

// A line that is not blank, as QSettings reads it.
struct Line
{
    bool isSection = false;
    QByteArrayView name; // the section's, or the entry's key
    qsizetype start = 0;
    qsizetype end = 0;        // before the line break
    qsizetype next = 0;       // after the line break
    qsizetype valueStart = 0; // after the entry's '='
};

// The blanks QByteArray::trimmed() takes off (the line breaks end the line before).
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\n' || c == '\r';
}

// Reads text[from, to), a line without its blanks at either end, into `line` as QSettings
// reads it; false where it would read it otherwise than it is written: quotes, backslash
// escapes, ';' starting a comment, ',' splitting a value into a list, '@' starting a typed
// value, names that are not plain.
bool readLine(QByteArrayView text, qsizetype from, qsizetype to, Line *line)
{
    if (text[from] == '[' && text[to - 1] == ']') {
        line->isSection = true;
        line->name = text.sliced(from + 1, to - from - 2);
        return IniText::isPlainName(line->name);
    }
    bool inQuotes = false;
    qsizetype equals = -1;
    for (qsizetype i = from; i < to; ++i) {
        const uchar kind = lineBytes[uchar(text[i])];
        if (kind == Ordinary)
            continue;
        if (kind == Backslash) {
            if (++i == to)
                return false; // continued on the next line
        } else if (kind == Quote) {
            inQuotes = !inQuotes;
        } else if (!inQuotes) {
            if (kind == Equals && equals < 0)
                equals = i;
            else if (kind == Semicolon || (kind == Comma && equals >= 0))
                return false;
        }
    }
    if (inQuotes || equals < 0)
        return false; // a quote left open swallows the lines after it
    qsizetype keyEnd = equals;
    while (keyEnd > from && isBlank(text[keyEnd - 1]))
        --keyEnd;
    qsizetype value = equals + 1;
    while (value < to && isBlank(text[value]))
        ++value;
    if (value < to && text[value] == '"')
        ++value;
    if (value < to && text[value] == '@' && (value + 1 == to || text[value + 1] != '@'))
        return false;
    line->isSection = false;
    line->name = text.sliced(from, keyEnd - from);
    line->valueStart = equals + 1;
    return IniText::isPlainName(line->name);
}

// Calls `visit` for each line that is not blank, while it returns true. False where the
// text is not UTF-8 or a line would not read as it is written (see IniText::isPlain), or
// `visit` returned false.
template <typename Visit> bool forEachLine(QByteArrayView text, Visit &&visit)
{
    if (!text.isValidUtf8())
        return false;
    const qsizetype size = text.size();
    const bool carriageReturns = text.contains('\r');
    Line line;
    for (qsizetype start = 0; start < size;) {
        // QSettings ends a line at '\n' or '\r', and "\r\n" is one line end.
        qsizetype end = start;
        if (!carriageReturns) {
            const auto *found =
                static_cast<const char *>(std::memchr(text.data() + start, '\n', size - start));
            end = found ? found - text.data() : size;
        } else {
            while (end < size && text[end] != '\n' && text[end] != '\r')
                ++end;
        }
        qsizetype next = end;
        if (next < size)
            next += text[next] == '\r' && next + 1 < size && text[next + 1] == '\n' ? 2 : 1;
        qsizetype from = start;
        qsizetype to = end;
        while (from < to && isBlank(text[from]))
            ++from;
        while (to > from && isBlank(text[to - 1]))
            --to;
        if (from < to) {
            line.start = start;
            line.end = end;
            line.next = next;
            if (!readLine(text, from, to, &line) || !visit(line))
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
    values.reserve(std::min(limit, text.size() / 16)); // a guess from the lines of a register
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
        // To the end of the line as it stands, blanks included.
        values[*entry] = text.sliced(line.valueStart, line.end - line.valueStart);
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
    if (inner.startsWith('@') ||
        (!quoted && !inner.isEmpty() && (inner.front() == ' ' || inner.back() == ' ')))
        return std::nullopt;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const uchar c = inner[i];
        if (c < 0x20 || lineBytes[c] == Backslash || lineBytes[c] == Quote ||
            (!quoted && (lineBytes[c] == Semicolon || lineBytes[c] == Comma)))
            return std::nullopt;
        // A byte order mark.
        if (c == 0xEF && inner.sliced(i).startsWith("\xEF\xBB\xBF"))
            return std::nullopt;
    }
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

#include "register/IniTextEdit.h"

#include <QHash>

namespace {

struct Line
{
    qsizetype start = 0; // first byte
    qsizetype end = 0;   // the line end, or the end of the text
    QByteArray section;  // for a section line: its name
    QByteArray key;      // for an entry: its key
};

bool isPlain(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

QList<Line> linesOf(const QByteArray &ini)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < ini.size()) {
        qsizetype end = ini.indexOf('\n', start);
        if (end < 0)
            end = ini.size();
        Line line{start, end, {}, {}};
        const QByteArray text =
            QByteArray::fromRawData(ini.constData() + start, end - start).trimmed();
        if (text.startsWith('[') && text.endsWith(']'))
            line.section = text.mid(1, text.size() - 2);
        else if (const qsizetype equals = text.indexOf('='); equals > 0)
            line.key = text.left(equals).trimmed();
        lines.append(line);
        start = end + 1;
    }
    return lines;
}

// The entries of one section as the file has them, and what the writes add to them.
struct Section
{
    qsizetype lastLine = -1; // its last line with an entry, or its own line
    QHash<QByteArray, qsizetype> lineOfKey;
    QList<QByteArray> addedKeys; // in the order first written
    QHash<QByteArray, QByteArray> added;
};

} // namespace

std::optional<QByteArray> IniTextEdit::apply(const QByteArray &ini,
                                             const QList<SettingsWrite> &writes)
{
    const QList<Line> lines = linesOf(ini);
    QHash<QByteArray, Section> sections;
    QList<QByteArray> newSections;
    QByteArray currentName;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].section.isEmpty()) {
            currentName = lines[i].section;
            if (sections.contains(currentName))
                return std::nullopt; // a section twice: QSettings would merge them
            sections[currentName].lastLine = i;
        } else if (!currentName.isEmpty() && !lines[i].key.isEmpty()) {
            Section &current = sections[currentName];
            if (current.lineOfKey.contains(lines[i].key))
                return std::nullopt; // a key twice
            current.lineOfKey.insert(lines[i].key, i);
            current.lastLine = i;
        }
    }

    QHash<qsizetype, QByteArray> replaced; // line -> its new entry
    for (const SettingsWrite &write : writes) {
        const std::optional<QByteArray> value = quotedValue(write.text);
        if (!value || !isPlain(write.section) || !isPlain(write.key))
            return std::nullopt;
        const QByteArray name = write.section.toUtf8();
        const QByteArray key = write.key.toUtf8();
        if (!sections.contains(name))
            newSections.append(name);
        Section &section = sections[name];
        if (const auto line = section.lineOfKey.constFind(key); line != section.lineOfKey.cend()) {
            replaced.insert(*line, key + '=' + *value);
        } else {
            if (!section.added.contains(key))
                section.addedKeys.append(key);
            section.added.insert(key, key + '=' + *value);
        }
    }

    QHash<qsizetype, const Section *> addAfter;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (it->lastLine >= 0 && !it->addedKeys.isEmpty())
            addAfter.insert(it->lastLine, &*it);
    }
    QByteArray edited;
    edited.reserve(ini.size() + writes.size() * 64);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto entry = replaced.constFind(i);
        if (entry != replaced.cend())
            edited += *entry;
        else
            edited.append(ini.constData() + lines[i].start, lines[i].end - lines[i].start);
        edited += '\n';
        if (const Section *section = addAfter.value(i)) {
            for (const QByteArray &key : section->addedKeys)
                edited += section->added.value(key) + '\n';
        }
    }
    for (const QByteArray &name : std::as_const(newSections)) {
        const Section &section = *sections.constFind(name);
        if (!edited.isEmpty())
            edited += '\n';
        edited += '[' + name + "]\n";
        for (const QByteArray &key : section.addedKeys)
            edited += section.added.value(key) + '\n';
    }
    return edited;
}

std::optional<QByteArray> IniTextEdit::quotedValue(const QString &text)
{
    QByteArray value = "\"";
    // QSettings reads a text that starts with '@' as a typed value unless it is doubled.
    if (text.startsWith(u'@'))
        value += '@';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '"':
            value += "\\\"";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\r':
            value += "\\r";
            break;
        case '\t':
            value += "\\t";
            break;
        default:
            if (uchar(c) < 0x20 || c == 0x7f)
                return std::nullopt;
            value += c;
        }
    }
    return value + '"';
}

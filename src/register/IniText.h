#pragma once

#include "register/SettingsStore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The text of a settings file in QSettings' INI format, read line by line as QSettings reads
// it: whether it is in the plain form QSettings writes, and, where it is, the same text with
// texts stored by editing its lines (much quicker than QSettings' reading and writing of the
// whole file).
class IniText
{
public:
    explicit IniText(const QByteArray &text);
    Q_DISABLE_COPY_MOVE(IniText)

    // UTF-8, one entry a line, each section given once and no key twice in it, sections and
    // keys plain names, values plain text. Anything else (a damaged file, or one edited by
    // hand) would not survive QSettings' rewrite unchanged: it drops what it cannot read,
    // replaces bytes that are not UTF-8, swallows the lines after a stray quote, reads escapes
    // in names, rewrites values it reads as lists or typed values, merges a repeated section
    // and keeps one value of a repeated key.
    bool isPlain() const { return m_plain; }
    // No line but blank ones.
    bool isBlank() const { return m_blank; }
    bool hasEntries(const QString &section) const;

    // For a plain text: a changed key gets a new line in its place, a new key a line at the
    // end of its section, a new section goes at the end. The sections and keys written must
    // be plain names.
    QByteArray withWrites(const QList<SettingsWrite> &writes) const;

    // The values of `section`'s entries "0", "1", ... below `limit` as they stand in the text,
    // from the '=' to the end of the line: entry n's at n, a null view for an entry that
    // is not there. Nothing where QSettings would read the lines otherwise than they are
    // written (as isPlain() tells, but only `section` must be free of repeated keys), so
    // that these are the entries QSettings reads. Keeps nothing of the other sections.
    static std::optional<QList<QByteArrayView>>
    numberedValues(QByteArrayView text, QByteArrayView section, qsizetype limit);
    // The text QSettings reads from such a value where that value is the text itself,
    // as it is or in quotes (the forms QSettings and withWrites() give a text without
    // escapes); nothing where only QSettings' own reading can tell.
    static std::optional<QString> simpleText(QByteArrayView value);

    // Section names and keys that QSettings reads exactly as they are written (it reads
    // escapes such as "%31" in others).
    static bool isPlainName(QByteArrayView name);
    static bool isPlainName(const QString &name);

private:
    struct Range
    {
        qsizetype start = 0;
        qsizetype end = 0;
    };
    struct Section
    {
        qsizetype insertAt = 0;                 // after its last entry, or after its own line
        bool needsBreak = false;                // that line ends the text without a line break
        QHash<QByteArrayView, Range> lineOfKey; // the line of each entry, without its break
    };

    bool scan();
    const Section *section(QByteArrayView name) const;

    const QByteArray m_text;
    QHash<QByteArrayView, Section> m_sections; // views into m_text
    bool m_plain = false;
    bool m_blank = true;
};

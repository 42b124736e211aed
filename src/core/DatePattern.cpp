#include "core/DatePattern.h"

#include <algorithm>

namespace {

// A pattern as Qt reads it: runs of one ASCII letter (fields such as "yy" or "MMM"; a letter
// that names no field stands for itself) and literal text, quoted or not.
struct Piece
{
    char16_t letter = 0; // 0: literal text
    qsizetype count = 0;
    QString literal;

    friend bool operator==(const Piece &, const Piece &) = default;
};
using Pieces = QList<Piece>;

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

Pieces parse(const QString &pattern)
{
    Pieces pieces;
    auto appendLiteral = [&](QChar c) {
        if (pieces.isEmpty() || pieces.back().letter)
            pieces.append(Piece{});
        pieces.back().literal += c;
    };
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // "''" is one quote, inside quotes as outside; an unclosed quote runs to the end.
            if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                appendLiteral(c);
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
            continue;
        }
        if (quoted || !isAsciiLetter(c)) {
            appendLiteral(c);
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        pieces.append({c.unicode(), run, {}});
        i += run;
    }
    return pieces;
}

// Literal text as Qt's own patterns quote it: runs of letters (and the quotes among them)
// in quotes, a quote outside them as "''", everything else as it is. A quoted run may not
// begin with a quote, which Qt would read as "''".
QString quoted(const QString &literal)
{
    QString pattern;
    for (qsizetype i = 0; i < literal.size();) {
        if (!isAsciiLetter(literal[i]) && literal[i] != u'\'') {
            pattern += literal[i++];
            continue;
        }
        while (i < literal.size() && literal[i] == u'\'') {
            pattern += QStringLiteral("''");
            ++i;
        }
        QString run;
        while (i < literal.size() && (isAsciiLetter(literal[i]) || literal[i] == u'\''))
            run += literal[i++];
        if (!run.isEmpty())
            pattern += u'\'' + run.replace(u'\'', QStringLiteral("''")) + u'\'';
    }
    return pattern;
}

QString toPattern(const Pieces &pieces)
{
    QString pattern;
    for (const Piece &piece : pieces)
        pattern += piece.letter ? QString(piece.count, QChar(piece.letter)) : quoted(piece.literal);
    return pattern;
}

Pieces withYearDigits(Pieces pieces, qsizetype digits)
{
    for (Piece &piece : pieces) {
        if (piece.letter == u'y')
            piece.count = digits;
    }
    return pieces;
}

Pieces withSingleBlanks(Pieces pieces)
{
    for (Piece &piece : pieces) {
        if (piece.letter)
            continue;
        QString collapsed;
        for (const QChar c : piece.literal) {
            if (!c.isSpace())
                collapsed += c;
            else if (!collapsed.endsWith(u' '))
                collapsed += u' ';
        }
        piece.literal = collapsed;
    }
    if (!pieces.isEmpty() && !pieces.front().letter && pieces.front().literal.startsWith(u' '))
        pieces.front().literal.remove(0, 1);
    if (!pieces.isEmpty() && !pieces.back().letter && pieces.back().literal.endsWith(u' '))
        pieces.back().literal.chop(1);
    pieces.removeIf([](const Piece &piece) { return !piece.letter && piece.literal.isEmpty(); });
    return pieces;
}

// "dd" and "MM" as "d" and "M", which read a number with or without its leading zero.
Pieces withOptionalZeros(Pieces pieces)
{
    for (Piece &piece : pieces) {
        if ((piece.letter == u'd' || piece.letter == u'M') && piece.count == 2)
            piece.count = 1;
    }
    return pieces;
}

// "MMM" as "MMMM" and back: Qt reads only the names of the length its pattern asks for.
Pieces withOtherMonthNames(Pieces pieces)
{
    for (Piece &piece : pieces) {
        if (piece.letter == u'M' && (piece.count == 3 || piece.count == 4))
            piece.count = 7 - piece.count;
    }
    return pieces;
}

// A blank stays only between two letters or two digits.
enum class Kind
{
    Other,
    Letter,
    Digit,
};

Kind kindOf(QChar c)
{
    return c.isLetter() ? Kind::Letter : c.isDigit() ? Kind::Digit : Kind::Other;
}

// A field writes a name (letters) or a number (digits).
Kind kindOf(const Piece &field)
{
    const bool name = (field.letter == u'd' || field.letter == u'M') && field.count >= 3;
    return name ? Kind::Letter : Kind::Digit;
}

bool keepsBlank(Kind before, Kind after)
{
    return before != Kind::Other && before == after;
}

Pieces withoutLooseBlanks(Pieces pieces)
{
    for (qsizetype p = 0; p < pieces.size(); ++p) {
        if (pieces[p].letter)
            continue;
        const QString &text = pieces[p].literal;
        QString kept;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != u' ') {
                kept += text[i];
                continue;
            }
            const Kind before = i > 0   ? kindOf(text[i - 1])
                                : p > 0 ? kindOf(pieces[p - 1])
                                        : Kind::Other;
            const Kind after = i + 1 < text.size()     ? kindOf(text[i + 1])
                               : p + 1 < pieces.size() ? kindOf(pieces[p + 1])
                                                       : Kind::Other;
            if (keepsBlank(before, after))
                kept += u' ';
        }
        pieces[p].literal = kept;
    }
    pieces.removeIf([](const Piece &piece) { return !piece.letter && piece.literal.isEmpty(); });
    return pieces;
}

} // namespace

namespace DatePattern {

QString withFullYear(const QString &pattern)
{
    return toPattern(::withYearDigits(parse(pattern), 4));
}

QString withSingleBlanks(const QString &pattern)
{
    return toPattern(::withSingleBlanks(parse(pattern)));
}

QList<Reading> readings(const QString &pattern)
{
    const Pieces written = withOptionalZeros(::withSingleBlanks(parse(pattern)));
    QList<Pieces> forms{written};
    if (const Pieces names = withOtherMonthNames(written); names != written)
        forms.append(names);
    const qsizetype formsWithBlanks = forms.size();
    for (qsizetype i = 0; i < formsWithBlanks; ++i) {
        if (const Pieces tight = withoutLooseBlanks(forms[i]); tight != forms[i])
            forms.append(tight);
    }
    QList<Reading> result;
    for (const qsizetype digits : {4, 2}) {
        for (qsizetype i = 0; i < forms.size(); ++i) {
            const QString reading = toPattern(withYearDigits(forms[i], digits));
            if (std::none_of(result.begin(), result.end(),
                             [&](const Reading &r) { return r.pattern == reading; }))
                result.append({reading, digits == 2, i >= formsWithBlanks});
        }
    }
    return result;
}

QString withoutLooseBlanks(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u' ' ||
            (i > 0 && i + 1 < text.size() && keepsBlank(kindOf(text[i - 1]), kindOf(text[i + 1]))))
            kept += text[i];
    }
    return kept;
}

} // namespace DatePattern

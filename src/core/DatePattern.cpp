#include "core/DatePattern.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Edits the unquoted parts, where letters are fields: the even parts of a split at the quotes
// ("''" included).
template <typename Edit> QString editFields(const QString &pattern, Edit edit)
{
    QStringList parts = pattern.split(u'\'');
    for (qsizetype i = 0; i < parts.size(); i += 2)
        parts[i] = edit(parts[i]);
    return parts.join(u'\'');
}

QString replaceFields(const QString &pattern, const QRegularExpression &field, const QString &by)
{
    return editFields(pattern, [&](QString part) { return part.replace(field, by); });
}

// "dd" and "MM" as "d" and "M", which read a number with or without its leading zero.
QString withOptionalZeros(const QString &pattern)
{
    static const QRegularExpression twoDigits(QStringLiteral("(?<!d)(d)d(?!d)|(?<!M)(M)M(?!M)"));
    return replaceFields(pattern, twoDigits, QStringLiteral("\\1\\2"));
}

// "MMM" as "MMMM" and back: Qt reads only the month names of the length its pattern asks for.
QString withOtherMonthNames(const QString &pattern)
{
    static const QRegularExpression names(QStringLiteral("(?<!M)MMMM?(?!M)"));
    return editFields(pattern, [](QString part) {
        if (const auto match = names.match(part); match.hasMatch())
            part.replace(match.capturedStart(), match.capturedLength(),
                         match.capturedLength() == 3 ? QStringLiteral("MMMM")
                                                     : QStringLiteral("MMM"));
        return part;
    });
}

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

bool keepsBlank(Kind before, Kind after)
{
    return before != Kind::Other && before == after;
}

// The kinds of the first and last characters a piece of a pattern writes: digits for a number
// field, letters for a name field (MMM, ddd and longer), a literal's own.
std::pair<Kind, Kind> kindsOf(const QRegularExpressionMatch &piece)
{
    if (const QString field = piece.captured(2); !field.isEmpty()) {
        const bool name = piece.capturedLength() >= 3 && (field == u"d" || field == u"M");
        const Kind kind = name ? Kind::Letter : Kind::Digit;
        return {kind, kind};
    }
    const QString literal = piece.hasCaptured(1) ? piece.captured(1) : piece.captured();
    if (literal.isEmpty())
        return {Kind::Other, Kind::Other};
    return {kindOf(literal.front()), kindOf(literal.back())};
}

// The pattern that parses what this one writes once withoutLooseBlanks has tightened it.
QString withoutLooseBlanksPattern(const QString &pattern)
{
    static const QRegularExpression piece(QStringLiteral("''|'((?:[^']|'')*)'?|([A-Za-z])\\2*|."),
                                          QRegularExpression::DotMatchesEverythingOption);
    QString tight;
    Kind last = Kind::Other;
    bool blank = false;
    for (const QRegularExpressionMatch &match : piece.globalMatch(pattern)) {
        if (match.captured() == u" ") {
            blank = true;
            continue;
        }
        const auto [first, end] = kindsOf(match);
        if (blank && keepsBlank(last, first))
            tight += u' ';
        blank = false;
        tight += match.captured();
        last = end;
    }
    return tight;
}

} // namespace

namespace DatePattern {

QString withYearDigits(const QString &pattern, int digits)
{
    static const QRegularExpression year(QStringLiteral("y+"));
    return replaceFields(pattern, year, QString(digits, u'y'));
}

QList<Reading> readings(const QString &pattern)
{
    const QString written = withOptionalZeros(pattern.simplified());
    QStringList forms{written};
    if (const QString names = withOtherMonthNames(written); names != written)
        forms.append(names);
    QList<Reading> result;
    auto add = [&](const QString &reading, bool twoDigitYear, bool tight) {
        if (std::none_of(result.cbegin(), result.cend(),
                         [&](const Reading &r) { return r.pattern == reading; }))
            result.append({reading, twoDigitYear, tight});
    };
    for (const int digits : {4, 2}) {
        for (const QString &form : forms)
            add(withYearDigits(form, digits), digits == 2, false);
        for (const QString &form : forms)
            add(withYearDigits(withoutLooseBlanksPattern(form), digits), digits == 2, true);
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

#include "core/DatePattern.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Split at the quotes, the even parts of a pattern lie outside them ("''" included), where
// letters are fields.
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
    static const QRegularExpression day(QStringLiteral("(?<!d)dd(?!d)"));
    static const QRegularExpression month(QStringLiteral("(?<!M)MM(?!M)"));
    return replaceFields(replaceFields(pattern, day, QStringLiteral("d")), month,
                         QStringLiteral("M"));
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

// One piece of a pattern with the kinds of the characters it writes at its two ends: a
// number field writes digits, a name field (MMM, ddd and longer) letters.
struct Token
{
    QString text;
    Kind first = Kind::Other;
    Kind last = Kind::Other;
};

Token tokenOf(const QString &text, QChar fieldLetter)
{
    if (!fieldLetter.isNull()) {
        const bool name = (fieldLetter == u'd' || fieldLetter == u'M') && text.size() >= 3;
        const Kind kind = name ? Kind::Letter : Kind::Digit;
        return {text, kind, kind};
    }
    QString literal = text;
    if (literal.size() > 1 && literal.startsWith(u'\'')) {
        literal = literal.mid(1, literal.endsWith(u'\'') ? literal.size() - 2 : -1);
        literal.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    if (literal.isEmpty())
        return {text};
    return {text, kindOf(literal.front()), kindOf(literal.back())};
}

// The pattern that reads what withoutLooseBlanks leaves of a text it writes.
QString withoutLooseBlanksPattern(const QString &pattern)
{
    static const QRegularExpression piece(
        QStringLiteral("''|'(?:[^']|'')*'?|([A-Za-z])\\1*|."),
        QRegularExpression::DotMatchesEverythingOption);
    QList<Token> tokens;
    for (const QRegularExpressionMatch &match : piece.globalMatch(pattern)) {
        const QString field = match.captured(1);
        tokens.append(tokenOf(match.captured(), field.isEmpty() ? QChar() : field.front()));
    }
    QString tight;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].text != u" " ||
            (i > 0 && i + 1 < tokens.size() && keepsBlank(tokens[i - 1].last, tokens[i + 1].first)))
            tight += tokens[i].text;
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

QString withSingleBlanks(const QString &pattern)
{
    return pattern.simplified();
}

QList<Reading> readings(const QString &pattern)
{
    const QString written = withOptionalZeros(withSingleBlanks(pattern));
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

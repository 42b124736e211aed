#include "DateFormat.h"

#include "FieldNumber.h"

#include <algorithm>

namespace {

bool isPatternLetter(QChar c)
{
    return c == u'd' || c == u'M' || c == u'y';
}

bool matchesAt(QStringView text, qsizetype pos, QStringView word)
{
    if (word.isEmpty() || text.size() - pos < word.size())
        return false;
    return text.sliced(pos, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

} // namespace

DateFormat::DateFormat(const QLocale &locale)
    : DateFormat(locale, locale.dateFormat(QLocale::ShortFormat))
{}

DateFormat::DateFormat(const QLocale &locale, const QString &pattern) : m_locale(locale)
{
    for (int i = 0; i < 10; ++i) {
        m_digits[i] = locale.toString(i);
        // Digits outside the basic plane come as surrogate pairs.
        m_digitsOutsideBmp = m_digitsOutsideBmp || m_digits[i].size() > 1;
    }
    for (int format : {QLocale::LongFormat, QLocale::ShortFormat}) {
        const auto type = QLocale::FormatType(format);
        for (int m = 1; m <= 12; ++m) {
            m_monthNames[format].append(locale.monthName(m, type));
            m_monthNamesToRead.append({locale.monthName(m, type), m, {}});
            m_monthNamesToRead.append({locale.standaloneMonthName(m, type), m, {}});
        }
        for (int d = 1; d <= 7; ++d) {
            m_dayNames[format].append(locale.dayName(d, type));
            m_dayNamesToRead.append({locale.dayName(d, type), d, {}});
            m_dayNamesToRead.append({locale.standaloneDayName(d, type), d, {}});
        }
    }
    m_monthNamesToRead = longestFirst(m_monthNamesToRead);
    m_dayNamesToRead = longestFirst(m_dayNamesToRead);
    m_markers = longestFirst({{locale.amText(), 0, {}},
                              {locale.pmText(), 1, {}},
                              {QStringLiteral("AM"), 0, {}},
                              {QStringLiteral("PM"), 1, {}}});
    compile(pattern);
}

// So that the first name that matches is the longest ("June" before "Jun").
QList<DateFormat::Name> DateFormat::longestFirst(QList<Name> names)
{
    for (Name &name : names)
        name.firstFolded = name.text.isEmpty() ? QChar() : name.text.front().toCaseFolded();
    std::stable_sort(names.begin(), names.end(),
                     [](const Name &a, const Name &b) { return a.text.size() > b.text.size(); });
    return names;
}

void DateFormat::compile(const QString &pattern)
{
    m_tokens.clear();
    m_pattern.clear();
    QString literal;
    auto flushLiteral = [&] {
        if (!literal.isEmpty())
            m_tokens.append({Kind::Literal, 0, literal});
        literal.clear();
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // Quoted text; '' is one quote, inside quotes as outside.
            qsizetype j = i + 1;
            if (j < pattern.size() && pattern[j] == u'\'') {
                literal += u'\'';
                m_pattern += QStringLiteral("''");
                i += 2;
                continue;
            }
            for (; j < pattern.size(); ++j) {
                if (pattern[j] == u'\'') {
                    if (j + 1 >= pattern.size() || pattern[j + 1] != u'\'')
                        break;
                    ++j;
                }
                literal += pattern[j];
            }
            m_pattern += pattern.sliced(i, qMin(j + 1, pattern.size()) - i);
            i = j + 1;
            continue;
        }
        if (!isPatternLetter(c)) {
            literal += c;
            m_pattern += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        i += run;
        flushLiteral();
        if (c == u'y') {
            m_tokens.append({Kind::Year, 4, {}});
            m_pattern += QStringLiteral("yyyy");
            continue;
        }
        m_pattern += QString(run, c);
        const Kind number = c == u'd' ? Kind::Day : Kind::Month;
        const Kind name = c == u'd' ? Kind::DayName : Kind::MonthName;
        if (run <= 2)
            m_tokens.append({number, int(run), {}});
        else
            m_tokens.append(
                {name, run == 3 ? int(QLocale::ShortFormat) : int(QLocale::LongFormat), {}});
    }
    flushLiteral();

    qsizetype longestDigit = 0;
    for (const QString &digit : m_digits)
        longestDigit = qMax(longestDigit, digit.size());
    auto longest = [](const QStringList &names) {
        qsizetype size = 0;
        for (const QString &name : names)
            size = qMax(size, name.size());
        return size;
    };
    m_maxLength = 0;
    for (const Token &token : m_tokens) {
        switch (token.kind) {
        case Kind::Literal:
            m_maxLength += token.text.size();
            break;
        case Kind::Day:
        case Kind::Month:
        case Kind::Year:
            m_maxLength += longestDigit * qMax(token.width, 4);
            break;
        case Kind::DayName:
            m_maxLength += longest(m_dayNames[token.width]);
            break;
        case Kind::MonthName:
            m_maxLength += longest(m_monthNames[token.width]);
            break;
        }
    }
}

// Writes into a buffer sized for the longest text, with no reallocation: DateText runs once
// per day of a chart's span and of every stored person.
QChar *DateFormat::writeNumber(QChar *out, int value, int width) const
{
    int reversed[12];
    int n = 0;
    do {
        reversed[n++] = value % 10;
        value /= 10;
    } while (value > 0);
    for (int pad = width - n; pad > 0; --pad)
        out = writeText(out, m_digits[0]);
    while (n > 0)
        out = writeText(out, m_digits[reversed[--n]]);
    return out;
}

QChar *DateFormat::writeText(QChar *out, const QString &text)
{
    const qsizetype size = text.size();
    if (size == 1) {
        *out = text.front();
        return out + 1;
    }
    std::copy_n(text.constData(), size, out);
    return out + size;
}

QString DateFormat::write(int year, int month, int day, int dayOfWeek) const
{
    // The buffer is sized for these ranges.
    if (year < 0 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 ||
        dayOfWeek < 1 || dayOfWeek > 7)
        return {};
    QString result(m_maxLength, Qt::Uninitialized);
    QChar *const begin = result.data();
    QChar *out = begin;
    for (const Token &token : m_tokens) {
        switch (token.kind) {
        case Kind::Literal:
            out = writeText(out, token.text);
            break;
        case Kind::Day:
            out = writeNumber(out, day, token.width);
            break;
        case Kind::Month:
            out = writeNumber(out, month, token.width);
            break;
        case Kind::Year:
            out = writeNumber(out, year, token.width);
            break;
        case Kind::DayName:
            out = writeText(out, m_dayNames[token.width][dayOfWeek - 1]);
            break;
        case Kind::MonthName:
            out = writeText(out, m_monthNames[token.width][month - 1]);
            break;
        }
    }
    result.truncate(out - begin);
    return result;
}

bool DateFormat::readNumber(QStringView text, qsizetype &pos, int maxDigits, int &value,
                            int &digits) const
{
    value = 0;
    digits = 0;
    const char16_t *const chars = text.utf16();
    const qsizetype size = text.size();
    while (digits < maxDigits && pos < size) {
        const char16_t c = chars[pos];
        int d = c >= u'0' && c <= u'9' ? c - u'0' : (c < 0x80 ? -1 : FieldNumber::digitValue(c));
        qsizetype length = 1;
        for (int i = 0; d < 0 && m_digitsOutsideBmp && i < 10; ++i) {
            if (text.sliced(pos).startsWith(m_digits[i])) {
                d = i;
                length = m_digits[i].size();
            }
        }
        if (d < 0)
            break;
        value = value * 10 + d;
        ++digits;
        pos += length;
    }
    return digits > 0;
}

bool DateFormat::readLiteral(QStringView text, qsizetype &pos, const QString &literal) const
{
    for (const QChar expected : literal) {
        if (pos < text.size() && text.utf16()[pos] == expected.unicode() && !expected.isSpace()) {
            ++pos;
            continue;
        }
        const QChar folded = FieldNumber::foldWidth(expected);
        if (folded.isSpace()) {
            while (pos < text.size() && FieldNumber::foldWidth(text[pos]).isSpace())
                ++pos;
            continue;
        }
        if (pos >= text.size() ||
            FieldNumber::foldWidth(text[pos]).toCaseFolded() != folded.toCaseFolded())
            return false;
        ++pos;
    }
    return true;
}

bool DateFormat::readName(QStringView text, qsizetype &pos, const QList<Name> &names, int &value)
{
    if (pos >= text.size())
        return false;
    const QChar first = text[pos].toCaseFolded();
    for (const Name &name : names) {
        if (name.firstFolded == first && matchesAt(text, pos, name.text)) {
            pos += name.text.size();
            value = name.value;
            return true;
        }
    }
    return false;
}

bool DateFormat::readMarker(QStringView text, qsizetype &pos) const
{
    int ignored;
    return readName(text, pos, m_markers, ignored);
}

// "H:mm", "H:mm:ss", "H:mm:ss.zzz", with an am/pm marker before or after, as QDateTime and
// the locales' time formats write them, or with an ISO zone; after a blank or ISO's 'T'.
bool DateFormat::readTimeOfDay(QStringView text) const
{
    if (text.isEmpty())
        return true;
    const QChar separator = FieldNumber::foldWidth(text[0]);
    if (!separator.isSpace() && separator != u'T' && separator != u't')
        return false;
    auto isSpaceAt = [&](qsizetype p) {
        return p < text.size() && FieldNumber::foldWidth(text[p]).isSpace();
    };
    auto isAt = [&](qsizetype p, char16_t c) {
        return p < text.size() && FieldNumber::foldWidth(text[p]) == QChar(c);
    };
    qsizetype pos = 1;
    while (isSpaceAt(pos))
        ++pos;
    const bool markerFirst = readMarker(text, pos);
    while (isSpaceAt(pos))
        ++pos;

    int hour, minute, second = 0, digits;
    if (!readNumber(text, pos, 2, hour, digits) || !isAt(pos, u':'))
        return false;
    ++pos;
    if (!readNumber(text, pos, 2, minute, digits) || digits != 2)
        return false;
    if (isAt(pos, u':')) {
        ++pos;
        if (!readNumber(text, pos, 2, second, digits) || digits != 2)
            return false;
        if (isAt(pos, u'.') || isAt(pos, u',')) {
            ++pos;
            int fraction;
            if (!readNumber(text, pos, 9, fraction, digits))
                return false;
        }
    }
    if (!readZone(text, pos))
        return false;
    while (isSpaceAt(pos))
        ++pos;
    const bool marker = markerFirst || readMarker(text, pos);
    while (isSpaceAt(pos))
        ++pos;
    return pos == text.size() && hour <= (marker ? 12 : 23) && minute <= 59 && second <= 59;
}

// An ISO zone after the time: nothing, "Z", "+09", "+09:00" or "-0930".
bool DateFormat::readZone(QStringView text, qsizetype &pos) const
{
    if (pos >= text.size())
        return true;
    const QChar c = FieldNumber::foldWidth(text[pos]);
    if (c == u'Z') {
        ++pos;
        return true;
    }
    if (c != u'+' && c != u'-')
        return true;
    ++pos;
    int hours, minutes = 0, digits;
    if (!readNumber(text, pos, 2, hours, digits) || digits != 2)
        return false;
    if (pos < text.size() && FieldNumber::foldWidth(text[pos]) == u':')
        ++pos;
    if (pos < text.size() && FieldNumber::digitValue(text[pos]) >= 0 &&
        (!readNumber(text, pos, 2, minutes, digits) || digits != 2))
        return false;
    return hours <= 14 && minutes <= 59;
}

std::optional<DateFormat::Fields> DateFormat::read(QStringView text) const
{
    Fields fields;
    bool haveDay = false, haveMonth = false;
    qsizetype pos = 0;
    for (const Token &token : m_tokens) {
        int digits = 0;
        bool ok = false;
        switch (token.kind) {
        case Kind::Literal:
            ok = readLiteral(text, pos, token.text);
            break;
        case Kind::Day:
            ok = haveDay = readNumber(text, pos, 2, fields.day, digits);
            break;
        case Kind::Month:
            ok = haveMonth = readNumber(text, pos, 2, fields.month, digits);
            break;
        case Kind::Year:
            ok = readNumber(text, pos, 4, fields.year, fields.yearDigits);
            break;
        case Kind::DayName: {
            int dayOfWeek;
            ok = readName(text, pos, m_dayNamesToRead, dayOfWeek);
            break;
        }
        case Kind::MonthName:
            ok = haveMonth = readName(text, pos, m_monthNamesToRead, fields.month);
            break;
        }
        if (!ok)
            return std::nullopt;
    }
    if (!haveDay || !haveMonth || fields.yearDigits == 0 || !readTimeOfDay(text.sliced(pos)))
        return std::nullopt;
    return fields;
}

#include "FieldNumber.h"

namespace FieldNumber {

QChar foldWidth(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E)
        return QChar(char16_t(u - 0xFF01 + 0x21));
    if (u == 0x3000)
        return QChar(u' ');
    return c;
}

int digitValue(QChar c)
{
    if (c.unicode() >= u'0' && c.unicode() <= u'9')
        return c.unicode() - u'0';
    return c.category() == QChar::Number_DecimalDigit ? c.digitValue() : -1;
}

namespace {

constexpr qint32 magnitudeCap = 1 << 20; // far beyond the range; keeps the sum from overflowing

bool startsWithDecimalPoint(QStringView text, qsizetype pos, QStringView decimalPoint)
{
    const QChar c = foldWidth(text[pos]);
    if (c == u'.')
        return true;
    return !decimalPoint.isEmpty() && text.sliced(pos).startsWith(decimalPoint);
}

} // namespace

std::optional<qint16> read(QStringView text, QStringView decimalPoint)
{
    qsizetype pos = 0;
    qsizetype end = text.size();
    while (pos < end && foldWidth(text[pos]).isSpace())
        ++pos;
    while (end > pos && foldWidth(text[end - 1]).isSpace())
        --end;
    text = text.first(end);

    bool negative = false;
    if (pos < end) {
        const QChar c = foldWidth(text[pos]);
        if (c == u'+' || c == u'-' || c == QChar(0x2212)) {
            negative = c != u'+';
            ++pos;
        }
    }

    qint32 magnitude = 0;
    int digits = 0;
    for (int d; pos < end && (d = digitValue(text[pos])) >= 0; ++pos, ++digits)
        magnitude = qMin(magnitude * 10 + d, magnitudeCap);

    // The fraction only matters through its first digit and whether any later digit is
    // not zero: that is all half-to-even rounding needs.
    int firstFractionDigit = 0;
    bool restNonZero = false;
    if (pos < end && startsWithDecimalPoint(text, pos, decimalPoint)) {
        pos += foldWidth(text[pos]) == u'.' ? 1 : decimalPoint.size();
        for (int d, n = 0; pos < end && (d = digitValue(text[pos])) >= 0; ++pos, ++n, ++digits) {
            if (n == 0)
                firstFractionDigit = d;
            else
                restNonZero = restNonZero || d != 0;
        }
    }
    if (pos != end || digits == 0)
        return std::nullopt;

    const bool tie = firstFractionDigit == 5 && !restNonZero;
    if (firstFractionDigit > 5 || (firstFractionDigit == 5 && !tie) || (tie && magnitude % 2))
        magnitude = qMin(magnitude + 1, magnitudeCap);

    const qint32 value = negative ? -magnitude : magnitude;
    if (value < -32768 || value > 32767)
        return std::nullopt;
    return qint16(value);
}

} // namespace FieldNumber

#include "core/FieldNumber.h"

#include "core/AsciiForm.h"

namespace FieldNumber {

namespace {

constexpr qint32 magnitudeCap = 1 << 20; // far beyond the range; keeps the sum from overflowing

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<qint16> read(QStringView typed, QStringView decimalPoint)
{
    const QString folded = asciiForm(typed);
    const QStringView text = QStringView(folded).trimmed();
    qsizetype pos = 0;
    const qsizetype end = text.size();

    bool negative = false;
    if (pos < end && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }

    qint32 magnitude = 0;
    int digits = 0;
    for (; pos < end && isDigit(text[pos]); ++pos, ++digits)
        magnitude = qMin(magnitude * 10 + (text[pos].unicode() - u'0'), magnitudeCap);

    // The fraction only matters through its first digit and whether any later digit is
    // not zero: that is all half-to-even rounding needs.
    int firstFractionDigit = 0;
    bool restNonZero = false;
    const bool point = pos < end && text[pos] == u'.';
    if (point ||
        (pos < end && !decimalPoint.isEmpty() && text.sliced(pos).startsWith(decimalPoint))) {
        pos += point ? 1 : decimalPoint.size();
        for (int n = 0; pos < end && isDigit(text[pos]); ++pos, ++n, ++digits) {
            const int d = text[pos].unicode() - u'0';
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

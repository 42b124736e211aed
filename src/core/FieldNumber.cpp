#include "core/FieldNumber.h"

#include "core/AsciiForm.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace FieldNumber {

namespace {

// Half to even, by the typed digits: a double holds some 16 of them, so "10.5000000000000001"
// reads as the tie 10.5. The whole part of a field's number is exact in a double.
double rounded(double value, QStringView text)
{
    const qsizetype point = text.indexOf(u'.');
    QStringView fraction = point < 0 ? QStringView() : text.sliced(point + 1).trimmed();
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (fraction == u"5")
        return std::rint(value);
    const double towardZero = std::trunc(value);
    return fraction > u"5" ? towardZero + std::copysign(1.0, value) : towardZero;
}

} // namespace

std::optional<qint16> read(QStringView typed, QStringView decimalPoint)
{
    QString text = asciiForm(typed);
    if (!decimalPoint.isEmpty())
        text.replace(decimalPoint.toString(), QStringLiteral("."));
    // Refused here: QLocale would parse exponents, "inf" and "nan".
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }))
        return std::nullopt;
    static const QLocale c = [] {
        QLocale locale = QLocale::c();
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        return locale;
    }();
    bool ok = false;
    const double value = rounded(c.toDouble(text, &ok), text);
    if (!ok || !(value >= -32768 && value <= 32767))
        return std::nullopt;
    return qint16(value);
}

} // namespace FieldNumber

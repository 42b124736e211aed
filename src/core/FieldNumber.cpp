#include "core/FieldNumber.h"

#include "core/AsciiForm.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace FieldNumber {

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
    const double value = std::rint(c.toDouble(text, &ok));
    if (!ok || !(value >= -32768 && value <= 32767))
        return std::nullopt;
    return qint16(value);
}

} // namespace FieldNumber

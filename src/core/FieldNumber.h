#pragma once

#include <QStringView>
#include <QtGlobal>
#include <optional>

// Reading of the whole numbers typed into the year, month and day fields. Hand-written
// because no Qt reader does what the fields need: QLocale::toInt takes no fraction, and
// QLocale::toDouble takes exponents and rounds through a double, where 10.5000000000000001
// would be a tie.
namespace FieldNumber {

// A number in the signed 16-bit range, read in its ASCII form (asciiForm: full-width and
// other-script digits, signs and blanks count as ASCII). Accepted: blanks around it, one
// leading '+' or '-', decimal digits, and a fraction after '.' or after the locale's
// `decimalPoint`, rounded half to even (10.5 -> 10, 11.5 -> 12). At least one digit must be
// present ("5.", ".5" are read). Rejected: group separators, exponents, currency signs,
// blanks inside the number, and anything that rounds outside -32768..32767.
std::optional<qint16> read(QStringView text, QStringView decimalPoint);

} // namespace FieldNumber

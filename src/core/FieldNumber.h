#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

// Reading of the whole numbers typed into the year, month and day fields.
namespace FieldNumber {

// Full-width forms (U+FF01..U+FF5E, the ideographic space U+3000) as their ASCII forms,
// because Japanese input methods type "１９８１", "－" and "．" by default.
QChar foldWidth(QChar c);

// The value of a decimal digit of any script (ASCII, full-width, Arabic-Indic ...), or -1.
int digitValue(QChar c);

// A number in the signed 16-bit range. Accepted: blanks (any Unicode space) around it, one
// leading '+' or '-' (also U+2212), decimal digits, and a fraction after '.' or after the
// locale's `decimalPoint`, rounded half to even (10.5 -> 10, 11.5 -> 12). At least one digit
// must be present ("5.", ".5" are read). Rejected: group separators, exponents, currency
// signs, blanks inside the number, and anything that rounds outside -32768..32767.
std::optional<qint16> read(QStringView text, QStringView decimalPoint);

} // namespace FieldNumber

#pragma once

#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace FieldNumber {

// The whole number typed into a year, month or day field, in -32768..32767. Read in its
// ASCII form (asciiForm), with blanks around it, a sign and a fraction after '.' or the
// locale's `decimalPoint`, rounded half to even (10.5 gives 10, 11.5 gives 12). No group
// separators, exponents, "inf" or "nan".
std::optional<qint16> read(QStringView text, QStringView decimalPoint);

} // namespace FieldNumber

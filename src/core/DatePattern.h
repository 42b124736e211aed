#pragma once

#include <QList>
#include <QString>

// Variants of a QLocale date pattern ("M/d/yy", "yy. M. d.", "d.MM.yy 'г'."), because
// QLocale::toDate reads only exactly what its pattern names. Quoted text stays as it is.
namespace DatePattern {

// Every year field as `digits` y's: "M/d/yy" with 4 is "M/d/yyyy".
QString withYearDigits(const QString &pattern, int digits);

struct Reading
{
    QString pattern;
    bool twoDigitYear = false;
    bool tight = false; // for a text passed through withoutLooseBlanks
};

// The patterns that read a date written in `pattern` once the text has been simplified:
// days and months with or without a leading zero, month names short or long, blanks between
// unlike characters left out or not; all with a four-digit year first, then with two.
QList<Reading> readings(const QString &pattern);

// The text with a blank kept only between two digits or two letters: "1981. 10. 9." as
// "1981.10.9.", "9 Oct 1981" as "9Oct1981".
QString withoutLooseBlanks(const QString &text);

} // namespace DatePattern
